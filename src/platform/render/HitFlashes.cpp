/*
 * Writes hits into a ring whose cleared slots start too early to light.
 */
#include "platform/render/HitFlashes.h"

namespace ca {

void HitFlashes::Add(Vec3 at, double gameTime) {
    flashes_[next_] = {at, gameTime};
    next_ = (next_ + 1) % kCapacity;
}

void HitFlashes::Clear() {
    flashes_.fill(Flash{});
    next_ = 0;
}

}  // namespace ca
