#include "combat/Bullet.h"

#include <cmath>

#include "combat/BulletPool.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"

namespace ca {

void Bullet::StartLifetime() {
    const Object& o = GetObject();
    _lifetimeRunning = o.Active();
    _lifetimeActivation = o.ActiveEpoch();
    _lifetimeEnd = GetEngine().clock.GameTime() + kLifetime;
    if (_lifetimeRunning && _poolEndsLifetimes)
        if (BulletPool* pool = bulletPool.Get()) pool->WatchLifetime(poolIndex, _lifetimeEnd);
}

bool Bullet::HasLifetime() const {
    return _lifetimeRunning && GetObject().ActiveEpoch() == _lifetimeActivation;
}

void Bullet::PhysicsStep() {
    const Object* destination = Destination.Get();
    if (!destination) {
        ReturnToPool();
        return;
    }
    // Straight at the destination's current position, landing on it when it is close.
    Transform& t = GetTransform();
    Vec3 position = t.Position();
    Vec3 toGoal = destination->transform.Position() - position;
    float reach = kSpeed * static_cast<float>(Clock::kPhysicsStep);
    float distance2 = glm::dot(toGoal, toGoal);
    if (distance2 <= reach * reach) {
        position += toGoal;
    } else {
        position += toGoal * (reach / std::sqrt(distance2));
    }
    t.SetPosition(position);
}

void Bullet::Frame() {
    // Checked after the frame's physics steps and before its timed routines, where a timed
    // routine waiting out the lifetime would end too, so the weapons' next shots can reuse it.
    EndLifetimeIfDue(GetEngine().clock.GameTime());
}

void Bullet::EndLifetimeIfDue(double gameTime) {
    // The clock first: it spares looking at the object while the flight goes on.
    if (!_lifetimeRunning || gameTime < _lifetimeEnd - 1e-9) return;
    if (!HasLifetime()) return;
    _lifetimeRunning = false;
    ReturnToPool();
}

void Bullet::ReturnToPool() {
    _lifetimeRunning = false;
    GetTransform().SetPosition(Vec3(0));
    if (bulletPool) {
        bulletPool->ReturnBullet(ObjectRef());
    } else {
        GetObject().SetActive(false);  // a bullet placed outside any pool just goes idle
    }
}

void Bullet::Fields(FieldVisitor& v) {
    v.Field("Destination", Destination);
    v.Field("ComandTag", ComandTag);
    v.Field("bulletPool", bulletPool);
}

}  // namespace ca
