#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Font.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace ca {
namespace {

struct UIDrawListFixture : ::testing::Test {
    Engine e;
    UIDrawList list;
    static Font& SharedFont() {
        static Font f;
        if (!f.Loaded()) f.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        return f;
    }
    Ref<Object> Element(Vec2 centre, Vec2 size, Ref<Object> parent = {}) {
        Ref<Object> o = e.scene().Create("el", parent);
        auto& el = o->Add<UIElement>();
        el.anchor = Vec2(0);
        el.anchoredPosition = centre;
        el.size = size;
        return o;
    }
    float Shape(int quad) const { return list.vertices[size_t(quad) * 4].params.x; }
};

TEST_F(UIDrawListFixture, PanelsIconsAndTextBecomeQuads) {
    Ref<Object> panel = Element(Vec2(640, 360), Vec2(300, 100));
    panel->Add<UIImage>().sprite = "panel";
    Ref<Object> label = Element(Vec2(0), Vec2(300, 100));
    label->transform.SetParent(panel);
    label->Get<UIElement>()->anchor = Vec2(0.5f);
    label->Add<UIText>().text = "12";
    Ref<Object> arrow = Element(Vec2(100, 100), Vec2(40, 40));
    arrow->Add<UIImage>().sprite = "arrow";
    list.Build(e.scene(), &SharedFont());
    ASSERT_EQ(list.QuadCount(), 4);
    EXPECT_EQ(Shape(0), float(UIShape::kPanel));
    EXPECT_EQ(Shape(1), float(UIShape::kGlyph));
    EXPECT_EQ(Shape(2), float(UIShape::kGlyph));
    EXPECT_EQ(Shape(3), float(UIShape::kArrow));
    // The two digits are centred on the panel's centre.
    float lo = 1e9f, hi = -1e9f;
    for (int v = 4; v < 12; ++v) {
        lo = std::min(lo, list.vertices[size_t(v)].position.x);
        hi = std::max(hi, list.vertices[size_t(v)].position.x);
    }
    EXPECT_NEAR((lo + hi) * 0.5f, 640, 3);

    // Without a font the text is left out and the rest stays.
    list.Build(e.scene(), nullptr);
    EXPECT_EQ(list.QuadCount(), 2);
}

TEST_F(UIDrawListFixture, HiddenElementsAndObjectsWithoutAnElementDrawNothing) {
    Ref<Object> panel = Element(Vec2(640, 360), Vec2(300, 100));
    panel->Add<UIImage>();
    panel->SetActive(false);
    e.scene().Create("loose")->Add<UIText>().text = "no element";
    list.Build(e.scene(), &SharedFont());
    EXPECT_EQ(list.QuadCount(), 0);
}

TEST_F(UIDrawListFixture, WorldLabelsGoUnderTheHudFarthestFirst) {
    Ref<Object> cam = e.scene().Create("cam");
    cam->tag = "MainCamera";
    cam->Add<Camera>();
    // In a corner: the labels float at the screen's centre, and what the HUD covers they
    // leave (WorldLabelsOnOneSpotStackOrHideAsAWhole).
    Ref<Object> hud = Element(Vec2(100, 100), Vec2(100, 100));
    hud->Add<UIImage>().sprite = "rect";
    for (float z : {5.0f, 20.0f}) {
        Ref<Object> w = Element(Vec2(0), Vec2(50, 50));
        w->Get<UIElement>()->worldSpace = true;
        w->transform.SetPosition(Vec3(0, 0, z));
        w->Add<UIImage>().sprite = z > 10 ? "circle" : "skull";
    }
    list.Build(e.scene(), nullptr);
    ASSERT_EQ(list.QuadCount(), 3);
    EXPECT_EQ(Shape(0), float(UIShape::kCircle)) << "the far label first";
    EXPECT_EQ(Shape(1), float(UIShape::kSkull));
    EXPECT_EQ(Shape(2), float(UIShape::kRect)) << "the HUD on top";
}

// Hints over three stickmen standing together: each a world-space panel with a text child,
// which float as one label. The nearest stays, the next is stacked above it, and what finds
// no room is hidden, panel and text together; the reported boxes are where they were drawn.
TEST_F(UIDrawListFixture, WorldLabelsOnOneSpotStackOrHideAsAWhole) {
    Ref<Object> cam = e.scene().Create("cam");
    cam->tag = "MainCamera";
    cam->Add<Camera>();
    for (float z : {10.0f, 10.5f, 11.0f, 11.5f}) {
        Ref<Object> hint = Element(Vec2(0), Vec2(150, 56));
        hint->Get<UIElement>()->worldSpace = true;
        hint->transform.SetPosition(Vec3(0, 0, z));
        hint->Add<UIImage>();
        Ref<Object> text = Element(Vec2(0), Vec2(150, 56), hint);
        text->Get<UIElement>()->anchor = Vec2(0.5f);
        text->Add<UIText>().text = "Touch!";
    }
    list.keepClear = {};
    list.Build(e.scene(), &SharedFont());
    auto labels = list.Labels();
    ASSERT_EQ(labels.size(), 4u);
    int shown = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i].shown) continue;
        ++shown;
        EXPECT_TRUE(labels[i].world);
        EXPECT_EQ(labels[i].text, "Touch!");
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labels[j].shown && labels[i].box.Overlaps(labels[j].box)) << i << j;
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(list.QuadCount(), 3 * 7) << "three panels of six letters; the fourth is not drawn";

    // A button kept clear over the screen's centre moves the nearest hint off it as well,
    // and so does a screen-space panel.
    Vec2 centre(e.screenWidth * 0.5f, e.screenHeight * 0.5f);
    list.keepClear = {{centre - Vec2(100, 30), centre + Vec2(100, 30)}};
    list.Build(e.scene(), &SharedFont());
    for (const auto& l : list.Labels()) {
        if (l.shown) {
            EXPECT_FALSE(l.box.Overlaps(list.keepClear[0]));
        }
    }
    list.keepClear = {};
    Ref<Object> panel = Element(centre, Vec2(200, 60));
    panel->Add<UIImage>();
    list.Build(e.scene(), &SharedFont());
    const ScreenBox panelBox{centre - Vec2(100, 30), centre + Vec2(100, 30)};
    int floating = 0;
    for (const auto& l : list.Labels()) {
        if (!l.shown || !l.world) continue;
        ++floating;
        EXPECT_FALSE(l.box.Overlaps(panelBox));
    }
    EXPECT_GE(floating, 1) << "lifted above the panel";
}

