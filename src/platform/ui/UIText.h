#pragma once
// A text label with a colour, drawn with an outline so it reads on any background.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIText : public BehaviourOf<UIText> {
public:
    static constexpr const char* kClass = "UIText";
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 32;  // pixels

    void SetText(std::string t) { text = std::move(t); }
    void Fields(FieldVisitor& v) override {
        v.Field("text", text);
        v.Field("color", color);
        v.Field("fontSize", fontSize);
    }
};

}  // namespace ca
