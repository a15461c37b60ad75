#pragma once
// A trigger zone along the tutorial route that announces a condition when the player's
// leader first walks in: `_needToOn` 0 the weapon (condition 2), 1 the bot (condition 3),
// any other value nothing. It fires once; bots pass through it unnoticed.
#include "platform/scene/Behaviour.h"

namespace ca {

class Tutorial;

class TriggerStadiums : public BehaviourOf<TriggerStadiums> {
public:
    static constexpr const char* kClass = "TriggerStadiums";
    Ref<Tutorial> _tutorial;
    int _needToOn = 0;
    bool _triggered = false;

    void TriggerEntered(const Contact& contact) override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
