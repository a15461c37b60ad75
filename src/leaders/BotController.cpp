#include "leaders/BotController.h"

#include <limits>

#include "crowd/NeutralMan.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

void BotController::FirstUpdate() {
    FindCrowdParts();
    // A scene without a body renderer for the bot may give the crowd's material itself.
    if (_rend) _crowdMaterial = _rend->GetMaterial();
    _player = _playerObject ? _playerObject->Get<CrowdLeader>() : Ref<CrowdLeader>();
    _agent = GetObject().Get<NavAgent>();
    if (!IsTutorial)
        _countHolder = _stickmanCount ? _stickmanCount->GetTransform().Parent() : Ref<Object>();
}

bool BotController::Steer() {
    if (isDead) return false;
    // A goal is kept until it is gone or some crowd has taken it; a new one is only chosen
    // in this step and walked to from the next.
    if (!_goalNeutral || (_goalNeutralMan && _goalNeutralMan->IsParented)) {
        _goalNeutral = FindNearestNeutral();
    } else if (_agent) {
        _agent->SetDestination(_goalNeutral->transform.Position());
    }
    return true;
}

Ref<Object> BotController::FindNearestNeutral() {
    Ref<Object> result;
    if (!_spawner) return result;
    float best = std::numeric_limits<float>::infinity();
    const Vec3 from = GetTransform().Position();
    for (const Ref<Object>& entry : _spawner->FreeStickmen()) {
        if (!entry) continue;
        const float d = Distance(from, entry->transform.Position());
        if (d < best) {
            best = d;
            _goalNeutralMan = entry->Get<NeutralMan>();
            result = entry;
        }
    }
    return result;
}

void BotController::UpdateCountText() {
    if (!IsTutorial) CrowdLeader::UpdateCountText();  // the tutorial bot has no label
}

void BotController::Died() {
    if (_agent) _agent->SetEnabled(false);
    GetObject().GetScene().Destroy(ObjectRef(), kRemainsTime);
}

void BotController::Fields(FieldVisitor& v) {
    v.Field("_rend", _rend);
    v.Field("_goalNeutral", _goalNeutral);
    v.Field("_goalNeutralMan", _goalNeutralMan);
    v.Field("_playerObject", _playerObject);
    v.Field("_agent", _agent);
    v.Field("_player", _player);
    CrowdLeader::Fields(v);
}

}  // namespace ca
