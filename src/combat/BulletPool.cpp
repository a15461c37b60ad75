#include "combat/BulletPool.h"

#include <algorithm>

#include "combat/Bullet.h"
#include "platform/scene/Scene.h"

namespace ca {

void BulletPool::Created() {
    _bullets.clear();
    _firstMaybeIdle = 0;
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
    if (Ref<Bullet> bullet = b->Get<Bullet>()) {
        bullet->bulletPool = Self<BulletPool>();
        bullet->poolIndex = static_cast<int>(_bullets.size());
    }
    return b;
}

Ref<Object> BulletPool::GetBullet() {
    for (size_t i = _firstMaybeIdle; i < _bullets.size(); ++i) {
        Object* o = _bullets[i].Get();
        if (o && !o->ActiveSelf()) {
            o->SetActive(true);
            _firstMaybeIdle = i + 1;
            return _bullets[i];
        }
    }
    _firstMaybeIdle = _bullets.size();
    // The caller activates a new bullet itself; until it does, the search may find it.
    Ref<Object> b = CreateBullet();
    if (b) _bullets.push_back(b);
    return b;
}

void BulletPool::ReturnBullet(Ref<Object> bullet) {
    if (!bullet) return;
    bullet->SetActive(false);
    const Bullet* b = bullet->GetRaw<Bullet>();
    const size_t k = b && b->poolIndex >= 0 ? static_cast<size_t>(b->poolIndex) : 0;
    // A bullet this pool does not know at that place: search from the start next time.
    const bool ours = k < _bullets.size() && _bullets[k] == bullet;
    _firstMaybeIdle = std::min(_firstMaybeIdle, ours ? k : 0);
}

int BulletPool::TeamLayer(std::string_view team) {
    if (team.empty()) return -1;
    for (size_t i = 0; i < _teams.size(); ++i)
        if (_teams[i] == team) return kFirstTeamLayer + static_cast<int>(i);
    if (_teams.size() == kTeamLayers) return -1;
    _teams.emplace_back(team);
    return kFirstTeamLayer + static_cast<int>(_teams.size()) - 1;
}

int BulletPool::BulletIgnores(std::string_view team, int templateIgnores) {
    int layer = TeamLayer(team);
    return (templateIgnores & ~kTeamLayerMask) | (layer >= 0 ? 1 << layer : 0);
}

void BulletPool::Fields(FieldVisitor& v) {
    v.Field("bulletTemplate", bulletTemplate);
    v.Field("initialPoolSize", initialPoolSize);
    v.Field("_bullets", _bullets);
}

}  // namespace ca
