#pragma once
// A computer-controlled crowd leader. It walks on the navigation mesh to the nearest free
// stickman and has its crowd fire at the leader of the nearest enemy crowd; everything else
// a crowd does is CrowdLeader's. It loses its earliest member to every hit, shows no popups,
// and its object goes two game seconds after its death. A bot's team tag is the name of its
// scene object, so bot names must be distinct and differ from "Player".
#include <string>

#include "crowd/CrowdLeader.h"

namespace ca {

class MeshRenderer;
class NavAgent;
class NeutralMan;

class BotController : public CrowdLeaderOf<BotController> {
public:
    static constexpr const char* kClass = "BotController";
    static constexpr double kRemainsTime = 2;  // game seconds a dead bot stays in the scene

    // Scene values and state; the crowd record, the lifecycle and fire state are CrowdLeader's.
    Ref<MeshRenderer> _rend;          // the body, whose material the crowd wears
    Ref<Object> _goalNeutral;         // the free stickman it walks to
    Ref<NeutralMan> _goalNeutralMan;  // the stickman behaviour of the goal
    Ref<NavAgent> _agent;
    Ref<CrowdLeader> _player;

    void FirstUpdate() override;

    // The tutorial level's bot has no count label.
    void UpdateCountText() override;
    std::string_view TeamTag() const override { return GetObject().name; }

    void Fields(FieldVisitor& v) override;

private:
    // The nearest free stickman, or none; also sets `_goalNeutralMan`.
    Ref<Object> FindNearestNeutral();

    // Walks to the navigation goal; a dead bot no longer leads.
    bool Steer() override;
    // The bot's own weapon only shows; its members aim at the enemy's leader.
    FireOrder OpenFire(CrowdLeader& enemy, Ref<Object>) override { return {enemy.ObjectRef()}; }

    // Whatever a recruit routine finds, the bot then looks for the nearest stickman again.
    void RecruitContactSeen() override { _goalNeutral = {}; }
    double RemainsTime() const override { return kRemainsTime; }
    bool FiresOwnWeapon() const override { return false; }
    void Died() override;
};

}  // namespace ca
