#include <gtest/gtest.h>

#include <vector>

#include "platform/haptics/Haptics.h"
#include "platform/storage/Settings.h"

namespace ca {
namespace {

TEST(Haptics, BuzzesAreRateLimitedAndALongerOneCutsIn) {
    struct Ask {
        double at;
        int ms;
        bool taken;
    };
    const Ask asks[] = {
        {0.00, 40, true},    // a hit
        {0.02, 40, false},   // another hit while it runs
        {0.10, 40, false},   // done, but within the gap
        {0.25, 40, true},    // after the gap
        {0.26, 300, true},   // a death cuts into a hit
        {0.40, 40, false},   // a hit under the death
        {0.30, 300, false},  // hardly longer than what runs: no
        {0.80, 40, true},
        {0.90, 300, true},  // a death just after a hit's buzz: the gap is for hits
    };
    Haptics h;
    std::vector<int> device;
    h.device = [&](int ms) { device.push_back(ms); };
    for (const Ask& a : asks) EXPECT_EQ(h.Vibrate(a.ms, a.at), a.taken) << a.at;
    EXPECT_EQ(device, (std::vector<int>{40, 40, 300, 40, 300}));
    EXPECT_EQ(h.Requests(), 5u);
}

TEST(Haptics, TheStoredSwitchTurnsEveryBuzzOff) {
    MemorySettings s;
    Haptics h;
    int calls = 0;
    h.device = [&](int) { ++calls; };
    h.UseSettings(&s);
    s.SetInt(Haptics::kNoVibrationKey, 1);
    EXPECT_FALSE(h.Vibrate(300, 0));
    s.SetInt(Haptics::kNoVibrationKey, 0);
    EXPECT_TRUE(h.Vibrate(300, 1));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ca
