#pragma once
// A control that invokes a named action of a behaviour when tapped or clicked.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIButton : public BehaviourOf<UIButton> {
public:
    static constexpr const char* kClass = "UIButton";
    Ref<Behaviour> target;
    std::string action;

    // Invokes the action; false when the target is gone or has no such action.
    bool Press();

    void Fields(FieldVisitor& v) override {
        v.Field("target", target);
        v.Field("action", action);
    }
};

}  // namespace ca
