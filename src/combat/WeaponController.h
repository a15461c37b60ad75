#pragma once
// A weapon: a pickup lying in the arena, or a held weapon in a leader's or member's hand.
// This is the part the crowd relies on: range, type, team and the fire switch.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class WeaponController : public BehaviourOf<WeaponController> {
public:
    static constexpr const char* kClass = "WeaponController";
    float FireDistance = 5;  // a crowd fires only at an enemy at most this far away
    std::string ParentObj;   // team tag of a held weapon
    Ref<Object> _target;          // what it shoots at
    Ref<Object> _fallbackTarget;  // what it shoots at once _target is gone
    int Type = 0;            // 0 pistol, 1 and 2 rifles, 3 and 4 rockets

    // Turns a freshly cloned pickup into a held weapon of the given team.
    void Equip(std::string teamTag);
    void StartShooting(Ref<Object> target, Ref<Object> fallbackTarget);
    void StopShooting();

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
