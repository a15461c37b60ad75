#pragma once
// A body that the physics world integrates every step from its velocity and pushes out of
// solids. Objects without one are kinematic: code or navigation moves them.
//
// Its shape is the solid colliders on its own object. Each step it moves by velocity x dt
// in sub-steps short enough that it cannot slip through a wall, and is pushed out of every
// solid it then overlaps, moving solids included; the part of its velocity that points into
// a solid it touches is taken away, as a real body hitting a wall would lose it.
#include "platform/scene/Behaviour.h"

namespace ca {

class PhysicsWorld;

class RigidBody : public BehaviourOf<RigidBody> {
public:
    static constexpr const char* kClass = "RigidBody";
    Vec3 velocity{0};

    RigidBody() = default;
    // A copy is a new body: it joins the world through its own created hook.
    RigidBody(const RigidBody& o) : BehaviourOf<RigidBody>(o), velocity(o.velocity) {}
    ~RigidBody() override;

    void SetVelocity(Vec3 v) { velocity = v; }
    Vec3 Velocity() const { return velocity; }
    void Created() override;
    void Fields(FieldVisitor& v) override { v.Field("velocity", velocity); }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int body_ = -1;
};

}  // namespace ca
