#pragma once
// A flat image filling its UI element's rectangle: a panel background, or an icon (such as
// a marker's arrow) that can turn about the screen's z axis.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIImage : public BehaviourOf<UIImage> {
public:
    static constexpr const char* kClass = "UIImage";
    // "panel" (rounded), "rect", "circle", "ring", "arrow" (points up), "skull".
    std::string sprite = "panel";
    Color color{1, 1, 1, 1};
    float rotation = 0;  // degrees about the screen's z axis, on top of the element's turn

    void Fields(FieldVisitor& v) override {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("rotation", rotation);
    }
};

}  // namespace ca
