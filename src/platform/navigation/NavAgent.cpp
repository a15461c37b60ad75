#include "platform/navigation/NavAgent.h"

#include "platform/Engine.h"

namespace ca {

// The copy takes the fields only; the destination belongs to the original's walk.
NavAgent::NavAgent(const NavAgent& o)
    : BehaviourOf<NavAgent>(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      enabled(o.enabled) {}

NavAgent::~NavAgent() {
    if (state_.nav) state_.nav->Remove(*this);
}

void NavAgent::Created() {
    Engine::Get().navigation.Add(*this);
}

void NavAgent::SetDestination(Vec3 target) {
    destination_ = target;
    state_.hasDestination = true;
}

void NavAgent::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("acceleration", acceleration);
    v.Field("angularSpeed", angularSpeed);
    v.Field("stoppingDistance", stoppingDistance);
    // The navigation mesh is worn away by the widest agent's radius: one of kilometres
    // took minutes to bake, for a mesh with nothing walkable left.
    v.Field("radius", radius, FloatRange{0, 10});
    v.Field("height", height, FloatRange{0, 100});
    v.Field("enabled", enabled);
}

}  // namespace ca
