#include "leaders/BotController.h"

#include <limits>

#include "combat/GameTags.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

NeutralMan* ManOf(Ref<Object> obj) {
    return obj ? obj->GetRaw<NeutralMan>() : nullptr;
}

}  // namespace

void BotController::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    FindCrowdParts();
    // A scene without a body renderer for the bot may give the crowd's material itself.
    if (_rend) _crowdMaterial = _rend->GetMaterial();
    _playerObject = scene.FindWithTag(tags::kPlayer);
    _player = _playerObject ? _playerObject->Get<CrowdLeader>() : Ref<CrowdLeader>();
    _agent = GetObject().Get<NavAgent>();
    if (!IsTutorial)
        _countHolder = _stickmanCount ? _stickmanCount->GetTransform().Parent() : Ref<Object>();
}

void BotController::PhysicsStep() {
    if (isDead) return;
    // A goal is kept until it is gone or some crowd has taken it; a new one is only chosen
    // in this step and walked to from the next.
    if (!_goalNeutral || (_goalNeutralMan && _goalNeutralMan->IsParented)) {
        _goalNeutral = FindNearestNeutral();
    } else if (_agent) {
        _agent->SetDestination(_goalNeutral->transform.Position());
    }
    if (!IsTutorial) OrientCountLabel();
    FindNearestEnemy();
    if (_nearestEnemy && Weapon)
        ApplyRangeRule(Distance(GetTransform().Position(), _nearestEnemy->transform.Position()),
                       Weapon->FireDistance);
    UpdateCrowdMarkers();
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

void BotController::FindNearestEnemy() {
    _nearestEnemy = {};
    float best = std::numeric_limits<float>::infinity();
    const Vec3 from = GetTransform().Position();
    const Ref<Object> self = ObjectRef();
    if (_spawner && FightsBots()) _spawner->ConsiderBotCrowds(from, self, _nearestEnemy, best);
    ConsiderEnemyCrowd(from, _playerObject, _nearestEnemy, best);
}

void BotController::UpdateCountText() {
    if (!IsTutorial) CrowdLeader::UpdateCountText();  // the tutorial bot has no label
}

void BotController::Died() {
    if (_agent) _agent->SetEnabled(false);
    GetObject().GetScene().Destroy(ObjectRef(), kRemainsTime);
}

Routine BotController::ShootingLoop() {
    if (!Weapon) co_return;
    // The crowd aims at the leader of the targeted crowd, falling back to the target
    // itself, which may be that crowd's LastMan or CentralMan.
    const Ref<Object> target = _nearestEnemy;
    if (!target) co_return;
    const Ref<CrowdLeader> enemy = LeaderOf(target);
    if (!enemy) co_return;

    // Members are told one per frame; those who join later are not in this walk.
    const MemberSnapshot snapshot = SnapshotOf(ManGo);
    for (const Ref<Object>& entry : snapshot) {
        if (NeutralMan* man = ManOf(entry); man && man->Weapon && enemy)
            man->Weapon->StartShooting(enemy.ObjectRef(), target);
        co_await NextFrame();
    }
    // A leader that no longer exists counts as dead.
    while (enemy && !enemy->isDead) co_await NextFrame();
    StopCrowdShooting();
}

void BotController::Fields(FieldVisitor& v) {
    v.Field("_poses", _poses);
    v.Field("ManGo", ManGo);
    v.Field("snakeLists", snakeLists);
    v.Field("_currentColumn", _currentColumn, IntRange{0, 2});
    v.Field("_maxColumnAmount", _maxColumnAmount, IntRange{1, 1000});
    v.Field("_rend", _rend);
    v.Field("_crowdMaterial", _crowdMaterial);
    v.Field("_goalNeutral", _goalNeutral);
    v.Field("_spawner", _spawner);
    v.Field("_goalNeutralMan", _goalNeutralMan);
    v.Field("_playerObject", _playerObject);
    v.Field("weaponLight", weaponLight);
    v.Field("_agent", _agent);
    v.Field("_stickmanCount", _stickmanCount);
    v.Field("_countHolder", _countHolder);
    v.Field("_countHolderAngles", _countHolderAngles);
    v.Field("_deadObject", _deadObject);
    v.Field("_manPlaced", _manPlaced);
    v.Field("Shooted", Shooted);
    v.Field("Weapon", Weapon);
    v.Field("_animator", _animator);
    v.Field("IsTutorial", IsTutorial);
    v.Field("isDead", isDead);
    v.Field("_player", _player);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("IsBarrell", IsBarrell);
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("_nearestEnemy", _nearestEnemy);
}

}  // namespace ca
