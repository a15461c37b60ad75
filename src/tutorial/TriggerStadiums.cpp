/*
 * Passes the player's first entry into the zone on to Tutorial, which freezes the game and shows
 * the matching panel.
 */
#include "tutorial/TriggerStadiums.h"

#include "combat/GameTags.h"
#include "platform/scene/Object.h"
#include "tutorial/Tutorial.h"

namespace ca {

void TriggerStadiums::TriggerEntered(const Contact& contact) {
    Ref<Object> other = contact.otherObject;
    if (!other || other->tag != tags::kPlayer || _triggered) return;
    if (_needToOn != 0 && _needToOn != 1) return;
    // Set before the null test, so a zone without a tutorial is used up too.
    _triggered = true;
    if (!_tutorial) return;
    if (_needToOn == 1) {
        _tutorial->ShowThirdCondition();
    } else {
        _tutorial->ShowSecondCondition();
    }
}

void TriggerStadiums::Fields(FieldVisitor& v) {
    v.Field("_tutorial", _tutorial);
    v.Field("_needToOn", _needToOn);
    v.Field("_triggered", _triggered);
}

}  // namespace ca
