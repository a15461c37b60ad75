#pragma once
// The scripted tutorial level: it is told when each of its conditions has been met.
#include "platform/scene/Behaviour.h"

namespace ca {

class Tutorial : public BehaviourOf<Tutorial> {
public:
    static constexpr const char* kClass = "Tutorial";
    void FirstConditionDone() {}
    void SecondConditionDone() {}
};

}  // namespace ca
