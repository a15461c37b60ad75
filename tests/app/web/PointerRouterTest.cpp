/*
 * Checks how PointerRouter splits touches and mouse presses between on-screen buttons and the
 * engine's pointer input. The fixture builds one button wired to a Presses counter, and the tests
 * feed the router down, move and up calls, then look at the counter and at e.input. Where a press
 * begins decides where it belongs until its release, so the calls for one finger must share an id
 * and come in that order.
 */
#include <gtest/gtest.h>

#include "app/web/PointerRouter.h"
#include "platform/Engine.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"

namespace ca {
namespace {

// Stands in as the button's target and counts its presses.
struct Presses : BehaviourOf<Presses> {
    static constexpr const char* kClass = "Presses";
    int count = 0;
    // The comma expression counts first and then yields true; other action names return false and
    // leave the count alone.
    bool Action(std::string_view name) override { return name == "Press" && (++count, true); }
};

// One button of 200 x 80 pixels around (640, 100); the rest of the screen is open.
struct PointerRouterFixture : ::testing::Test {
    Engine e;
    Presses* presses = nullptr;
    PointerRouter router;
    const Vec2 onButton{640, 100}, open{300, 400};

    void SetUp() override {
        // A plain pointer is kept, so the tests rely on the scene in e holding this object for as
        // long as they run.
        presses = &e.scene().Create("target")->Add<Presses>();
        Ref<Object> o = e.scene().Create("button");
        auto& el = o->Add<UIElement>();
        el.anchor = Vec2(0);
        // With its size, the button covers x 540 to 740 and y 60 to 140, so the open point (300,
        // 400) is well clear of it.
        el.anchoredPosition = onButton;
        el.size = Vec2(200, 80);
        auto& b = o->Add<UIButton>();
        b.target = presses->Self<Presses>();
        b.action = "Press";
    }
};

TEST_F(PointerRouterFixture, ATouchOnAButtonPressesItAndNeverReachesTheInput) {
    router.TouchDown(e, 7, onButton);
    EXPECT_EQ(presses->count, 1);
    EXPECT_TRUE(router.OnButton(7));
    router.TouchMove(e, 7, open);  // dragging off the button changes nothing
    router.TouchUp(e, 7, open);
    EXPECT_FALSE(e.input.PointerHeld());
    EXPECT_FALSE(e.input.PointerPressed());
    // Shows that neither the move nor the release of this finger was passed on.
    EXPECT_NE(e.input.PointerPosition(), open);
    EXPECT_FALSE(router.OnButton(7));
    EXPECT_EQ(presses->count, 1) << "the release presses nothing more";
}

TEST_F(PointerRouterFixture, ATouchElsewhereDrivesThePointer) {
    router.TouchDown(e, 3, open);
    EXPECT_TRUE(e.input.PointerHeld());
    EXPECT_TRUE(e.input.PointerPressed());
    EXPECT_EQ(e.input.PointerDownPosition(), open);
    router.TouchMove(e, 3, onButton);  // a drag may cross a button
    EXPECT_EQ(e.input.PointerPosition(), onButton);
    router.TouchUp(e, 3, open + Vec2(5, 0));
    EXPECT_FALSE(e.input.PointerHeld());
    EXPECT_EQ(e.input.PointerPosition(), open + Vec2(5, 0)) << "the lift's own position counts";
    EXPECT_EQ(presses->count, 0);
}

TEST_F(PointerRouterFixture, ASecondThumbOnAButtonLeavesTheJoystickFingerAlone) {
    router.TouchDown(e, 1, open);
    router.TouchDown(e, 2, onButton);
    EXPECT_EQ(presses->count, 1);
    // Lifting finger 2 must not end the hold that finger 1 began, nor move the point where its
    // drag started.
    router.TouchUp(e, 2, onButton);
    EXPECT_TRUE(e.input.PointerHeld());
    EXPECT_EQ(e.input.PointerDownPosition(), open);
}

TEST_F(PointerRouterFixture, TheMouseIsRoutedLikeAFinger) {
    router.MouseDown(e, onButton);
    EXPECT_EQ(presses->count, 1);
    EXPECT_TRUE(router.MouseOnButton());
    EXPECT_FALSE(e.input.PointerHeld());
    // Unlike a finger that began on a button, the mouse still updates the position here, though
    // the pointer is not held.
    router.MouseMove(e, open);
    EXPECT_EQ(e.input.PointerPosition(), open) << "hover still moves the pointer";
    router.MouseUp(e, open);
    EXPECT_FALSE(router.MouseOnButton());
    EXPECT_FALSE(e.input.PointerHeld());

    // After a full press and release on the button, the next press in the open must reach the
    // input as usual.
    router.MouseDown(e, open);
    EXPECT_TRUE(e.input.PointerHeld());
    router.MouseUp(e, open);
    EXPECT_FALSE(e.input.PointerHeld());
    EXPECT_EQ(presses->count, 1);
}

// Leaves three presses open at once, a finger and the mouse on the button and a finger driving the
// pointer, so one call has to clear all three kinds.
TEST_F(PointerRouterFixture, ReleaseAllForgetsPressesWhoseReleaseWasNeverSeen) {
    router.TouchDown(e, 4, onButton);
    router.MouseDown(e, onButton);
    router.TouchDown(e, 5, open);
    router.ReleaseAll(e);
    EXPECT_FALSE(router.OnButton(4));
    EXPECT_FALSE(router.MouseOnButton());
    EXPECT_FALSE(e.input.PointerHeld());
    // The browser may give the same id to a later finger: it starts afresh.
    router.TouchDown(e, 4, open);
    EXPECT_TRUE(e.input.PointerHeld());
    EXPECT_EQ(e.input.PointerDownPosition(), open);
}

}  // namespace
}  // namespace ca
