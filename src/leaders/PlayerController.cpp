/*
 * Turns input into the movement of the player's leader and supplies the player's variants of
 * CrowdLeader's hooks for losses, popups and shots. Steer applies velocity before it reads the
 * joystick, so a turn changes the direction of travel from the next step. The space bar makes the
 * same StartNeutralSpawn call that rewards a shooter for a hit.
 */
#include "leaders/PlayerController.h"

#include "combat/WeaponController.h"
#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/math/Trig.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

const Color kGain{0, 1, 0, 1};
const Color kLoss{1, 0, 0, 1};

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

bool PlayerController::Steer() {
    Transform& t = GetTransform();
    // The whole velocity is replaced; the heading only ever turns about the vertical.
    if (_playerRig) _playerRig->SetVelocity(t.Forward() * speed);
    const float h = _floatJoystick ? _floatJoystick->Horizontal() : 0;
    const float v = _floatJoystick ? _floatJoystick->Vertical() : 0;
    // Horizontal comes first so that the angle is measured from forward: h = 1, v = 0 gives 90
    // degrees. Near the centre the angle would mean nothing, so the heading stays.
    if (h * h + v * v >= 1e-10f) t.SetEuler(Vec3(0, Atan2(h, v) * kRadToDeg, 0));  // right is +x
    return true;
}

void PlayerController::Frame() {
    if (GetEngine().input.SpacePressed()) StartNeutralSpawn();
}

// The result is an index into ManGo, so the crowd must have a member when this is called.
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
        // Scheduled even when the popup has no label, so no clone is left on the leader.
        scene.Destroy(popup, 1);
    }
    // Nothing follows this wait; a co_await is what makes the function a coroutine.
    co_await NextFrame();
}

CrowdLeader::FireOrder PlayerController::OpenFire(CrowdLeader& enemy, Ref<Object> target) {
    // At a crowd without members, members gone since the loop started cost no frame.
    if (enemy.ManGo.empty()) {
        Weapon->StartShooting(target, target);
        return {target, false, false, true};
    }
    // The empty crowd has returned above, so a valid index exists. Only the leader's own weapon
    // aims at this random member; the order still carries the target.
    const int i = GetEngine().random.Range(0, static_cast<int>(enemy.ManGo.size()));
    Weapon->StartShooting(enemy.ManGo[i], target);
    return {target, true, true, false};
}

void PlayerController::Fields(FieldVisitor& v) {
    v.Field("_floatJoystick", _floatJoystick);
    v.Field("_playerRig", _playerRig);
    v.Field("speed", speed);
    v.Field("_playerRenderer", _playerRenderer);
    v.Field("plusOne", plusOne);
    CrowdLeader::Fields(v);
}

}  // namespace ca
