/*
 * Feeds presses, touches and mouse moves to the input state and checks which of them move or hold
 * the one primary pointer. Pressed flags stay up until EndFrame clears them, while the held state
 * changes at once. The first finger down owns the pointer until it lifts, and other fingers and
 * the mouse are ignored meanwhile.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace ca {
namespace {

TEST(Input, PressedFlagsLastOneFrame) {
    Input in;
    in.PressSpace();
    in.PointerDown(Vec2(10, 20));
    in.PointerUp();  // a quick tap, down and up before the frame ran
    EXPECT_TRUE(in.SpacePressed());
    EXPECT_TRUE(in.PointerPressed()) << "the tap still counts this frame";
    EXPECT_FALSE(in.PointerHeld());
    // Ends the frame by hand, as no engine runs here.
    in.EndFrame();
    EXPECT_FALSE(in.SpacePressed());
    EXPECT_FALSE(in.PointerPressed());
}

TEST(Input, FirstFingerIsThePrimaryPointer) {
    Input in;
    in.TouchDown(7, Vec2(100, 100));
    in.TouchDown(8, Vec2(900, 500));  // a second thumb
    // Finger 8 moves while 7 holds the pointer, so neither the position nor the place of the press
    // may change.
    in.TouchMove(8, Vec2(950, 500));
    EXPECT_EQ(in.PointerDownPosition(), Vec2(100, 100));
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 100));
    in.TouchMove(7, Vec2(120, 90));
    EXPECT_EQ(in.PointerPosition(), Vec2(120, 90));
    in.TouchUp(8);
    EXPECT_TRUE(in.PointerHeld()) << "only the primary finger releases";
    in.TouchUp(7);
    EXPECT_FALSE(in.PointerHeld());
    in.EndFrame();
    in.TouchMove(8, Vec2(0, 0));
    EXPECT_EQ(in.PointerPosition(), Vec2(120, 90)) << "a finger left over drives nothing";
    in.TouchDown(9, Vec2(300, 300));
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_EQ(in.PointerDownPosition(), Vec2(300, 300)) << "the next finger down takes over";
}

TEST(Input, MouseHoversAndHoldsButAFingerKeepsThePointer) {
    Input in;
    in.PointerMove(Vec2(50, 60));
    EXPECT_EQ(in.PointerPosition(), Vec2(50, 60)) << "a hovering mouse moves the pointer";
    EXPECT_FALSE(in.PointerHeld());
    in.TouchDown(1, Vec2(200, 200));
    in.PointerMove(Vec2(0, 0));
    // Both mouse calls must be ignored: taking this one would drop the hold while the finger is
    // still down.
    in.PointerUp();
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vec2(200, 200));
}

TEST(Input, ReleaseAllLetsGo) {
    Input in;
    in.PointerDown(Vec2(10, 10));
    in.ReleaseAll();
    EXPECT_FALSE(in.PointerHeld());
    // A press kept by mistake after ReleaseAll would still own the pointer and shut this finger
    // out.
    in.TouchDown(3, Vec2(40, 40));
    EXPECT_TRUE(in.PointerHeld()) << "the next press is taken";
}

}  // namespace
}  // namespace ca
