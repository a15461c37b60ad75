#include "leaders/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "combat/Bullet.h"
#include "combat/WeaponController.h"
#include "combat/WeaponType.h"
#include "crowd/NeutralMan.h"
#include "leaders/BotController.h"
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
const char* const kTeam = "Player";

NeutralMan* ManOf(Ref<Object> obj) {
    return obj ? obj->GetRaw<NeutralMan>() : nullptr;
}

}  // namespace

void PlayerController::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    _animator = GetObject().Get<Animator>();
    if (_animator) _animator->speed = 2;
    _crowdMaterial = _playerRenderer ? _playerRenderer->GetMaterial() : Ref<Material>();
    _countHolder = _stickmanCount ? _stickmanCount->GetTransform().Parent() : Ref<Object>();
    _spawner = scene.FindFirst<Roster>();
    // Every match starts on a fresh heading; the tutorial keeps the one it was placed with.
    if (!IsTutorial) {
        int yaw = Engine::Get().random.Range(0, 360);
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
    if (Engine::Get().input.SpacePressed()) SpawnNeutralNextFrame();
}

void PlayerController::FindNearestEnemy() {
    _nearestEnemy = {};
    if (!_spawner) return;
    float best = std::numeric_limits<float>::infinity();
    Vec3 from = GetTransform().Position();
    for (const Ref<Object>& bot : _spawner->Bots())
        ConsiderEnemyCrowd(from, bot, _nearestEnemy, best);
}

Routine PlayerController::SpawnNeutralNextFrame() {
    co_await NextFrame();
    // It stands inside the leader's trigger volume, so the leader recruits it.
    GetObject().GetScene().Clone(neutralToSpawn, GetTransform().Position(), Identity());
}

void PlayerController::TriggerEntered(const Contact& contact) {
    Ref<Object> other = contact.otherObject;
    if (!other) return;
    Scene& scene = GetObject().GetScene();

    if (other->tag == "Bullet") {
        const Bullet* bullet = other->GetRaw<Bullet>();
        if (bullet && bullet->ComandTag != kTeam) {
            Ref<Object> shooter = scene.Find(bullet->ComandTag);
            SetLastShooter(shooter ? shooter->Get<CrowdLeader>() : Ref<CrowdLeader>());
            TakeHit();
        }
    }

    if (other->tag == "Weapon") TakeWeapon(other);

    if (other->tag == "Neutral") {
        Announce([&](CrowdListener& l) { l.StickmanTouched(*this, other); });
        if (ManGo.size() >= crowdLimit) {
            TurnAway(other);
        } else if (!isDead) {
            if (!recruitAsks_.AskedBefore(other.id, Engine::Get().clock.FrameCount()))
                RecruitRoutine(contact);
        }
    }
}

void PlayerController::TakeWeapon(Ref<Object> pickup) {
    Scene& scene = GetObject().GetScene();
    {
        const WeaponController* offered = pickup->GetRaw<WeaponController>();
        const int type = offered ? offered->Type : -1;
        Announce([&](CrowdListener& l) { l.WeaponTaken(*this, type); });
    }
    // A swap replaces every weapon of the crowd.
    if (Weapon) {
        for (const Ref<Object>& member : ManGo)
            if (NeutralMan* man = ManOf(member); man && man->Weapon)
                scene.Destroy(man->Weapon.ObjectRef());
        scene.Destroy(Weapon.ObjectRef());
    }
    Ref<Object> held = scene.CloneAsChild(pickup, ObjectRef());
    Weapon = held ? held->Get<WeaponController>() : Ref<WeaponController>();
    if (Weapon) Weapon->Equip(kTeam);
    if (weaponLight && Weapon) {
        float r = Weapon->FireDistance - 0.1f;
        weaponLight->transform.SetLocalScale(Vec3(r, r, r));
    }
    for (const Ref<Object>& member : ManGo) {
        NeutralMan* man = ManOf(member);
        if (!man) continue;
        Ref<Object> clone = scene.CloneAsChild(pickup, member);
        man->Weapon = clone ? clone->Get<WeaponController>() : Ref<WeaponController>();
        if (man->Weapon) man->Weapon->Equip(kTeam);
        man->HoldWeapon();
    }
    if (_spawner) _spawner->RemovePickup(pickup);
    if (Weapon) ApplyWeaponType(Weapon->Type);
    scene.Destroy(pickup);
}

