#pragma once
// A flat image: a panel background, or an icon (such as a marker's arrow) that can turn
// about the screen's z axis.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIImage : public BehaviourOf<UIImage> {
public:
    static constexpr const char* kClass = "UIImage";
    std::string sprite = "panel";  // "panel", "arrow", "circle", "skull", ...
    Color color{1, 1, 1, 1};
    float rotation = 0;  // degrees about the screen's z axis

    void Fields(FieldVisitor& v) override {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("rotation", rotation);
    }
};

}  // namespace ca
