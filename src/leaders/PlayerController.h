#pragma once
// The leader the player steers. It always runs forward at `speed`; the floating joystick
// only turns it. It recruits the free stickmen that it or its crowd touches, arms itself
// and its crowd from weapon pickups, loses members to bullets and explosions, shows the
// +1 / -1 popups, and dies when its crowd is empty.
#include <string>

#include "crowd/CrowdLeader.h"
#include "platform/time/Routine.h"

namespace ca {

class Animator;
class FloatingJoystick;
class MeshRenderer;
class RigidBody;
class WeaponController;

class PlayerController : public CrowdLeaderOf<PlayerController> {
public:
    static constexpr const char* kClass = "PlayerController";

    // Scene values and state; the crowd record and fire state are CrowdLeader's.
    Ref<FloatingJoystick> _floatJoystick;
    Ref<RigidBody> _playerRig;
    Ref<Animator> _animator;
    float speed = 5;
    Ref<MeshRenderer> _playerRenderer;
    Ref<Object> _deadObject;         // template cloned where the leader dies
    Ref<Object> weaponLight;         // range ring, scaled with the held weapon's range
    bool IsTutorialNeutral = false;  // the first recruit closes a tutorial condition
    bool IsTutorialWeapon = false;   // the first pickup closes a tutorial condition
    Ref<Object> neutralToSpawn;      // free stickman template for SpawnNeutralNextFrame
    bool IsBarrell = false;          // an explosion is taking members: the leader cannot die
    Ref<Object> plusOne;             // the +1 / -1 popup template

    void FirstUpdate() override;
    void PhysicsStep() override;
    void Frame() override;
    // Bullets, weapon pickups and stickmen, in that order; members forward free stickmen.
    void TriggerEntered(const Contact& contact) override;

    void ApplyWeaponType(int type);
    // One random member is lost, then the death check.
    void TakeHit() override;
    // After a member has left: a red -1 popup, the count label, the death check.
    void LoseMan();
    void CheckDeath();
    void StartBarrelGuard() override;

    bool IsPlayer() const override { return true; }
    // What the crowd asks of its leader.
    void MemberLeft() override { LoseMan(); }
    void StartNeutralSpawn() override { SpawnNeutralNextFrame(); }
    void Shoot() override { ShootingLoop(); }
    void StopCrowdShooting() override;

    void Fields(FieldVisitor& v) override;

private:
    // Turns the leader to face the world direction (h, 0, v); a released stick keeps it.
    void Steer(float h, float v);
    void FindNearestEnemy();
    void TakeWeapon(Ref<Object> pickup);
    Routine SpawnNeutralNextFrame();
    Routine RecruitRoutine(Contact contact);
    Routine PopupRoutine(Color colour, std::string sign);
    Routine BarrelGuard();
    Routine ShootingLoop();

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

}  // namespace ca
