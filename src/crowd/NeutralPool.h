#pragma once
// A marker behaviour the scene holds once; nothing in the game depends on it.
#include "platform/scene/Behaviour.h"

namespace ca {

class NeutralPool : public BehaviourOf<NeutralPool> {
public:
    static constexpr const char* kClass = "NeutralPool";
};

}  // namespace ca
