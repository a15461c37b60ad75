#include "leaders/PlayerController.h"

#include <limits>

#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/math/Trig.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

const Color kGain{0, 1, 0, 1};
const Color kLoss{1, 0, 0, 1};

NeutralMan* ManOf(Ref<Object> obj) {
    return obj ? obj->GetRaw<NeutralMan>() : nullptr;
}

}  // namespace

void PlayerController::FirstUpdate() {
    FindCrowdParts();
    _crowdMaterial = _playerRenderer ? _playerRenderer->GetMaterial() : Ref<Material>();
    _countHolder = _stickmanCount ? _stickmanCount->GetTransform().Parent() : Ref<Object>();
    // Every match starts on a fresh heading; the tutorial keeps the one it was placed with.
    if (!IsTutorial) {
        int yaw = GetEngine().random.Range(0, 360);
        GetTransform().SetEuler(Vec3(0, static_cast<float>(yaw), 0));
    }
}

void PlayerController::PhysicsStep() {
    Transform& t = GetTransform();
    // The whole velocity is replaced; the heading only ever turns about the vertical.
    if (_playerRig) _playerRig->SetVelocity(t.Forward() * speed);
    if (_floatJoystick) Steer(_floatJoystick->Horizontal(), _floatJoystick->Vertical());
    OrientCountLabel();
    FindNearestEnemy();
    if (_nearestEnemy && Weapon)
        ApplyRangeRule(Distance(t.Position(), _nearestEnemy->transform.Position()),
                       Weapon->FireDistance);
    UpdateCrowdMarkers();
}

void PlayerController::Steer(float h, float v) {
    if (h * h + v * v < 1e-10f) return;
    float yaw = Atan2(h, v) * kRadToDeg;  // joystick right is +x, up is +z
    GetTransform().SetEuler(Vec3(0, yaw, 0));
}

void PlayerController::Frame() {
    if (GetEngine().input.SpacePressed()) StartNeutralSpawn();
}

void PlayerController::FindNearestEnemy() {
    _nearestEnemy = {};
    if (!_spawner) return;
    float best = std::numeric_limits<float>::infinity();
    Vec3 from = GetTransform().Position();
    _spawner->ConsiderBotCrowds(from, {}, _nearestEnemy, best);
}

size_t PlayerController::MemberToLose() {
    return static_cast<size_t>(GetEngine().random.Range(0, static_cast<int>(ManGo.size())));
}

void PlayerController::ShowGain() {
    PopupRoutine(kGain, "+");
}

void PlayerController::ShowLoss() {
    PopupRoutine(kLoss, "-");
}

Routine PlayerController::PopupRoutine(Color colour, std::string sign) {
    Scene& scene = GetObject().GetScene();
    Vec3 at = GetTransform().Position() + Vec3(0, 1, 0);
    if (Ref<Object> popup = scene.Clone(plusOne, at, Identity())) {
        popup->transform.SetParent(ObjectRef(), true);  // it travels with the leader
        if (Ref<UIText> label = popup->GetInChildren<UIText>()) {
            label->color = colour;
            label->SetText(sign + "1");
        }
        scene.Destroy(popup, 1);
    }
    co_await NextFrame();
}

Routine PlayerController::ShootingLoop() {
    if (!Weapon) co_return;
    Ref<Object> target = _nearestEnemy;
    if (!target) co_return;
    // The enemy is a bot: the target itself or the bot whose crowd the target belongs to.
    Ref<CrowdLeader> enemy = LeaderOf(target);
    if (!enemy) co_return;

    // Members are told one per frame; those who join later are not in this walk.
    MemberSnapshot snapshot;
    if (!enemy->ManGo.empty()) {
        // The leader aims at a random member of the enemy crowd, falling back to the target.
        int i = GetEngine().random.Range(0, static_cast<int>(enemy->ManGo.size()));
        Weapon->StartShooting(enemy->ManGo[i], target);
        snapshot = SnapshotOf(ManGo);
        for (const Ref<Object>& entry : snapshot) {
            if (entry && enemy && !enemy->ManGo.empty())
                if (NeutralMan* man = ManOf(entry); man && man->Weapon)
                    man->Weapon->StartShooting(target, target);
            co_await NextFrame();
        }
    } else {
        Weapon->StartShooting(target, target);
        snapshot = SnapshotOf(ManGo);
        for (const Ref<Object>& entry : snapshot) {
            if (!entry) continue;
            if (NeutralMan* man = ManOf(entry); man && man->Weapon)
                man->Weapon->StartShooting(target, target);
            co_await NextFrame();
        }
    }
    // A leader that no longer exists counts as dead.
    while (enemy && !enemy->isDead) co_await NextFrame();
    StopCrowdShooting();
}

void PlayerController::Fields(FieldVisitor& v) {
    v.Field("_floatJoystick", _floatJoystick);
    v.Field("_playerRig", _playerRig);
    v.Field("_animator", _animator);
    v.Field("speed", speed);
    v.Field("isDead", isDead);
    v.Field("_playerRenderer", _playerRenderer);
    v.Field("_crowdMaterial", _crowdMaterial);
    v.Field("_deadObject", _deadObject);
    v.Field("ManGo", ManGo);
    v.Field("_poses", _poses);
    v.Field("_maxColumnAmount", _maxColumnAmount, IntRange{1, 1000});
    v.Field("weaponLight", weaponLight);
    v.Field("_manPlaced", _manPlaced);
    v.Field("_stickmanCount", _stickmanCount);
    v.Field("_countHolder", _countHolder);
    v.Field("_countHolderAngles", _countHolderAngles);
    v.Field("Weapon", Weapon);
    v.Field("_spawner", _spawner);
    v.Field("Shooted", Shooted);
    v.Field("IsTutorial", IsTutorial);
    v.Field("_nearestEnemy", _nearestEnemy);
    v.Field("snakeLists", snakeLists);
    v.Field("_currentColumn", _currentColumn, IntRange{0, 2});
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("IsBarrell", IsBarrell);
    v.Field("plusOne", plusOne);
}

}  // namespace ca
