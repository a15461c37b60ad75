#pragma once
// An agent that walks its object on the navigation mesh towards a destination: it plans a
// path round obstacles, accelerates up to its speed, turns its object to face the way it
// walks no faster than its angular speed, and stops within its stopping distance.
#include "platform/scene/Behaviour.h"

namespace ca {

class Navigation;

class NavAgent : public BehaviourOf<NavAgent> {
public:
    static constexpr const char* kClass = "NavAgent";
    NavAgent() = default;
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    float speed = 3.5f;           // metres per second
    float acceleration = 8.0f;    // metres per second squared, speeding up and braking
    float angularSpeed = 360.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool enabled = true;

    // A destination off the mesh goes to the nearest point on it. Setting the same
    // destination again (every step, say) does not replan.
    void SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    bool HasDestination() const { return state_.hasDestination; }
    // A disabled agent neither moves nor plans; enabling it again resumes the walk from
    // wherever its object is then.
    void SetEnabled(bool on) { enabled = on; }
    bool Enabled() const { return enabled; }

    // True once the agent has stopped at its destination (within its stopping distance).
    bool Arrived() const { return state_.arrived; }
    // Path length still to walk; infinite while the end of the path is out of sight.
    float RemainingDistance() const { return state_.remaining; }
    Vec3 Velocity() const { return state_.velocity; }

    void Created() override;
    void Fields(FieldVisitor& v) override;

private:
    friend class Navigation;
    // What navigation keeps per agent. A copy (a clone of the object) starts afresh: it is
    // not registered, has no destination and no place in the crowd.
    struct State {
        Navigation* nav = nullptr;  // where it is registered; null before Created and after Clear
        int crowdIndex = -1;        // its slot in the crowd, -1 while it is out of it
        bool hasDestination = false;
        bool planned = false;  // a path has been asked for `plannedFor`
        bool arrived = false;
        Vec3 plannedFor{0};
        Vec3 lastPosition{0};  // where navigation last put the object
        Vec3 velocity{0};
        float remaining = 0;
    };
    Vec3 destination_{0};
    State state_;
};

// How to use it: put it on an object that stands on a NavFloor, give it a destination, and
// leave the object's position and heading to it (it is kinematic: nothing else should move
// the object while it is enabled). Moving the object yourself is read as a teleport: the
// agent restarts from there and plans again. An agent on an inactive object does nothing.

}  // namespace ca
