#include "platform/navigation/NavAgent.h"

namespace ca {

void NavAgent::SetDestination(Vec3 target) { destination_ = target; }

void NavAgent::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("acceleration", acceleration);
    v.Field("angularSpeed", angularSpeed);
    v.Field("stoppingDistance", stoppingDistance);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("enabled", enabled);
}

}  // namespace ca
