#pragma once
// A computer-controlled crowd leader. So far it carries the crowd record and answers what
// its stickmen ask of it: a member has left, a stickman for a scored hit.
#include "crowd/CrowdLeader.h"
#include "platform/time/Routine.h"

namespace ca {

class BotController : public CrowdLeaderOf<BotController> {
public:
    static constexpr const char* kClass = "BotController";
    bool IsTutorial = false;     // the tutorial level's bot has no count label
    Ref<Object> neutralToSpawn;  // free stickman template for SpawnNeutralNextFrame
    bool IsBarrell = false;      // an explosion is taking members: the bot cannot die

    static constexpr double kBarrelGuardTime = 1;

    // The earliest member is lost, then the death check.
    void TakeHit();
    // Kills the bot once its crowd is empty.
    void CheckDeath();
    // Sets the explosion guard, which lifts itself one game second later.
    void StartBarrelGuard();

    void UpdateCountText() override;
    void MemberLeft() override;
    void StartNeutralSpawn() override { SpawnNeutralNextFrame(); }
    void Shoot() override {}
    void StopCrowdShooting() override {}

    void Fields(FieldVisitor& v) override;

private:
    Routine SpawnNeutralNextFrame();
    Routine BarrelGuard();
};

}  // namespace ca
