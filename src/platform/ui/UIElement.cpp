#include "platform/ui/UIElement.h"

#include "platform/Engine.h"

namespace ca {

Vec2 UIElement::ScreenPosition() const {
    const Engine& e = Engine::Get();
    return Vec2(anchor.x * e.screenWidth, anchor.y * e.screenHeight) + anchoredPosition;
}

void UIElement::SetScreenPosition(Vec2 pixels) {
    const Engine& e = Engine::Get();
    anchoredPosition = pixels - Vec2(anchor.x * e.screenWidth, anchor.y * e.screenHeight);
}

void UIElement::Fields(FieldVisitor& v) {
    Vec3 a(anchor, 0), p(anchoredPosition, 0), s(size, 0), pv(pivot, 0);
    v.Field("anchor", a);
    v.Field("anchoredPosition", p);
    v.Field("size", s);
    v.Field("pivot", pv);
    v.Field("worldSpace", worldSpace);
    anchor = Vec2(a), anchoredPosition = Vec2(p), size = Vec2(s), pivot = Vec2(pv);
}

}  // namespace ca
