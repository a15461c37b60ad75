/*
 * Checks that MonkeyInput::Script turns a seed, a frame count and a screen size into a repeatable
 * list of input events. Whole scripts are compared for equality, a long one is walked event by
 * event and then handed to InputScript as text, and a run of no frames must give no events.
 */
#include "app/headless/MonkeyInput.h"

#include <gtest/gtest.h>

#include "platform/input/InputScript.h"

namespace ca {
namespace {

TEST(MonkeyInput, TheSeedAloneDecidesTheScript) {
    Json a = MonkeyInput::Script(11, 3600, 1280, 720);
    EXPECT_EQ(a, MonkeyInput::Script(11, 3600, 1280, 720));
    EXPECT_NE(a, MonkeyInput::Script(12, 3600, 1280, 720));
}

TEST(MonkeyInput, SwingsTapsAndPressesWithinTheRunAndTheScreen) {
    Json events = MonkeyInput::Script(3, 6000, 360, 640);
    int joystick = 0, letGo = 0, taps = 0, centreTaps = 0, spaces = 0;
    uint64_t last = 0;
    // Equal frame numbers pass the order check, so several events may share a frame.
    for (const Json& e : events) {
        uint64_t f = e["frame"].get<uint64_t>();
        EXPECT_LT(f, 6000u);
        EXPECT_GE(f, last) << "events come in frame order";
        last = f;
        if (e.contains("joystick")) {
            ++joystick;
            float h = e["joystick"][0].get<float>(), v = e["joystick"][1].get<float>();
            EXPECT_LE(std::abs(h), 1.0f);
            EXPECT_LE(std::abs(v), 1.0f);
            // Multiplying a float by 64 is exact, so no tolerance is needed: 0.5 gives 32 and
            // passes, 0.51 gives about 32.64 and fails.
            EXPECT_EQ(h * 64, std::round(h * 64)) << "axes stay on the 1/64 grid";
            letGo += h == 0 && v == 0;
        } else if (e.contains("tap")) {
            ++taps;
            if (e["tap"].is_boolean()) {
                ++centreTaps;
            } else {
                EXPECT_LT(e["tap"][0].get<int>(), 360);
                EXPECT_LT(e["tap"][1].get<int>(), 640);
            }
        } else {
            EXPECT_TRUE(e["space"].get<bool>());
            ++spaces;
        }
    }
    EXPECT_GT(joystick, 50);
    EXPECT_GT(letGo, 0);
    EXPECT_GT(taps, 10);
    EXPECT_GT(centreTaps, 0);
    EXPECT_GT(spaces, 5);
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(events.dump(), error)) << error;
    // One parsed event for each JSON entry: none may be dropped or split.
    EXPECT_EQ(script.EventCount(), events.size());
}

TEST(MonkeyInput, NoFramesNoEvents) {
    EXPECT_TRUE(MonkeyInput::Script(1, 0, 100, 100).empty());
}

}  // namespace
}  // namespace ca
