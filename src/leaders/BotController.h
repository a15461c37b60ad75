#pragma once
// A computer-controlled crowd leader. It walks on the navigation mesh to the nearest free
// stickman, recruits what it or its crowd touches, arms itself and its crowd from the
// pickups it meets on the way, opens fire when its nearest enemy comes within range, loses
// its earliest member to every hit and dies when its crowd is empty. A bot's team tag is
// the name of its scene object, so bot names must be distinct and differ from "Player".
#include <string>

#include "crowd/CrowdLeader.h"
#include "platform/time/Routine.h"

namespace ca {

class Animator;
class MeshRenderer;
class NavAgent;
class NeutralMan;
class PlayerController;
class WeaponController;

class BotController : public CrowdLeaderOf<BotController> {
public:
    static constexpr const char* kClass = "BotController";
    static constexpr double kRemainsTime = 2;  // game seconds a dead bot stays in the scene
    static constexpr double kBarrelGuardTime = 1;

    // Scene values and state; the crowd record and fire state are CrowdLeader's.
    Ref<MeshRenderer> _rend;          // the body, whose material the crowd wears
    Ref<Object> _goalNeutral;         // the free stickman it walks to
    Ref<NeutralMan> _goalNeutralMan;  // the stickman behaviour of the goal
    Ref<Object> _playerObject;        // the player's leader
    Ref<Object> weaponLight;          // range ring, scaled with the held weapon's range
    Ref<NavAgent> _agent;
    Ref<Object> _deadObject;  // template cloned where the bot dies
    Ref<Animator> _animator;
    Ref<PlayerController> _player;
    Ref<Object> neutralToSpawn;  // free stickman template for SpawnNeutralNextFrame
    bool IsBarrell = false;      // an explosion is taking members: the bot cannot die

    void FirstUpdate() override;
    // Navigation goal, count label, fire target, the range rule, the crowd's searchers.
    void PhysicsStep() override;
    // Bullets, weapon pickups and stickmen, in that order; members forward free stickmen.
    void TriggerEntered(const Contact& contact) override;

    void ApplyWeaponType(int type);
    // The earliest member is lost, then the death check.
    void TakeHit() override;
    // Kills the bot once its crowd is empty, unless an explosion guard is up.
    void CheckDeath();
    // Sets the explosion guard, which lifts itself one game second later.
    void StartBarrelGuard() override;

    void UpdateCountText() override;
    // What the crowd asks of its leader.
    void MemberLeft() override;
    void StartNeutralSpawn() override { SpawnNeutralNextFrame(); }
    void Shoot() override { ShootingLoop(); }
    void StopCrowdShooting() override;

    // The team tag its weapons and bullets carry.
    const std::string& TeamTag() const;

    void Fields(FieldVisitor& v) override;

private:
    // The nearest free stickman, or none; also sets `_goalNeutralMan`.
    Ref<Object> FindNearestNeutral();
    void FindNearestEnemy();
    void TakeWeapon(Ref<Object> pickup);
    Routine RecruitRoutine(Contact contact);
    Routine SpawnNeutralNextFrame();
    Routine BarrelGuard();
    Routine ShootingLoop();
};

}  // namespace ca
