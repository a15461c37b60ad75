/*
 * Inner walls are caught by the solid-contact handler and barrels by the trigger one; a contact
 * whose object handle comes back null is ignored.
 */
#include "arena/WallDestroy.h"

#include "combat/GameTags.h"
#include "platform/scene/Object.h"

namespace ca {

void WallDestroy::CollisionEntered(const Contact& contact) {
    Object* other = contact.otherObject.Get();
    if (other && other->tag == tags::kWall && other->name != "Wall") other->SetActive(false);
}

void WallDestroy::TriggerEntered(const Contact& contact) {
    Object* other = contact.otherObject.Get();
    if (other && other->tag == tags::kBarrell) other->SetActive(false);
}

}  // namespace ca
