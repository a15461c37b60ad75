#include "arena/Spawner.h"

#include "platform/scene/Object.h"

namespace ca {

void Spawner::FirstUpdate() {
    Transform& t = GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) NeutralCharacters.push_back(t.Child(i));
}

void Spawner::RefreshWeaponLabels() {}

void Spawner::Fields(FieldVisitor& v) {
    v.Field("NeutralCharacters", NeutralCharacters);
    v.Field("Bots", Bots);
    v.Field("Weapons", Weapons);
    v.Field("IsTutorial", IsTutorial);
}

}  // namespace ca
