#pragma once
// A collision volume on a scene object: a sphere, an upright capsule or a box, either a
// trigger (reports overlaps, never pushes) or solid. An object may carry several.
//
// Centre, radius, height and size are in the object's own space: the centre follows the
// object's whole transform, the sizes its scale (a sphere takes the largest axis, a capsule
// the largest horizontal one for its radius and y for its height). A box turns with the
// object's yaw only (see Shape.h). An unknown shape name reads as a sphere.
#include <string>

#include "platform/physics/Shape.h"
#include "platform/scene/Behaviour.h"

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

    Collider() = default;
    // A copy is a new collider: it joins the world through its own created hook.
    Collider(const Collider& o);
    ~Collider() override;

    // Joins the running engine's physics world; templates never get here.
    void Created() override;
    void Fields(FieldVisitor& v) override;

    // Where it is now, from its object's transform.
    Shape WorldShape() const;
    Shape WorldShape(const Transform& t) const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int proxy_ = -1;
};

}  // namespace ca
