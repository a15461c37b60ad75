#pragma once
// A control that invokes a named action of a behaviour when tapped or clicked. It takes
// taps inside the rectangle of its object's UI element (or of the nearest one above it)
// while the object is active.
//
// Front ends offer every pointer press to TapAt first, before the input state sees it: a
// press that lands on a button presses it and goes no further, so the floating joystick
// does not also start under a button.
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class UIButton : public BehaviourOf<UIButton> {
public:
    static constexpr const char* kClass = "UIButton";
    Ref<Behaviour> target;
    std::string action;

    // Invokes the action; false when the target is gone or has no such action.
    bool Press();

    // The topmost visible button of `scene` under a pixel (bottom left origin): screen-space
    // ones above world-space ones, later ones above earlier ones, as drawn. The front ends
    // ask it of the scene their engine runs.
    static Ref<UIButton> At(const Scene& scene, Vec2 pixel);
    // Presses the button under the pixel, if any. True when a button took the tap (even
    // if its action then found no target).
    static bool TapAt(const Scene& scene, Vec2 pixel);

    void Fields(FieldVisitor& v) override {
        v.Field("target", target);
        v.Field("action", action);
    }
};

}  // namespace ca
