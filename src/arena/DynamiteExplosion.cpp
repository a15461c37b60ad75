/*
 * Turns trigger entries into the shared leader blast.
 */
#include "arena/DynamiteExplosion.h"

#include "arena/BlastLeader.h"

namespace ca {

void DynamiteExplosion::TriggerEntered(const Contact& contact) {
    // BlastLeader checks the tag itself.
    if (const Object* other = contact.otherObject.Get()) BlastLeader(*other);
}

}  // namespace ca
