#pragma once
// The first-run hints of the arena: it is told when the player touches a stickman.
#include "platform/scene/Behaviour.h"

namespace ca {

class CheckTutorial : public BehaviourOf<CheckTutorial> {
public:
    static constexpr const char* kClass = "CheckTutorial";
    void MarkNeutralTutorial() {}
};

}  // namespace ca
