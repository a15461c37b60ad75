#pragma once
// A body that the physics world integrates every step from its velocity and pushes out of
// solids. Objects without one are kinematic: code or navigation moves them.
#include "platform/scene/Behaviour.h"

namespace ca {

class RigidBody : public BehaviourOf<RigidBody> {
public:
    static constexpr const char* kClass = "RigidBody";
    Vec3 velocity{0};

    void SetVelocity(Vec3 v) { velocity = v; }
    Vec3 Velocity() const { return velocity; }
    void Fields(FieldVisitor& v) override { v.Field("velocity", velocity); }
};

}  // namespace ca
