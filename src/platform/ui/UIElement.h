#pragma once
// Places its object on the screen: an anchor (0..1 from the bottom left of the parent
// element, or of the screen), an offset from it, a size and a pivot. Shown and hidden with
// the object's active flag. Labels, images, panels and buttons sit on objects that carry
// one (or under an object that does).
//
// Units: anchoredPosition and size are in UI units, which are pixels on a screen whose
// short side is 720 px and scale with the screen (Scale()), so the HUD keeps its
// proportions from a 360 x 640 phone to a 1280 x 720 window, portrait or landscape. The
// object's own transform adds to that in real pixels: its local position (x, y) moves the
// element, its local scale (x, y) sizes it, its turn about z turns it and everything under
// it. So an element at anchor (0, 0) of a root object with no offset stands exactly at its
// object's position in screen pixels, which is how an edge marker places its icon.
//
// A world-space element instead follows its object's world position projected by the main
// camera (count labels over leaders, popups); it is hidden while that point is behind the
// camera, and it is drawn under the screen-space HUD, farther ones first.
#include "platform/scene/Behaviour.h"

namespace ca {

// Where an element stands on the screen this frame.
struct UIRect {
    Vec2 position{0};  // the pivot point, pixels, bottom left origin
    Vec2 size{0};      // pixels
    Vec2 pivot{0.5f};  // the pivot within the rectangle
    Vec2 scale{1};     // the transforms' scales multiplied down the UI tree
    float angle = 0;   // radians, counter-clockwise on the screen
    bool visible = false;
    bool world = false;  // placed from the 3D world
    float depth = 0;     // world elements: distance in front of the camera

    // The rectangle's corner (0, 0) = bottom left ... (1, 1) = top right, in pixels.
    Vec2 Corner(Vec2 uv) const;
    bool Contains(Vec2 pixel) const;
};

class UIElement : public BehaviourOf<UIElement> {
public:
    static constexpr const char* kClass = "UIElement";
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition{0};  // UI units from the anchor
    Vec2 size{100, 40};        // UI units
    Vec2 pivot{0.5f, 0.5f};
    bool worldSpace = false;

    // Pixels per UI unit for the engine's screen: min(width, height) / 720.
    static float Scale(const Engine& engine);
    // The element's place this frame (walks up to the screen through its parents).
    UIRect Layout() const;
    // The UI element that places an object: its own, else the nearest one above it.
    static const UIElement* Placing(const Object& o);

    // The element's pivot point on the screen in pixels, bottom left origin.
    Vec2 ScreenPosition() const { return Layout().position; }
    // Moves the element so its pivot lands on the given pixel (changes anchoredPosition).
    void SetScreenPosition(Vec2 pixels);

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