TEST_F(UIDrawListFixture, TheJoystickShowsWhereThePointerHolds) {
    auto& j = e.scene().Create("joystick")->Add<FloatingJoystick>();
    j.radius = 80;
    list.Build(e.scene(), nullptr);
    EXPECT_EQ(list.QuadCount(), 0) << "hidden until pressed";
    e.input.PointerDown(Vec2(200, 150));
    e.input.PointerMove(Vec2(400, 150));  // dragged past its radius
    list.Build(e.scene(), nullptr);
    ASSERT_EQ(list.QuadCount(), 3);  // base, rim, knob
    Vec2 knob(0);
    for (int v = 8; v < 12; ++v) knob += list.vertices[size_t(v)].position * 0.25f;
    EXPECT_NEAR(knob.x, 280, 1e-3f) << "the knob stops at the radius";
    EXPECT_NEAR(knob.y, 150, 1e-3f);
    e.input.PointerUp();
    list.Build(e.scene(), nullptr);
    EXPECT_EQ(list.QuadCount(), 0);
}

TEST_F(UIDrawListFixture, ImagesTurnWithTheirRotation) {
    Ref<Object> icon = Element(Vec2(100, 100), Vec2(40, 20));
    icon->Add<UIImage>().rotation = 90;
    list.Build(e.scene(), nullptr);
    ASSERT_EQ(list.QuadCount(), 1);
    // The bottom left corner of a 40 x 20 box turned a quarter counter-clockwise.
    EXPECT_NEAR(list.vertices[0].position.x, 110, 1e-3f);
    EXPECT_NEAR(list.vertices[0].position.y, 80, 1e-3f);
}

}  // namespace
}  // namespace ca
