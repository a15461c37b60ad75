#pragma once
// An agent that walks its object on the navigation mesh towards a destination.
#include "platform/scene/Behaviour.h"

namespace ca {

class NavAgent : public BehaviourOf<NavAgent> {
public:
    static constexpr const char* kClass = "NavAgent";
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 360.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool enabled = true;

    // A destination off the mesh goes to the nearest point on it.
    void SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    // A disabled agent neither moves nor plans.
    void SetEnabled(bool on) { enabled = on; }
    bool Enabled() const { return enabled; }

    void Fields(FieldVisitor& v) override;

private:
    Vec3 destination_{0};
};

}  // namespace ca