Routine PlayerController::RecruitRoutine(Contact contact) {
    co_await NextFrame();
    Ref<Object> obj = contact.otherObject;
    if (!obj) co_return;
    if (obj->tag == "Neutral") {
        Scene& scene = GetObject().GetScene();
        // Taken by another leader or an earlier routine in the meantime, or doomed (a full
        // crowd or a wall took it this frame): nothing to do.
        Ref<NeutralMan> man = obj->Get<NeutralMan>();
        if (!man || man->IsParented || obj->IsDestroyScheduled()) co_return;
        Announce([&](CrowdListener& l) { l.Recruited(*this, obj); });
        if (Weapon) {
            Ref<Object> clone = scene.CloneAsChild(Weapon.ObjectRef(), obj);
            man->Weapon = clone ? clone->Get<WeaponController>() : Ref<WeaponController>();
            if (man->Weapon) man->Weapon->Equip(kTeam);
            man->HoldWeapon();
        }
        ManGo.push_back(obj);
        UpdateCountText();
        PopupRoutine(kGain, "+");
        man->Player = Self<PlayerController>();
        PlaceRecruit(*man, obj);
    }
    co_await NextFrame();
}

void PlayerController::ApplyWeaponType(int type) {
    const WeaponType* t = WeaponType::Of(type);
    if (!_animator || !t) return;
    for (std::string_view pose : {"Pistol", "Ak", "Rocket"})
        _animator->SetBool(pose, pose == t->pose);
}

void PlayerController::TakeHit() {
    const Ref<CrowdLeader> shooter = LastShooter();
    Announce([&](CrowdListener& l) { l.LeaderHit(*this, shooter); });
    if (!ManGo.empty()) {
        int i = Engine::Get().random.Range(0, static_cast<int>(ManGo.size()));
        if (NeutralMan* man = ManOf(ManGo[i])) man->RemoveFromCrowd(kTeam, {});
        PopupRoutine(kLoss, "-");
        UpdateCountText();
    }
    CheckDeath();
}

void PlayerController::LoseMan() {
    PopupRoutine(kLoss, "-");
    UpdateCountText();
    CheckDeath();
}

void PlayerController::CheckDeath() {
    if (!ManGo.empty() || IsBarrell || isDead) return;
    Scene& scene = GetObject().GetScene();
    isDead = true;
    if (_animator) {
        _animator->speed = 0.8f;
        _animator->SetBool("Dead", true);
    }
    if (Weapon) scene.Destroy(Weapon.ObjectRef());
    // The members stay where they are, in their columns.
    ManGo.clear();
    if (Ref<Object> remains = scene.Clone(_deadObject, GetTransform().Position(), Identity()))
        scene.Destroy(remains, 1);
    const Ref<CrowdLeader> killer = LastShooter();
    Announce([&](CrowdListener& l) { l.LeaderDied(*this, killer); });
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

void PlayerController::StartBarrelGuard() {
    IsBarrell = true;
    BarrelGuard();
}

Routine PlayerController::BarrelGuard() {
    co_await Seconds(1);
    IsBarrell = false;
}

Routine PlayerController::ShootingLoop() {
    if (!Weapon) co_return;
    Ref<Object> target = _nearestEnemy;
    if (!target) co_return;
    // The enemy is a bot: the target itself or the bot whose crowd the target belongs to.
    Ref<CrowdLeader> enemy = target->Get<BotController>();
    if (!enemy)
        if (const NeutralMan* man = ManOf(target)) enemy = man->Bot;
    if (!enemy) co_return;

    // Members are told one per frame; those who join later are not in this walk.
    MemberSnapshot snapshot;
    if (!enemy->ManGo.empty()) {
        // The leader aims at a random member of the enemy crowd, falling back to the target.
        int i = Engine::Get().random.Range(0, static_cast<int>(enemy->ManGo.size()));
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

void PlayerController::StopCrowdShooting() {
    if (!Weapon) return;
    Weapon->StopShooting();
    for (const Ref<Object>& member : ManGo)
        if (NeutralMan* man = ManOf(member); man && man->Weapon) man->Weapon->StopShooting();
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
    v.Field("_currentColumn", _currentColumn);
    v.Field("IsTutorialNeutral", IsTutorialNeutral);
    v.Field("IsTutorialWeapon", IsTutorialWeapon);
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("IsBarrell", IsBarrell);
    v.Field("plusOne", plusOne);
}

}  // namespace ca
