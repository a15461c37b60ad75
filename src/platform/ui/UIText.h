#pragma once
// A text label with a colour, drawn with an outline so it reads on any background. It
// stands in the rectangle of its object's UI element (or of the nearest one above it).
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIText : public BehaviourOf<UIText> {
public:
    static constexpr const char* kClass = "UIText";
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 32;           // UI units (pixels on a 720 px short side)
    std::string align = "center";  // "left", "center" or "right" within the rectangle
    bool outline = true;           // a dark rim (light for dark text)

    void SetText(std::string t) { text = std::move(t); }
    void Fields(FieldVisitor& v) override {
        v.Field("text", text);
        v.Field("color", color);
        v.Field("fontSize", fontSize);
        v.Field("align", align);
        v.Field("outline", outline);
    }
};

}  // namespace ca
