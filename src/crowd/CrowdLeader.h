#pragma once
// What every leader of a crowd is to its stickmen: the crowd record (members, columns,
// count label, the two members enemies aim at, the fire state) with the operations on it,
// written once for the player's and the bots' leaders, the whole crowd lifecycle (arming,
// recruiting, hits, the blast guard, death, the reward spawn) and the few things a stickman
// asks of its leader. Leader classes derive from CrowdLeaderOf<Self> and add only how they
// steer and whom they fire at, and a few small differences through the protected hooks.
//
// A crowd is up to three columns. Column 0 trails the leader itself; columns 1 and 2 start
// at the leader's two column anchors (`_poses`), which stand in them as entry 0. Every
// member follows the entry in front of it, so a column moves as a snake.
#include <bit>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "crowd/Roster.h"
#include "platform/memory/BlockPool.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

// The members a fire loop walks, copied when it starts; in the block pool, since every
// switch of fire starts a loop. The buffer is rounded up to a power of two, so that crowds
// of every size share a few of the pool's size classes.
using MemberSnapshot = std::vector<Ref<Object>, PoolAllocator<Ref<Object>>>;
inline MemberSnapshot SnapshotOf(const std::vector<Ref<Object>>& members) {
    MemberSnapshot s;
    s.reserve(std::bit_ceil(members.size()));
    s.assign(members.begin(), members.end());
    return s;
}

class Animator;
class Material;
class NeutralMan;
class UIText;
class WeaponController;

class CrowdLeader : public Behaviour {
public:
    static constexpr const char* kClass = "CrowdLeader";
    static constexpr double kBarrelGuardTime = 1;  // game seconds a blast's guard lasts

    // The crowd record.
    std::vector<Ref<Object>> ManGo;                    // members in order of joining
    std::vector<std::vector<Ref<Object>>> snakeLists;  // the columns, at most three
    std::vector<Ref<Object>> _poses;                   // anchors of columns 1 and 2
    int _maxColumnAmount = 5;  // entries per column, an anchor included; grows when all are full
    int _currentColumn = 0;    // index of the newest column
    bool _manPlaced = false;   // whether the last AddMan found room
    Ref<Material> _crowdMaterial;  // every recruit wears it
    Ref<Object> LastMan;           // tail of column 0
    Ref<Object> CentralMan;        // middle of column 0
    Ref<UIText> _stickmanCount;    // shows the crowd size
    Ref<Object> _countHolder;      // the label's parent, kept at one orientation
    Vec3 _countHolderAngles{30, 0, 0};
    // No recruit starts once ManGo holds this many (the test is made at the contact). Only
    // the arena benchmark lifts it, to measure crowds of thousands; it is no scene value.
    size_t crowdLimit = 100;
    // A campaign level's rules among bots, set when its match starts (no scene values
    // either): until `truceUntil` (game time) a bot's crowd takes no other bot for an enemy,
    // and with `fullSparesBots` neither does a bot whose crowd is full, which has nothing
    // to gain from a fight.
    double truceUntil = 0;
    bool fullSparesBots = false;
    // And until `ceasefireUntil` no crowd opens fire at all: the opening is for gathering.
    double ceasefireUntil = 0;
    bool InTruce() const;
    // Whether this crowd may take bots for enemies now.
    bool FightsBots() const;
    Ref<Roster> _spawner;       // the scene's roster, found before the first update
    Ref<Object> _playerObject;  // a bot's enemy besides bots: the player's leader
    bool IsTutorial = false;    // hint mode (the player) or the tutorial level's bot

    // Scene values and state of the lifecycle.
    Ref<Animator> _animator;
    Ref<Object> _deadObject;       // template cloned where the leader dies
    Ref<Object> weaponLight;       // range ring, scaled with the held weapon's range
    Ref<Object> neutralToSpawn;    // free stickman template for StartNeutralSpawn
    Ref<WeaponController> Weapon;  // the leader's own weapon, or none
    bool IsBarrell = false;        // an explosion is taking members: the leader cannot die

