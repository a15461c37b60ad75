#pragma once
// Makes every bullet of the scene up front and hands out idle ones, earliest first, growing
// by one bullet whenever a shot finds all of them in flight. Bullets are never destroyed:
// an idle bullet is an inactive child of the pool's object, and goes idle through
// ReturnBullet, which lets the search for the earliest idle one start where it may be
// rather than at the first bullet (thousands fly at once in a large fight).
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

    void Created() override;
    void Fields(FieldVisitor& v) override;

private:
    Ref<Object> CreateBullet();

    std::vector<Ref<Object>> _bullets;
    size_t _firstMaybeIdle = 0;  // every bullet before it is in flight
};

}  // namespace ca
