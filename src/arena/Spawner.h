#pragma once
// Populates the arena and keeps the game's only registry: the free stickmen, the living
// bot leaders and the weapon pickups lying about.
#include <vector>

#include "platform/scene/Behaviour.h"

namespace ca {

class Spawner : public BehaviourOf<Spawner> {
public:
    static constexpr const char* kClass = "Spawner";
    std::vector<Ref<Object>> NeutralCharacters;  // free stickmen that still exist
    std::vector<Ref<Object>> Bots;               // living bot leaders
    std::vector<Ref<Object>> Weapons;            // lying pickups
    bool IsTutorial = false;

    // The stickmen placed under the spawner in the scene are the first free ones.
    void FirstUpdate() override;
    // Recomputes every pickup's range label against the player's current weapon.
    void RefreshWeaponLabels();

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
