/*
 * Computes an element's pixel rectangle afresh on each call: Layout climbs through the parent
 * elements to the screen, or stops at a world-space element, and applies each one's turn and scale
 * on the way back down. No result is stored, so a changed transform or screen size counts from the
 * next call. Contains and SetScreenPosition run the same rotation backwards, from pixels to the
 * element's own frame.
 */
#include "platform/ui/UIElement.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/math/Trig.h"
#include "platform/render/Camera.h"

namespace ca {

namespace {

Vec2 Rotate(Vec2 v, float a) {
    float c = Cos(a), s = Sin(a);
    return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

// The turn of a transform about the screen's z axis.
float Roll(Quat q) {
    // Measures where the x axis ends up on the screen: a quarter turn about z takes (1, 0, 0) to
    // (0, 1, 0), and Atan2(1, 0) is pi / 2.
    Vec3 x = q * Vec3(1, 0, 0);
    return Atan2(x.y, x.x);
}

const UIElement* ParentElement(const Object& o) {
    for (const Object* p = o.transform.ParentObject(); p; p = p->transform.ParentObject())
        if (const UIElement* e = p->GetRaw<UIElement>()) return e;
    return nullptr;
}

}  // namespace

Vec2 UIRect::Corner(Vec2 uv) const {
    return position + Rotate((uv - pivot) * size, angle);
}

bool UIRect::Contains(Vec2 pixel) const {
    if (!visible) return false;
    // Undoes the turn about the pivot, then measures from the bottom left corner. With size 100 x
    // 40, a centred pivot and no turn, a pixel 30 right of the pivot gives local.x = 80, inside;
    // 60 right gives 110, outside. The edges count as inside.
    Vec2 local = Rotate(pixel - position, -angle) + pivot * size;
    return local.x >= 0 && local.y >= 0 && local.x <= size.x && local.y <= size.y;
}

float UIElement::Scale(const Engine& e) {
    // The floor of 1 keeps the scale above zero on an empty screen, because SetScreenPosition
    // divides by it.
    return float(std::max(1, std::min(e.screenWidth, e.screenHeight))) / 720.0f;
}

const UIElement* UIElement::Placing(const Object& o) {
    if (const UIElement* e = o.GetRaw<UIElement>()) return e;
    return ParentElement(o);
}

UIRect UIElement::Layout() const {
    const Engine& engine = GetEngine();
    const Object& o = GetObject();
    const Transform& t = o.transform;
    float s = Scale(engine);
    // A mirrored object has a negative scale; without abs its size would be negative and Contains
    // would always fail.
    Vec2 localScale = glm::abs(Vec2(t.LocalScale()));
    UIRect r;
    r.pivot = pivot;
    if (worldSpace) {
        Ref<Camera> cam = Camera::Main(GetObject().GetScene());
        // Without a camera the depth of -1 hides the element through the same test as a point
        // behind the camera.
        Vec3 p = cam ? cam->WorldToScreenPoint(t.Position()) : Vec3(0, 0, -1);
        r.world = true;
        r.depth = p.z;
        r.visible = o.Active() && p.z > 0;
        r.scale = localScale;
        r.position = Vec2(p) + anchoredPosition * s;
        r.size = size * s * r.scale;
        return r;
    }
    const UIElement* parent = ParentElement(o);
    // Only the offset is in UI units. At scale 0.5, an offset of 20 and a local position of 5 make
    // 15 pixels.
    Vec2 local = anchoredPosition * s + Vec2(t.LocalPosition());
    float roll = Roll(t.LocalRotation());
    if (parent) {
        UIRect p = parent->Layout();
        // The parent's size already includes its scale, so only the local part is multiplied by
        // it. An anchor x of 1 on a parent 200 pixels wide with a centred pivot starts 100 pixels
        // right of that pivot.
        Vec2 fromPivot = (anchor - p.pivot) * p.size + local * p.scale;
        r.position = p.position + Rotate(fromPivot, p.angle);
        r.angle = p.angle + roll;
        r.scale = p.scale * localScale;
        r.world = p.world;
        r.depth = p.depth;
        r.visible = p.visible && o.Active();
    } else {
        r.position = anchor * Vec2(engine.screenWidth, engine.screenHeight) + local;
        r.angle = roll;
        r.scale = localScale;
        r.visible = o.Active();
    }
    r.size = size * s * r.scale;
    return r;
}

void UIElement::SetScreenPosition(Vec2 pixels) {
    Vec2 now = Layout().position;
    float s = Scale(GetEngine());
    // The offset is turned and scaled by the parents; undo that for the move.
    UIRect parentRect;
    if (const UIElement* p = worldSpace ? nullptr : ParentElement(GetObject()))
        parentRect = p->Layout();
    // For a root or world-space element parentRect keeps angle 0 and scale 1, so the move stays as
    // it is. The lower bound avoids dividing by a parent scale of zero.
    Vec2 move = Rotate(pixels - now, -parentRect.angle) / glm::max(parentRect.scale, Vec2(1e-6f));
    anchoredPosition += move / s;
}

void UIElement::Fields(FieldVisitor& v) {
    Vec3 a(anchor, 0), p(anchoredPosition, 0), s(size, 0), pv(pivot, 0);
    v.Field("anchor", a);
    v.Field("anchoredPosition", p);
    v.Field("size", s);
    v.Field("pivot", pv);
    v.Field("worldSpace", worldSpace);
    // The visitor works on the Vec3 copies, so whatever it changed has to be copied back.
    anchor = Vec2(a), anchoredPosition = Vec2(p), size = Vec2(s), pivot = Vec2(pv);
}

}  // namespace ca
