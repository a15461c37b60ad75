#pragma once
// Makes every bullet of the scene up front and hands out idle ones, earliest first, growing
// by one bullet whenever a shot finds all of them in flight. Bullets are never destroyed:
// an idle bullet is an inactive child of the pool's object, and goes idle through
// ReturnBullet, which marks it; the search for the earliest idle one looks at marked
// bullets only, rather than at every bullet in flight (thousands fly in a large fight).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Behaviour.h"

namespace ca {

class BulletPool : public BehaviourOf<BulletPool> {
public:
    static constexpr const char* kClass = "BulletPool";

    Ref<Object> bulletTemplate;
    int initialPoolSize = 50;

    // The earliest idle bullet, activated; or, with every bullet in flight, a new one that
    // is still inactive (the caller activates it once it is aimed).
    Ref<Object> GetBullet();
    // Puts a bullet back: it goes idle where it is. Nothing else is reset.
    void ReturnBullet(Ref<Object> bullet);
    // Every bullet ever made, in order of creation.
    const std::vector<Ref<Object>>& Bullets() const { return _bullets; }
    // Whether GetBullet() may still find bullet `i` idle (the invariant check holds every
    // idle bullet to it).
    bool MayFindIdle(size_t i) const {
        return i >= _firstMaybeIdle && i / 64 < _maybeIdle.size() &&
               (_maybeIdle[i / 64] >> (i % 64) & 1);
    }

    // Each team's members stand on a physics layer of the team's own, which the team's
    // bullets ignore: a bullet flying out through its own crowd harms no one there, and
    // would otherwise cost a contact for every member it passes. Teams get layers in the
    // order they first ask; past the last layer a team gets none (-1). Its bullets and
    // members then still pass each other by, as colliders of one team number (Collider::team),
    // but in the broad phase they are compared like any others.
    static constexpr int kFirstTeamLayer = 3;
    static constexpr int kTeamLayers = 8;
    static constexpr int kTeamLayerMask = ((1 << kTeamLayers) - 1) << kFirstTeamLayer;
    int TeamLayer(std::string_view team);
    // The layers that a bullet of `team` ignores, given the template's own.
    int BulletIgnores(std::string_view team, int templateIgnores);
    // The same for a team that has layer `layer` (TeamLayer's answer).
    static int LayerIgnores(int layer, int templateIgnores) {
        return (templateIgnores & ~kTeamLayerMask) | (layer >= 0 ? 1 << layer : 0);
    }

    // The lifetime of the flight that bullet `index` has just started ends at `end`; the
    // pool's frame hook ends it then.
    void WatchLifetime(int index, double end);

    void Created() override;
    // Ends the flights whose lifetime is over, as the bullets' own frame hooks would: they
    // come later in the same frame walk, but no frame hook between looks at a bullet.
    void Frame() override;
    void Fields(FieldVisitor& v) override;

private:
    Ref<Object> CreateBullet();
    void MarkMaybeIdle(size_t i) { _maybeIdle[i / 64] |= uint64_t(1) << (i % 64); }
    void Unmark(size_t i) { _maybeIdle[i / 64] &= ~(uint64_t(1) << (i % 64)); }
    // The first marked bullet from `i` on, or the number of bullets when none is.
    size_t NextMarked(size_t i) const;

    std::vector<Ref<Object>> _bullets;
    size_t _firstMaybeIdle = 0;  // every bullet before it is in flight
    // A bit per bullet, set for every bullet that may be idle: each one made or returned.
    // A bullet in flight may be marked still; the search unmarks it when it passes it.
    std::vector<uint64_t> _maybeIdle;
    std::vector<std::string> _teams;  // by layer, from the first team layer
    // The lifetimes started, in the order they end (each is one game second from its start),
    // from _firstLifetime on. A bullet that has flown again since is asked all the same, and
    // ends only when its own flight is over.
    struct Lifetime {
        double end;
        int index;
    };
    std::vector<Lifetime> _lifetimes;
    size_t _firstLifetime = 0;
};

}  // namespace ca