    // Fire state.
    Ref<Object> _nearestEnemy;  // the fire target
    bool Shooted = false;       // the crowd's fire loop is considered running
    bool isDead = false;

    // Puts the man into the first column with room; sets `_manPlaced`.
    void AddMan(NeutralMan& man, Ref<Object> obj);
    // Places a new member: opens the first column, fills one with room, opens a column
    // behind the next anchor, or widens all three. The member is already in ManGo.
    void PlaceRecruit(NeutralMan& man, Ref<Object> obj);
    // Takes a leaving member out of ManGo and out of its column.
    void RemoveMember(Ref<Object> obj, int column);
    // A full crowd takes no one: a free stickman it touches disappears, out of the roster's
    // free stickmen first.
    void TurnAway(Ref<Object> stickman);
    virtual void UpdateCountText();
    // Moves the search flag to the tail and the middle of column 0.
    void UpdateCrowdMarkers();
    // Keeps the count label at one orientation whatever way the leader faces.
    void OrientCountLabel();

    // The leader's physics step: it steers, moves its members, then finds its nearest
    // enemy, switches its crowd's fire by the range rule and moves the search flags.
    void PhysicsStep() override;
    // Every member follows what it follows, column by column from the front, so that each
    // sees where the one in front has just gone.
    void MoveMembers();

    // The range rule shared by leaders and their searching members: fire starts when the
    // enemy is within range and stops when it is beyond it. True when it switched.
    bool ApplyRangeRule(float distance, float range);
    // The nearest fire target from `from` for the crowd of `own` (null for a crowd whose
    // leader is gone): the leader, LastMan or CentralMan of each bot's crowd but its own,
    // while it fights bots, then of the player's crowd (`player`, the player's leader
    // object), unless it is the player's. The strictly nearer wins, so ties keep the earlier.
    static Ref<Object> NearestEnemy(Vec3 from, const CrowdLeader* own, Roster* roster,
                                    Ref<Object> player);
    // Tests one enemy crowd as fire targets from `from`: its leader's object (`leaderObject`,
    // already resolved to `resolved`), then the LastMan and CentralMan of its `leader`, if
    // any. The strictly nearer replaces `best`, so ties keep the earlier.
    static void ConsiderEnemyCrowd(Vec3 from, const Ref<Object>& leaderObject,
                                   const Object& resolved, const CrowdLeader* leader,
                                   Ref<Object>& best, float& bestDistance);
    // The leader a fire target belongs to: the target itself or its crowd's leader.
    static Ref<CrowdLeader> LeaderOf(Ref<Object> target);

    // Whether the player steers this leader.
    virtual bool IsPlayer() const { return false; }
    // The first leader of `scene` that the player steers, or none.
    static Ref<CrowdLeader> FindPlayer(Scene& scene);
    // The team tag its weapons and bullets show ("Player", or a bot's object name), and
    // the team's number, which is what bullets compare: the leader object's index, unique
    // among the living and kept until the leader's last bullet has landed.
    virtual std::string_view TeamTag() const = 0;
    int Team() const { return static_cast<int>(ObjectRef().id.index); }

    // Tells the crowd listeners of the scene, through the hook `Hook` (see Roster::Announce).
    template <auto Hook, class... Args>
    void Announce(Args&&... args) {
        if (Roster* roster = _spawner.Get()) roster->Announce<Hook>(args...);
    }
    // The leader whose bullet hit this crowd last, the killer if this leader dies of it; a
    // blast clears it.
    void SetLastShooter(Ref<CrowdLeader> shooter) { lastShooter_ = shooter; }
    Ref<CrowdLeader> LastShooter() const { return lastShooter_; }

    // The crowd lifecycle, the same for every leader. Contacts: a bullet of another team
    // costs a member, a pickup arms the crowd, a free stickman is recruited one frame later
    // (members forward theirs here).
    void TriggerEntered(const Contact& contact) override;
    // Arms the leader and every member with clones of `pickup`, which goes.
    void TakeWeapon(Ref<Object> pickup);
    // One member is lost to a bullet or a blast, then the death check.
    virtual void TakeHit();
    // Dies once the crowd is empty, unless a blast's guard is up.
    void CheckDeath();
    // Raises the guard against dying that a blast holds up for one game second.
    virtual void StartBarrelGuard();

