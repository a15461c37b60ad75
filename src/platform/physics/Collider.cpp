/*
 * Ties a collider's lifetime to the physics world, entering it on creation and withdrawing it on
 * destruction, and turns its local dimensions into world shapes.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace ca {

// Leaves out world_: a copy that took it over would have its destructor call Remove() on a world
// it was never added to.
Collider::Collider(const Collider& o)
    : BehaviourOf<Collider>(o),
      shape(o.shape),
      isTrigger(o.isTrigger),
      center(o.center),
      radius(o.radius),
      height(o.height),
      size(o.size),
      enabled(o.enabled),
      layer(o.layer),
      ignoreLayers(o.ignoreLayers),
      team(o.team) {}

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::Created() {
    GetEngine().physics.Add(*this);
}

void Collider::Fields(FieldVisitor& v) {
    v.Field("shape", shape);
    v.Field("isTrigger", isTrigger);
    v.Field("center", center);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("size", size);
    v.Field("enabled", enabled);
    v.Field("layer", layer);
    v.Field("ignoreLayers", ignoreLayers);
}

Shape Collider::WorldShape() const {
    return WorldShape(GetTransform());
}

Shape Collider::WorldBox(const Transform& t) const {
    Vec3 c = center == Vec3(0) ? t.Position() : t.TransformPoint(center);
    // Mirrored scales must not give negative extents: size 2 at scale -3 becomes 6.
    Vec3 s = glm::abs(t.LossyScale());
    // The yaw of the object's rotation: its right axis laid on the ground, or its forward
    // one when it has been tipped on its side.
    Quat q = t.Rotation();
    Vec3 r = q * Vec3(1, 0, 0);
    Vec2 axisX(r.x, r.z);
    // This is a squared length, so the fallback starts below 1e-4. An unrotated forward (0, 0, 1)
    // gives (1, 0), the same as the right axis would.
    if (glm::dot(axisX, axisX) < 1e-8f) {
        Vec3 f = q * Vec3(0, 0, 1);
        axisX = Vec2(f.z, -f.x);
    }
    Shape b = Shape::Box(c, size * s);
    float len = glm::length(axisX);
    if (len > 1e-6f) b.axisX = axisX / len;
    return b;
}

}  // namespace ca
