#pragma once
// The behaviour of every stickman. A free stickman stands where it was put until a leader
// or a crowd member touches it; a member follows the entry in front of it in its column
// (its leader makes the moves of the whole crowd), passes its contacts with free stickmen
// to its leader, takes hits from other teams' bullets, and, while it is one of its crowd's
// two searchers, switches the crowd's fire.
#include <string>

#include "crowd/CrowdLeader.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Animator;
class BulletPool;
class Material;
class MeshRenderer;
class WeaponController;

class NeutralMan : public BehaviourOf<NeutralMan> {
public:
    static constexpr const char* kClass = "NeutralMan";
    // The physics layer of crowd members, which ignores itself: two members' contacts do
    // nothing, and a bunched crowd would otherwise cost a pair for every two neighbours.
    static constexpr int kMemberLayer = 2;
    static constexpr float kFollowShare = 0.3f;  // of the way to its place, every physics step

    Ref<MeshRenderer> _manMesh;      // the body that wears the crowd's colour
    Ref<Material> _defaultMaterial;  // the colour of a free stickman
    Ref<Animator> _animator;
    Ref<Object> _targetToFollow;   // the member in front, a column anchor or the leader
    Ref<Roster> _spawner;          // the scene's roster
    bool IsParented = false;       // a crowd member; never cleared
    float distance = 0.6f;         // the gap kept behind what it follows
    Ref<Object> TargetFollowing;   // the member behind, or none
    int ColumnNum = 0;             // index of its column in the leader's snakeLists
    Ref<CrowdLeader> Leader;       // the crowd's leader; none for a free stickman
    Ref<WeaponController> Weapon;  // the weapon it holds, or none
    int HealthPoints = 1;
    Ref<Object> _playerObject;  // the player's leader
    bool CanSearch = false;     // set on its crowd's LastMan and CentralMan only
    Ref<BulletPool> _bulletPool;
    bool _fireSwitchCooldown = false;  // it switched the crowd's fire less than 1 s ago
    Ref<Object> _nearestEnemy;         // found by the last search

    void FirstUpdate() override;
    void PhysicsStep() override;
    void TriggerEntered(const Contact& contact) override;

    // A member's move in a physics step towards `target`, what it follows: a share of the
    // way to the place `distance` behind it, turned to look along `facing` unless it stands
    // on the target. Its leader makes the moves of its whole crowd (CrowdLeader::
    // MoveMembers); the crowd of a gone leader moves on its own until it dissolves.
    struct Step {
        Vec3 position;
        Vec3 facing;
        bool turns;
    };
    Step FollowStep(Vec3 target) const {
        const Vec3 here = GetTransform().Position();
        const Vec3 delta = target - here;
        const float length = glm::length(delta);
        const Vec3 direction = length > 0.00001f ? delta / length : Vec3(0);
        const Vec3 goal = target - direction * distance;
        return {here + (goal - here) * kFollowShare, delta, length > 1e-6f};
    }

    // Poses the animator and places the held weapon in the hand by the weapon's type.
    void HoldWeapon();
    // Becomes a running member that follows `target` and wears `material`.
    void JoinCrowd(Ref<Material> material, Ref<Object> target);
    // Leaves the crowd and is destroyed; its follower closes the gap.
    void RemoveFromCrowd();

    void Fields(FieldVisitor& v) override;

private:
    void FlashHit();
    void TakeDamage();
    void CheckHealth();
    Routine FireSwitchCooldown();
    // The bot that owned this member is dead or gone.
    bool BotIsDead() const;
    // The owner, when it is the player's leader.
    bool InPlayersCrowd() const { return Leader && Leader->IsPlayer(); }

    bool left_ = false;  // it has left its crowd and is about to be destroyed
};

}  // namespace ca
