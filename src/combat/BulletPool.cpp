#include "combat/BulletPool.h"

#include <algorithm>
#include <bit>

#include "combat/Bullet.h"
#include "platform/Engine.h"
#include "platform/scene/Scene.h"

namespace ca {

void BulletPool::Created() {
    _bullets.clear();
    _maybeIdle.clear();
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
    const size_t index = _bullets.size();
    if (Bullet* bullet = b->GetRaw<Bullet>()) {
        bullet->bulletPool = Self<BulletPool>();
        bullet->poolIndex = static_cast<int>(index);
        bullet->LeaveLifetimesToPool();
        scene.StopFrames(*bullet);
    }
    // It joins the list as the caller's next entry, idle.
    if (index / 64 >= _maybeIdle.size()) _maybeIdle.push_back(0);
    MarkMaybeIdle(index);
    return b;
}

size_t BulletPool::NextMarked(size_t i) const {
    const size_t n = _bullets.size();
    if (i >= n) return n;
    size_t word = i / 64;
    uint64_t bits = _maybeIdle[word] & (~uint64_t(0) << (i % 64));
    while (bits == 0) {
        if (++word >= _maybeIdle.size()) return n;
        bits = _maybeIdle[word];
    }
    return std::min(n, word * 64 + static_cast<size_t>(std::countr_zero(bits)));
}

Ref<Object> BulletPool::GetBullet() {
    // The earliest idle bullet from where one may be: an unmarked bullet is in flight, so
    // only the marked ones are looked at.
    for (size_t i = NextMarked(_firstMaybeIdle); i < _bullets.size(); i = NextMarked(i + 1)) {
        Object* o = _bullets[i].Get();
        Unmark(i);  // it is taken now, or found in flight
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

void BulletPool::WatchLifetime(int index, double end) {
    if (_firstLifetime > 0 && _firstLifetime * 2 >= _lifetimes.size()) {
        // Half of the list is behind: the rest moves up, and the list keeps its capacity.
        _lifetimes.erase(_lifetimes.begin(), _lifetimes.begin() + ptrdiff_t(_firstLifetime));
        _firstLifetime = 0;
    }
    _lifetimes.push_back(Lifetime{end, index});
}

void BulletPool::Frame() {
    const double now = GetEngine().clock.GameTime();
    while (_firstLifetime < _lifetimes.size()) {
        const Lifetime l = _lifetimes[_firstLifetime];
        if (now < l.end - 1e-9) break;
        const size_t index = static_cast<size_t>(l.index);
        ++_firstLifetime;
        if (index >= _bullets.size()) continue;
        if (Object* o = _bullets[index].Get())
            if (Bullet* b = o->GetRaw<Bullet>()) b->EndLifetimeIfDue(now);
    }
}

void BulletPool::ReturnBullet(Ref<Object> bullet) {
    if (!bullet) return;
    bullet->SetActive(false);
    const Bullet* b = bullet->GetRaw<Bullet>();
    const size_t k = b && b->poolIndex >= 0 ? static_cast<size_t>(b->poolIndex) : 0;
    // A bullet this pool does not know at that place: search from the start next time.
    const bool ours = k < _bullets.size() && _bullets[k] == bullet;
    if (ours) MarkMaybeIdle(k);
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
    return LayerIgnores(TeamLayer(team), templateIgnores);
}

void BulletPool::Fields(FieldVisitor& v) {
    v.Field("bulletTemplate", bulletTemplate);
    v.Field("initialPoolSize", initialPoolSize, IntRange{0, 1000});
    v.Field("_bullets", _bullets);
}

}  // namespace ca
