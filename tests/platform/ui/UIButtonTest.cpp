/*
 * Sends taps at pixel positions through UIButton::TapAt and counts the actions that arrive at a
 * Counter behaviour. A tap reaches the counter through the button's target and action name, while
 * TapAt's result tells only whether a button took the tap. The numbers rely on the engine starting
 * with a screen whose centre is (640, 360).
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"

namespace ca {
namespace {

struct Counter : BehaviourOf<Counter> {
    static constexpr const char* kClass = "Counter";
    int retries = 0, others = 0;
    bool Action(std::string_view name) override {
        // The comma operator counts first and then yields true; an unknown name counts nothing and
        // returns false.
        if (name == "RetryLevel") return ++retries, true;
        if (name == "Other") return ++others, true;
        return false;
    }
};

struct UIButtonFixture : ::testing::Test {
    Engine e;
    Counter* counter = nullptr;
    void SetUp() override { counter = &e.scene().Create("manager")->Add<Counter>(); }
    // Anchoring at 0 measures centre from the screen's bottom left corner. The order of calls
    // matters, since a button created later lies on top of an earlier one.
    UIButton& Button(Vec2 centre, Vec2 size, const char* action, Ref<Object> parent = {}) {
        Ref<Object> o = e.scene().Create(action, parent);
        auto& el = o->Add<UIElement>();
        el.anchor = Vec2(0);
        el.anchoredPosition = centre;
        el.size = size;
        auto& b = o->Add<UIButton>();
        b.target = counter->Self<Counter>();
        b.action = action;
        return b;
    }
};

TEST_F(UIButtonFixture, ATapInsidePressesOutsideDoesNot) {
    Button(Vec2(640, 100), Vec2(200, 80), "RetryLevel");
    struct Case {
        Vec2 at;
        bool taken;
    };
    // The button covers 540 to 740 across and 60 to 140 up, so 741 and 141 miss by one pixel and
    // (545, 65) is just inside a corner. Two of the five taps hit.
    for (Case c : {Case{{640, 100}, true}, Case{{741, 100}, false}, Case{{545, 65}, true},
                   Case{{640, 141}, false}, Case{{10, 10}, false}})
        EXPECT_EQ(UIButton::TapAt(e.scene(), c.at), c.taken) << c.at.x << "," << c.at.y;
    EXPECT_EQ(counter->retries, 2);
}

TEST_F(UIButtonFixture, TheTopmostButtonTakesTheTap) {
    Button(Vec2(640, 360), Vec2(400, 400), "Other");
    Button(Vec2(640, 360), Vec2(100, 100), "RetryLevel");  // created later: drawn on top
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(640, 360)));
    EXPECT_EQ(counter->retries, 1);
    EXPECT_EQ(counter->others, 0);
    // At x = 800 the tap is outside the small button, which ends at 690, but inside the large one,
    // which reaches 840.
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(800, 360)));
    EXPECT_EQ(counter->others, 1);
}

TEST_F(UIButtonFixture, HiddenPanelsTakeNoTaps) {
    Ref<Object> panel = e.scene().Create("panel");
    Button(Vec2(640, 360), Vec2(200, 80), "RetryLevel", panel);
    // The panel has no UIElement, so its inactive state alone is what hides the button.
    panel->SetActive(false);
    EXPECT_FALSE(UIButton::TapAt(e.scene(), Vec2(640, 360)));
    panel->SetActive(true);
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(640, 360)));
    EXPECT_EQ(counter->retries, 1);
}

TEST_F(UIButtonFixture, AButtonWithAGoneTargetStillTakesTheTap) {
    UIButton& b = Button(Vec2(640, 360), Vec2(200, 80), "RetryLevel");
    // The counter's object is gone after this, so the checks below use return values and do not
    // read counter.
    e.scene().Destroy(counter->ObjectRef());
    e.Frame(1.0 / 60);
    EXPECT_FALSE(b.Press());
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(640, 360)))
        << "so the joystick does not start under it";
}

TEST_F(UIButtonFixture, ScreenButtonsAreAboveWorldOnes) {
    Ref<Object> cam = e.scene().Create("cam");
    cam->tag = "MainCamera";
    cam->Add<Camera>();
    UIButton& world = Button(Vec2(0), Vec2(300, 300), "Other");
    world.GetObject().GetRaw<UIElement>()->worldSpace = true;
    world.GetTransform().SetPosition(Vec3(0, 0, 10));  // projects to the screen's centre
    Button(Vec2(640, 360), Vec2(50, 50), "RetryLevel");
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(640, 360)));
    EXPECT_EQ(counter->retries, 1);
    // The small button ends at (665, 385), so this tap falls through to the world one, which
    // reaches (790, 510).
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(700, 400)));
    EXPECT_EQ(counter->others, 1);
}

}  // namespace
}  // namespace ca
