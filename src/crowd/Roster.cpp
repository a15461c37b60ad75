#include "crowd/Roster.h"

#include "crowd/CrowdLeader.h"

namespace ca {

void Roster::RemoveFreeStickman(Ref<Object> stickman) {
    RemoveFromList(freeStickmen_, stickman);
}

void Roster::RemoveBot(Ref<Object> bot) {
    RemoveFromList(bots_, bot);
}

void Roster::RemovePickup(Ref<Object> pickup) {
    RemoveFromList(pickups_, pickup);
}

void Roster::ListFields(FieldVisitor& v) {
    v.Field("NeutralCharacters", freeStickmen_);
    v.Field("Bots", bots_);
    v.Field("Weapons", pickups_);
}

}  // namespace ca
