#pragma once
// A rising effect: moves its object straight up at a steady speed of game time, so it
// halts while the match is paused. A negative speed sinks it.
#include "platform/scene/Behaviour.h"

namespace ca {

class Soul : public BehaviourOf<Soul> {
public:
    static constexpr const char* kClass = "Soul";
    float speed = 1;  // units per game second, up

    void PhysicsStep() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