    // The fields every leader shares; a leader class lists its own, then these.
    void Fields(FieldVisitor& v) override;

    // What a stickman asks of its leader.
    virtual void MemberLeft();         // a member has just left the crowd
    virtual void StartNeutralSpawn();  // a free stickman appears at the leader next frame
    virtual void Shoot();              // starts the crowd's fire loop at _nearestEnemy
    virtual void StopCrowdShooting();  // silences every weapon of the crowd

protected:
    // Looks up the animator, the roster and, for a bot, the player's leader, before the
    // first update.
    void FindCrowdParts();
    // Clones `weapon` into the hand of `holder` as a held weapon of this leader's team.
    Ref<WeaponController> ArmWith(Ref<Object> weapon, Ref<Object> holder);

    // How the crowd fires, decided by the leader as the fire loop starts: what the members
    // aim at, and which of them are told. Members are told one per frame in the order they
    // joined, while the enemy leader lives (`whileEnemyLives`) and its crowd has members
    // (`whileEnemyCrowd`); a member gone since the loop started still takes its frame
    // unless `goneSkipped`.
    struct FireOrder {
        Ref<Object> aim;
        bool whileEnemyLives = true;
        bool whileEnemyCrowd = false;
        bool goneSkipped = false;
    };

    // What differs between leaders. Steer: the leader's own move in a physics step; false
    // once it no longer leads (a dead bot), when its step ends there.
    virtual bool Steer() = 0;
    // The leader's own shot as its crowd opens fire at `target` of `enemy`'s crowd.
    virtual FireOrder OpenFire(CrowdLeader& enemy, Ref<Object> target) = 0;
    virtual size_t MemberToLose() { return 0; }       // index in ManGo of the member a hit takes
    virtual void ShowGain() {}                        // a member has joined
    virtual void ShowLoss() {}                        // a member has been lost
    virtual void RecruitContactSeen() {}              // a recruit routine has woken up
    virtual double RemainsTime() const { return 1; }  // game seconds the remains stay
    virtual bool FiresOwnWeapon() const { return true; }
    virtual void Died() {}  // the end of the death, after the remains are made

private:
    Routine ShootingLoop();
    Routine RecruitRoutine(Contact contact);
    Routine SpawnNeutralNextFrame();
    Routine BarrelGuard();

    Ref<CrowdLeader> lastShooter_;

    // The free stickmen this leader has set out to recruit, by frame, in slots by object:
    // every member that touches one tells the leader again, and one recruit routine per
    // stickman and frame does it all, as the later ones only find it taken. A stickman
    // that loses its slot to another just gets a routine more. A clone starts with none.
    struct RecruitAsk {
        ObjectId man;
        uint64_t frame = 0;
    };
    struct RecruitAsks {
        static constexpr uint32_t kSlots = 64;
        RecruitAsk slots[kSlots];
        RecruitAsks() = default;
        RecruitAsks(const RecruitAsks&) {}
        RecruitAsks& operator=(const RecruitAsks&) { return *this; }
        // Whether `man` was asked for in `frame` already; if not, it is from now on.
        bool AskedBefore(ObjectId man, uint64_t frame) {
            RecruitAsk& slot = slots[man.index % kSlots];
            if (slot.man == man && slot.frame == frame) return true;
            slot = {man, frame};
            return false;
        }
    };
    RecruitAsks recruitAsks_;
};

// Removes the first entry of `list` that is `obj`, if there is one.
void RemoveFromList(std::vector<Ref<Object>>& list, Ref<Object> obj);

// Leader classes derive from CrowdLeaderOf<Self>, which gives them their name, copy and
// hook mask as BehaviourOf does for other behaviours.
template <class T>
using CrowdLeaderOf = BehaviourOf<T, CrowdLeader>;

}  // namespace ca
