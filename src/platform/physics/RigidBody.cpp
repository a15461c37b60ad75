/*
 * Registers a body with the engine's physics world; destruction undoes it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Engine.h"

namespace ca {

RigidBody::~RigidBody() {
    if (world_) world_->Remove(*this);
}

void RigidBody::Created() {
    GetEngine().physics.Add(*this);
}

}  // namespace ca
