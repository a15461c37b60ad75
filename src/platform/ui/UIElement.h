#pragma once
// Places its object on the screen: an anchor on the screen (0..1 from the bottom left), an
// offset in pixels from it, a size and a pivot. Shown and hidden with the object's active
// flag. Labels, images, panels and buttons sit on objects that carry one.
#include "platform/scene/Behaviour.h"

namespace ca {

class UIElement : public BehaviourOf<UIElement> {
public:
    static constexpr const char* kClass = "UIElement";
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition{0};  // pixels from the anchor
    Vec2 size{100, 40};        // pixels
    Vec2 pivot{0.5f, 0.5f};
    // When set, the element follows its object's world position projected by the main
    // camera (count labels over leaders, popups) instead of its anchor.
    bool worldSpace = false;

    // The element's pivot point on the screen in pixels, bottom left origin.
    Vec2 ScreenPosition() const;
    void SetScreenPosition(Vec2 pixels);

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
