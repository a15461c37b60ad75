#pragma once
// A collision volume on a scene object: a sphere, an upright capsule or a box, either a
// trigger (reports overlaps, never pushes) or solid. An object may carry several.
//
// Centre, radius, height and size are in the object's own space: the centre follows the
// object's whole transform, the sizes its scale (a sphere takes the largest axis, a capsule
// the largest horizontal one for its radius and y for its height). A box turns with the
// object's yaw only (see Shape.h). An unknown shape name reads as a sphere.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/physics/Shape.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Transform.h"

namespace ca {

class PhysicsWorld;

class Collider : public BehaviourOf<Collider> {
public:
    static constexpr const char* kClass = "Collider";
    std::string shape = "sphere";  // "sphere", "capsule" (vertical) or "box"
    bool isTrigger = false;
    Vec3 center{0};       // in the object's local space
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule, end to end
    Vec3 size{1};         // box, full extents
    bool enabled = true;  // a disabled collider takes part in nothing, like an inactive object
    // Layers: two colliders never touch when either one ignores the other's layer (a bit
    // mask of layers 0 to 31), so that kinds that never meet cost nothing when they crowd.
    int layer = 0;
    int ignoreLayers = 0;
    // Colliders of one team (any number from 0 up) never touch, however many teams there
    // are: a team's bullets pass its own crowd by. Set by the game as teams form; -1 (no
    // team) touches everything its layers let it.
    int team = -1;

    Collider() = default;
    // A copy is a new collider: it joins the world through its own created hook.
    Collider(const Collider& o);
    ~Collider() override;

    // Joins the running engine's physics world; templates never get here.
    void Created() override;
    void Fields(FieldVisitor& v) override;

    // The world it is registered with and its place there; null and -1 while it is not.
    const PhysicsWorld* World() const { return world_; }
    int Proxy() const { return proxy_; }

    // Where it is now, from its object's transform.
    Shape WorldShape() const;
    Shape WorldShape(const Transform& t) const;

private:
    // WorldShape() of a box, which turns with the object: rarer, and longer.
    Shape WorldBox(const Transform& t) const;

    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int proxy_ = -1;
};

// Inline, as the physics world asks it of every collider in every step, and spheres and
// capsules are nearly all of them.
inline __attribute__((always_inline)) Shape Collider::WorldShape(const Transform& t) const {
    // Told apart by length first, then by their bytes.
    const size_t kind = shape.size();
    if (kind == 3 && std::memcmp(shape.data(), "box", 3) == 0) return WorldBox(t);
    // A centre at the origin (either zero: its bits but the sign are clear) is the
    // object's own position, with no matrix product.
    uint32_t x, y, z;
    std::memcpy(&x, &center.x, 4);
    std::memcpy(&y, &center.y, 4);
    std::memcpy(&z, &center.z, 4);
    const Vec3 c = ((x | y | z) << 1) == 0 ? t.Position() : t.TransformPoint(center);
    // Each size made from the scale is taken absolute again, so that the sign this leaves
    // on a zero or a NaN (unlike glm::abs) shows nowhere.
    const Vec3 scale = t.LossyScale();
    const Vec3 s(std::abs(scale.x), std::abs(scale.y), std::abs(scale.z));
    if (kind == 7 && std::memcmp(shape.data(), "capsule", 7) == 0) {
        // Shape::Capsule(c, radius * max(s.x, s.z), height * s.y), in the same steps.
        Shape capsule = Shape::Sphere(c, radius * std::max(s.x, s.z));
        capsule.kind = Shape::kCapsule;
        capsule.halfSegment = std::max(0.0f, std::abs(height * s.y) * 0.5f - capsule.radius);
        return capsule;
    }
    return Shape::Sphere(c, radius * std::max({s.x, s.y, s.z}));
}

}  // namespace ca
