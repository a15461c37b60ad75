#include "combat/BulletPool.h"

#include "combat/Bullet.h"
#include "platform/scene/Scene.h"

namespace ca {

void BulletPool::Created() {
    _bullets.clear();
    if (initialPoolSize > 0) _bullets.reserve(static_cast<size_t>(initialPoolSize));
    for (int i = 0; i < initialPoolSize; ++i)
        if (Ref<Object> b = CreateBullet()) _bullets.push_back(b);
}

Ref<Object> BulletPool::CreateBullet() {
    Object* source = bulletTemplate.Get();
    if (!source) return {};
    Scene& scene = GetObject().GetScene();
    Ref<Object> b =
        scene.Clone(bulletTemplate, source->transform.Position(), source->transform.Rotation());
    b->SetActive(false);
    b->transform.SetParent(ObjectRef(), true);
    if (Ref<Bullet> bullet = b->Get<Bullet>()) bullet->bulletPool = Self<BulletPool>();
    return b;
}

Ref<Object> BulletPool::GetBullet() {
    for (const Ref<Object>& r : _bullets) {
        Object* o = r.Get();
        if (o && !o->ActiveSelf()) {
            o->SetActive(true);
            return r;
        }
    }
    Ref<Object> b = CreateBullet();
    if (b) _bullets.push_back(b);
    return b;
}

void BulletPool::ReturnBullet(Ref<Object> bullet) {
    if (bullet) bullet->SetActive(false);
}

void BulletPool::Fields(FieldVisitor& v) {
    v.Field("bulletTemplate", bulletTemplate);
    v.Field("initialPoolSize", initialPoolSize);
    v.Field("_bullets", _bullets);
}

}  // namespace ca
