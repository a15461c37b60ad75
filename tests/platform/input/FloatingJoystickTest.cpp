/*
 * Drives an on-screen joystick through the engine's input and checks its axes, knob and
 * visibility. A press sets the centre, moves drag the knob, and a release or an inactive object
 * brings the axes back to zero. The axes are checked right after an input call as well as after a
 * frame, since they must follow the pointer without waiting for one. Scripted axes, when set, take
 * the pointer's place until they are cleared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"

namespace ca {
namespace {

// An engine with one joystick of radius 100 px and a dead zone of 20 px.
struct JoystickTest : ::testing::Test {
    Engine engine;
    Ref<FloatingJoystick> stick;
    void SetUp() override {
        Ref<Object> o = engine.scene().Create("joystick");
        o->Add<FloatingJoystick>();
        stick = o->Get<FloatingJoystick>();
        stick->radius = 100;
        // The dead zone is a fraction of the radius: 0.2 of 100 px is 20 px.
        stick->deadZone = 0.2f;
    }
    Input& input() { return engine.input; }
};

TEST_F(JoystickTest, AppearsWhereThePressGoesDown) {
    EXPECT_FALSE(stick->Visible());
    input().PointerDown(Vec2(300, 200));
    EXPECT_TRUE(stick->Visible());
    EXPECT_EQ(stick->Centre(), Vec2(300, 200));
    EXPECT_EQ(stick->KnobPosition(), Vec2(300, 200));
    EXPECT_EQ(stick->Axes(), Vec2(0));
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(stick->Visible()) << "stays while held";
    input().PointerMove(Vec2(340, 230));
    EXPECT_EQ(stick->KnobPosition(), Vec2(340, 230));
    EXPECT_EQ(stick->Centre(), Vec2(300, 200)) << "does not follow the finger";
}

TEST_F(JoystickTest, AxesFollowTheDragWithDeadZoneAndClamp) {
    struct Case {
        Vec2 drag, axes, knob;
    };
    // Beyond the dead zone the axes grow with (length - 20) / 80 along the drag and stop at length
    // 1, while the knob follows the finger up to 100 px. A drag of 60 gives (60 - 20) / 80 = 0.5,
    // and (300, 400) has length 500, so its direction (0.6, 0.8) gives the axes and 100 times that
    // the knob.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{10, 0}, {0, 0}, {10, 0}},          // inside the dead zone
        {{20, 0}, {0, 0}, {20, 0}},          // on its edge
        {{21, 0}, {1.0f / 80, 0}, {21, 0}},  // just past it: barely moving, no jump
        {{60, 0}, {0.5f, 0}, {60, 0}},       // halfway between dead zone and radius
        {{100, 0}, {1, 0}, {100, 0}},        // at the radius
        {{250, 0}, {1, 0}, {100, 0}},        // beyond: clamped
        {{-60, 0}, {-0.5f, 0}, {-60, 0}},
        {{0, 60}, {0, 0.5f}, {0, 60}},
        {{0, -400}, {0, -1}, {0, -100}},
        {{30, 40}, {0.225f, 0.3f}, {30, 40}},  // length 50: (50 - 20) / 80 along (0.6, 0.8)
        {{300, 400}, {0.6f, 0.8f}, {60, 80}},  // clamped along its direction
    };
    const Vec2 centre(500, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drag " << c.drag.x << "," << c.drag.y);
        input().PointerDown(centre);
        input().PointerMove(centre + c.drag);
        Vec2 a = stick->Axes();
        EXPECT_NEAR(a.x, c.axes.x, 1e-5f);
        EXPECT_NEAR(a.y, c.axes.y, 1e-5f);
        EXPECT_EQ(stick->Horizontal(), a.x);
        EXPECT_EQ(stick->Vertical(), a.y);
        Vec2 k = stick->KnobPosition() - centre;
        EXPECT_NEAR(k.x, c.knob.x, 1e-3f);
        EXPECT_NEAR(k.y, c.knob.y, 1e-3f);
        // Without the release the next case's press would not start a new drag from the centre.
        input().PointerUp();
    }
}

TEST_F(JoystickTest, RightAndUpArePositive) {
    // Pixels count up from the bottom of the screen, so dragging up raises y.
    input().PointerDown(Vec2(200, 200));
    input().PointerMove(Vec2(280, 200));
    EXPECT_GT(stick->Horizontal(), 0);
    EXPECT_EQ(stick->Vertical(), 0);
    input().PointerMove(Vec2(200, 280));
    EXPECT_GT(stick->Vertical(), 0);
    EXPECT_EQ(stick->Horizontal(), 0);
}

TEST_F(JoystickTest, ReleaseReadsZeroAtOnce) {
    input().PointerDown(Vec2(200, 200));
    input().PointerMove(Vec2(300, 300));
    engine.Frame(1.0 / 60);
    // The drag of (100, 100) is about 141 px long, past the radius, so each axis reads about 0.71.
    ASSERT_GT(stick->Horizontal(), 0.5f);
    input().PointerUp();
    // Read before the next frame runs: a value kept from the last frame would still be 0.71.
    EXPECT_EQ(stick->Axes(), Vec2(0));
    EXPECT_FALSE(stick->Visible());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(stick->Axes(), Vec2(0));
}

TEST_F(JoystickTest, ScriptedAxesOverrideThePointer) {
    input().PointerDown(Vec2(200, 200));
    input().PointerMove(Vec2(300, 200));
    input().SetScriptedAxes(Vec2(0.3f, -2.0f));
    // The pointer is still held fully to the right, so a reading of 0.3 can only come from the
    // script.
    EXPECT_EQ(stick->Axes(), Vec2(0.3f, -1.0f)) << "as they stand, clamped to [-1, 1]";
    // 0.05 lies under the dead zone of 0.2 and would read 0 if it came from a drag.
    input().SetScriptedAxes(Vec2(0.05f, 0));
    EXPECT_EQ(stick->Axes(), Vec2(0.05f, 0)) << "no dead zone on a script";
    input().SetScriptedAxes(std::nullopt);
    EXPECT_EQ(stick->Axes(), Vec2(1, 0)) << "handed back to the pointer";
}

// A behaviour that reads the joystick in its physics step, as a leader steering by it does.
struct Steerer : BehaviourOf<Steerer> {
    static constexpr const char* kClass = "Steerer";
    Ref<FloatingJoystick> stick;
    // Starts outside the range of an axis, so a physics step that never ran cannot pass for a
    // reading.
    float seen = -9;
    void PhysicsStep() override { seen = stick->Horizontal(); }
};

TEST_F(JoystickTest, PhysicsStepsReadThisFramesPointer) {
    Ref<Object> leader = engine.scene().Create("leader");
    leader->Add<Steerer>().stick = stick;
    Ref<Steerer> steer = leader->Get<Steerer>();
    // The front end feeds the pointer, then runs the frame: physics comes before frame hooks.
    input().PointerDown(Vec2(100, 100));
    input().PointerMove(Vec2(200, 100));
    engine.Frame(0.02);
    EXPECT_EQ(steer->seen, 1.0f);
    input().PointerUp();
    engine.Frame(0.02);
    // The value was 1 after the last frame, so 0 also proves that another physics step ran.
    EXPECT_EQ(steer->seen, 0.0f);
}

TEST_F(JoystickTest, InactiveJoystickReadsZeroAndHides) {
    input().PointerDown(Vec2(100, 100));
    input().PointerMove(Vec2(200, 100));
    // The pointer stays held at full deflection, so the zero below comes from the object being
    // inactive and not from a release.
    stick.ObjectRef()->SetActive(false);
    EXPECT_EQ(stick->Axes(), Vec2(0));
    EXPECT_FALSE(stick->Visible());
}

TEST_F(JoystickTest, DegenerateSizesReadZero) {
    input().PointerDown(Vec2(100, 100));
    input().PointerMove(Vec2(150, 100));
    // With no radius there is nothing to divide the drag by, and the axes must read 0 rather than
    // infinity or NaN.
    stick->radius = 0;
    EXPECT_EQ(stick->Axes(), Vec2(0));
    stick->radius = 100;
    // A dead zone as wide as the radius leaves a span of 0 between them, the other way to divide
    // by zero.
    stick->deadZone = 1;
    EXPECT_EQ(stick->Axes(), Vec2(0));
    stick->deadZone = 0;
    // With no dead zone the 50 px drag over a radius of 100 gives one half.
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace ca
