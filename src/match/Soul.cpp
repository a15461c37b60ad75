/*
 * Adds speed times the fixed physics step to y, so the climb does not depend on the frame rate.
 */
#include "match/Soul.h"

#include "platform/scene/Object.h"
#include "platform/time/Clock.h"

namespace ca {

void Soul::PhysicsStep() {
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    p.y += speed * float(Clock::kPhysicsStep);
    t.SetPosition(p);
}

void Soul::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
}

}  // namespace ca
