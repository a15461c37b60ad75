#pragma once
// An axis-aligned box in world space.
#include "platform/math/Math.h"

namespace ca {

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

}  // namespace ca
