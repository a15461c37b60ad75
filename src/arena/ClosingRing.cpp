#include "arena/ClosingRing.h"

namespace ca {

bool ClosingRing::MayStep(Vec3 from, Vec3 centre, float step) const {
    const float across = glm::length(Vec2(centre.x - from.x, centre.z - from.z));
    // A little slack, so that a wall that lands on the ring exactly is not kept short of it.
    return across - step >= ring - 1e-3f;
}

}  // namespace ca
