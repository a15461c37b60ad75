#include "platform/physics/PhysicsWorld.h"

namespace ca {

void PhysicsWorld::Step(Scene&, float) {}
void PhysicsWorld::Clear() {}

}  // namespace ca
