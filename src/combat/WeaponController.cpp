#include "combat/WeaponController.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/GameTags.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace ca {

namespace {
const Color kRangeWorse(1, 0, 0, 1);
const Color kRangeBetter(0, 1, 0, 1);

// FromEuler of a rest pose, kept from the last call: a crowd that stops firing puts every
// weapon at rest at once, all of one type, and FromEuler takes three sines and cosines.
Quat RestRotation(Vec3 euler) {
    static Vec3 lastEuler(std::numeric_limits<float>::quiet_NaN());
    static Quat lastRotation = Identity();
    if (std::memcmp(&euler, &lastEuler, sizeof euler) != 0) {
        lastEuler = euler;
        lastRotation = FromEuler(euler);
    }
    return lastRotation;
}

}  // namespace

Ref<BulletPool> WeaponController::FindPool() const {
    Scene& scene = GetObject().GetScene();
    if (!bulletTemplate) return scene.FindFirst<BulletPool>();
    Ref<BulletPool> found;
    scene.ForEach<BulletPool>([&](BulletPool& pool) {
        if (!found && pool.bulletTemplate.SameAs(bulletTemplate)) found = pool.Self<BulletPool>();
    });
    return found;
}

void WeaponController::PoseHolder(Animator& animator) const {
    if (!pose.empty()) animator.SetArmPose(pose);
}

void WeaponController::PlaceInMembersHand() {
    if (pose.empty()) return;
    Transform& t = GetTransform();
    t.SetLocalPosition(holdPosition);
    if (holdScale > 0) t.SetLocalScale(Vec3(holdScale));
    t.SetLocalEuler(holdEuler);
}

void WeaponController::FirstUpdate() {
    _bulletPool = FindPool();
    // A held weapon has been through Equip by now, so only pickups keep their label.
    if (canvasGO) canvasGO->SetActive(!_isEquipped);
}

void WeaponController::Frame() {
    if (_isEquipped) return;
    // One degree per frame about the pickup's own up axis.
    Transform& t = GetTransform();
    t.SetRotation(t.Rotation() * FromEuler(Vec3(0, 1, 0)));
}

void WeaponController::TriggerEntered(const Contact& contact) {
    // Closing walls sweep away the pickups they reach; weapons in a hand are not touched.
    if (_isEquipped || !contact.otherObject) return;
    if (contact.otherObject->tag == tags::kWall) GetObject().GetScene().Destroy(ObjectRef());
}

void WeaponController::Equip(std::string teamTag, int team, Ref<Behaviour> owner) {
    Object& o = GetObject();
    o.tag = tags::kUntagged;  // no longer a pickup that leaders react to
    ParentObj = std::move(teamTag);
    _team = team;
    _owner = owner;
    if (!pose.empty()) {
        o.transform.SetLocalPosition(equipPosition);
        o.transform.SetLocalScale(Vec3(equipScale));
    }
    _isEquipped = true;
    o.GetScene().StopFrames(*this);  // a held weapon does not spin
    o.transform.SetLocalRotation(Identity());
    if (Ref<Object> pickupOnly = o.transform.Child(0)) pickupOnly->SetActive(false);
    // Its pickup volume has nothing left to do in a hand; it would only pile up contacts
    // with every neighbour in a crowd.
    if (Ref<Collider> volume = o.Get<Collider>()) volume->enabled = false;
}

void WeaponController::StartShooting(Ref<Object> target, Ref<Object> fallbackTarget) {
    _target = target;
    _fallbackTarget = fallbackTarget;
    Shoot();
}

Routine WeaponController::Shoot() {
    while (true) {
        if (!_target) {
            if (!_fallbackTarget) co_return;
            _target = _fallbackTarget;
        }
        FireOneBullet();
        co_await Seconds(shotInterval);
    }
}

void WeaponController::FireOneBullet() {
    // A weapon cloned and started within one frame has not had its first update yet.
    if (!_bulletPool) _bulletPool = FindPool();
    BulletPool* pool = _bulletPool.Get();
    if (!pool) return;
    // Each handle is resolved once: nothing here destroys what they name.
    Object* bulletObject = pool->GetBullet().Get();
    Bullet* bullet = bulletObject ? bulletObject->GetRaw<Bullet>() : nullptr;
    if (!bullet) return;
    Vec3 from = GetTransform().Position();
    Vec3 to = _target->transform.Position();
    bulletObject->transform.SetPositionAndRotation(from, LookRotation(to - from));
    bullet->Destination = _target;
    bullet->ComandTag = ParentObj;
    bullet->team = _team;
    bullet->shooter = _owner;
    if (Collider* body = bulletObject->GetRaw<Collider>()) {
        if (!_layerPool.SameAs(_bulletPool) || _layerTeam != ParentObj) {
            _layer = pool->TeamLayer(ParentObj);
            _layerPool = _bulletPool;
            _layerTeam = ParentObj;
        }
        body->ignoreLayers = BulletPool::LayerIgnores(_layer, body->ignoreLayers);
        body->team = _team;  // past the last team layer, its own crowd is still passed by
    }
    bulletObject->SetActive(true);
    // Every flight gets its own lifetime, a bullet the pool has just made included; started
    // once the bullet is active, because deactivation is what ends an earlier flight's.
    bullet->StartLifetime();
    if (ParticleEffect* flash = _fireParticle.Get()) flash->Play();
}

void WeaponController::StopShooting() {
    StopAllRoutines();
    GetTransform().SetLocalRotation(RestRotation(restEuler));
}

void WeaponController::ShowRangeComparison(float playerRange) {
    if (!plusText) return;
    // A weapon without range gives nothing to compare with (and would divide by zero).
    if (!(playerRange > 0)) return;
    double percent = double(FireDistance) * 100.0 / double(playerRange);
    double whole = std::trunc(percent - 100.0);
    if (whole == 0) whole = 0;  // a truncated -0.4 is -0, which must read "0", not "-0"
    char text[48];
    if (percent < 100) {
        std::snprintf(text, sizeof text, "%.0f%%", whole);
        plusText->color = kRangeWorse;
    } else if (percent == 100) {
        std::snprintf(text, sizeof text, "+0%%");  // equal range keeps the label's colour
    } else {
        std::snprintf(text, sizeof text, "+%.0f%%", whole);
        plusText->color = kRangeBetter;
    }
    plusText->SetText(text);
}

void WeaponController::Fields(FieldVisitor& v) {
    v.Field("FireDistance", FireDistance);
    v.Field("ParentObj", ParentObj);
    v.Field("_target", _target);
    v.Field("_fallbackTarget", _fallbackTarget);
    v.Field("Type", Type, IntRange{0, 1000});
    v.Field("_isEquipped", _isEquipped);
    v.Field("_fireParticle", _fireParticle);
    v.Field("_bulletPool", _bulletPool);
    v.Field("plusText", plusText);
    v.Field("canvasGO", canvasGO);
    v.Field("pose", pose);
    v.Field("equipPosition", equipPosition);
    v.Field("equipScale", equipScale, FloatRange{0, 100});
    v.Field("holdPosition", holdPosition);
    v.Field("holdScale", holdScale, FloatRange{0, 100});
    v.Field("holdEuler", holdEuler);
    v.Field("restEuler", restEuler);
    v.Field("shotInterval", shotInterval, FloatRange{0.05f, 1000});
    v.Field("bulletTemplate", bulletTemplate);
}

}  // namespace ca
