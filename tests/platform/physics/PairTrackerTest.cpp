#include <gtest/gtest.h>

#include "platform/physics/PairTracker.h"

namespace ca {
namespace {

TEST(PairTracker, TellsBeginningFromGoingOnAndBeginsAgainAfterAGap) {
    PairTracker t;
    t.BeginStep();
    auto m = t.Touch(7);
    EXPECT_TRUE(m.begins);
    EXPECT_TRUE(m.first);
    m.data = 42;
    auto again = t.Touch(7);
    EXPECT_TRUE(again.begins) << "still the step it began in";
    EXPECT_FALSE(again.first);
    EXPECT_EQ(again.data, 42u);

    t.BeginStep();
    auto next = t.Touch(7);
    EXPECT_FALSE(next.begins);
    EXPECT_TRUE(next.first);

    t.BeginStep();  // not touched in this step: it ends
    t.BeginStep();
    EXPECT_TRUE(t.Touch(7).begins);
}

TEST(PairTracker, KeepsLivePairsThroughHeavyChurn) {
    // A thousand pairs that go on while tens of thousands of short ones come and go, so the
    // table is cleaned many times over.
    PairTracker t;
    for (int step = 0; step < 200; ++step) {
        t.BeginStep();
        for (uint64_t k = 0; k < 1000; ++k) EXPECT_EQ(t.Touch(k).begins, step == 0) << k;
        for (uint64_t k = 0; k < 300; ++k) {
            uint64_t key = (uint64_t{1} << 40) + static_cast<uint64_t>(step) * 1000 + k;
            EXPECT_TRUE(t.Touch(key).begins);
        }
    }
    t.Clear();
    t.BeginStep();
    EXPECT_TRUE(t.Touch(5).begins);
}

}  // namespace
}  // namespace ca
