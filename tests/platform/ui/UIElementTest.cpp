/*
 * Checks how UIElement::Layout turns anchor, offset, pivot, size and transform into a rectangle in
 * screen pixels, with y growing upwards. Sizes and offsets are in UI units, which Scale converts
 * to pixels, while a transform's position counts in pixels already. Layout works from the current
 * state of the engine and the scene, so the tests change the screen, a parent or the active flag
 * and simply call it again.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIElement.h"

namespace ca {
namespace {

// Allows a thousandth of a pixel for float rounding.
void ExpectPixel(Vec2 got, Vec2 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

UIElement& Element(Engine& e, Vec2 anchor, Vec2 offset, Vec2 size, Ref<Object> parent = {}) {
    auto& el = e.scene().Create("el", parent)->Add<UIElement>();
    el.anchor = anchor;
    el.anchoredPosition = offset;
    el.size = size;
    return el;
}

TEST(UIElement, ScaleFollowsTheShortSide) {
    Engine e;
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the shorter side divided by 720: 360 / 720 gives 0.5 in either orientation, and
    // 1080 / 720 gives 1.5.
    for (Case c : {Case{1280, 720, 1.0f}, Case{360, 640, 0.5f}, Case{640, 360, 0.5f},
                   Case{1080, 1920, 1.5f}}) {
        e.screenWidth = c.w, e.screenHeight = c.h;
        EXPECT_FLOAT_EQ(UIElement::Scale(e), c.scale) << c.w << "x" << c.h;
    }
}

TEST(UIElement, AnchorsAndOffsetsAcrossScreens) {
    Engine e;
    UIElement& el = Element(e, Vec2(1, 1), Vec2(-20, -30), Vec2(100, 40));
    struct Case {
        int w, h;
        Vec2 pivot, size;
    };
    // Top right corner minus the offset, both in UI units scaled by the short side.
    const Case cases[] = {{1280, 720, {1260, 690}, {100, 40}},
                          {360, 640, {350, 625}, {50, 20}},
                          {640, 360, {630, 345}, {50, 20}}};
    // At 360 x 640 the scale is 0.5, so the offset (-20, -30) becomes (-10, -15) and the pivot
    // lands on (350, 625). The default pivot is the element's centre, which puts the bottom left
    // corner half a size away.
    for (const Case& c : cases) {
        e.screenWidth = c.w, e.screenHeight = c.h;
        UIRect r = el.Layout();
        ExpectPixel(r.position, c.pivot, "pivot");
        ExpectPixel(r.size, c.size, "size");
        ExpectPixel(r.Corner(Vec2(0, 0)), c.pivot - c.size * 0.5f, "bottom left");
        EXPECT_TRUE(r.visible);
    }
}

TEST(UIElement, PivotChildrenAndTurns) {
    Engine e;
    UIElement& panel = Element(e, Vec2(0, 0), Vec2(100, 100), Vec2(200, 100));
    panel.pivot = Vec2(0, 0);  // its bottom left stands at (100, 100)
    // The panel spans (100, 100) to (300, 200), and 10 units in from its top right corner is (290,
    // 190).
    UIElement& child = Element(e, Vec2(1, 1), Vec2(-10, -10), Vec2(20, 20), panel.ObjectRef());
    ExpectPixel(child.Layout().position, Vec2(290, 190), "anchored to the panel's top right");

    // Turning the panel a quarter turn counter-clockwise about its pivot carries the child.
    panel.GetTransform().SetLocalEuler(Vec3(0, 0, 90));
    // The child stands (190, 90) from the panel's pivot. A quarter turn makes that (-90, 190),
    // which gives (10, 290).
    UIRect r = child.Layout();
    ExpectPixel(r.position, Vec2(100 - 90, 100 + 190), "turned with its parent");
    EXPECT_NEAR(r.angle, kPi / 2, 1e-4f);

    // Scaling the panel scales the child's size and offset from the panel.
    panel.GetTransform().SetLocalEuler(Vec3(0));
    // The turn was undone first, so this shows scale alone. The panel's top right moves to (500,
    // 300) and the child's offset of 10 doubles to 20, giving (480, 280).
    panel.GetTransform().SetLocalScale(Vec3(2, 2, 1));
    r = child.Layout();
    ExpectPixel(r.size, Vec2(40, 40), "scaled");
    ExpectPixel(r.position, Vec2(100 + 400 - 20, 100 + 200 - 20), "scaled offset");
}

TEST(UIElement, TransformPositionAddsScreenPixels) {
    // An edge marker moves its icon by the object's position, in pixels, at any scale.
    Engine e;
    // The scale is 0.5 here, so a transform position wrongly taken as UI units would show up as
    // (150, 250).
    e.screenWidth = 360, e.screenHeight = 640;
    UIElement& icon = Element(e, Vec2(0, 0), Vec2(0), Vec2(56, 56));
    icon.GetTransform().SetPosition(Vec3(300, 500, 0));
    ExpectPixel(icon.ScreenPosition(), Vec2(300, 500));
    // The transform goes on adding (300, 500), so the element itself has to make up the difference
    // of (-280, -460) pixels.
    icon.SetScreenPosition(Vec2(20, 40));
    ExpectPixel(icon.ScreenPosition(), Vec2(20, 40), "SetScreenPosition lands on the pixel");
    EXPECT_EQ(Vec2(icon.GetTransform().Position()), Vec2(300, 500)) << "the transform stays";
}

TEST(UIElement, HiddenWithItsObjectOrAnyParent) {
    Engine e;
    UIElement& panel = Element(e, Vec2(0.5f), Vec2(0), Vec2(200, 200));
    UIElement& label = Element(e, Vec2(0.5f), Vec2(0), Vec2(50, 20), panel.ObjectRef());
    EXPECT_TRUE(label.Layout().visible);
    panel.GetObject().SetActive(false);
    EXPECT_FALSE(label.Layout().visible);
    // A hidden rectangle contains nothing, not even its own pivot point.
    EXPECT_FALSE(label.Layout().Contains(label.ScreenPosition()));
    // The panel is shown again first, so that only the label's own flag can hide it below.
    panel.GetObject().SetActive(true);
    label.GetObject().SetActive(false);
    EXPECT_FALSE(label.Layout().visible);
}

TEST(UIElement, WorldSpaceFollowsTheMainCamerasProjection) {
    Engine e;
    Ref<Object> cam = e.scene().Create("cam");
    cam->tag = "MainCamera";
    cam->Add<Camera>();
    Ref<Object> leader = e.scene().Create("leader");
    leader->transform.SetPosition(Vec3(0, 0, 10));
    UIElement& label = Element(e, Vec2(0), Vec2(0, 30), Vec2(60, 40), leader);
    label.worldSpace = true;
    label.GetTransform().SetLocalPosition(Vec3(0, 2, 0));
    UIRect r = label.Layout();
    // The label's world point is the leader's (0, 0, 10) plus its local (0, 2, 0). The offset of
    // 30 is added after projection, so it does not shrink with distance.
    Vec3 s = cam->Get<Camera>()->WorldToScreenPoint(Vec3(0, 2, 10));
    ExpectPixel(r.position, Vec2(s) + Vec2(0, 30), "projected, plus the offset");
    EXPECT_TRUE(r.visible && r.world);
    EXPECT_NEAR(r.depth, 10, 1e-4f);
    // Behind the camera it is hidden.
    leader->transform.SetPosition(Vec3(0, 0, -10));
    // Only the leader moved; the label went behind the camera as its child.
    EXPECT_FALSE(label.Layout().visible);
}

}  // namespace
}  // namespace ca
