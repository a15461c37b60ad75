#include "platform/ui/LabelLayout.h"

#include <gtest/gtest.h>

namespace ca {
namespace {

FloatingLabel At(float x, float y, float depth, float w = 60, float h = 20) {
    FloatingLabel l;
    l.box = {Vec2(x, y), Vec2(x + w, y + h)};
    l.depth = depth;
    return l;
}

TEST(LabelLayout, TheNearestKeepsItsPlaceAndTheFartherStackAboveThenHide) {
    // Four labels on one spot, listed farthest first: the nearest stays, the next two are
    // lifted one and two heights (with the gap), the farthest finds no place.
    std::vector<FloatingLabel> labels = {At(100, 100, 40), At(100, 100, 30), At(100, 100, 20),
                                         At(100, 100, 10)};
    LabelLayout layout;
    layout.Place(labels, {}, 4);
    EXPECT_FALSE(labels[0].shown);
    EXPECT_TRUE(labels[1].shown);
    EXPECT_FLOAT_EQ(labels[1].lift, 48);
    EXPECT_TRUE(labels[2].shown);
    EXPECT_FLOAT_EQ(labels[2].lift, 24);
    EXPECT_TRUE(labels[3].shown);
    EXPECT_FLOAT_EQ(labels[3].lift, 0);
}

TEST(LabelLayout, LabelsApartAndEqualDepthsAreLeftAsTheyAre) {
    struct Case {
        const char* what;
        std::vector<FloatingLabel> labels;
        std::vector<float> lifts;
    };
    const Case cases[] = {
        {"apart", {At(0, 0, 5), At(200, 0, 5), At(0, 100, 1)}, {0, 0, 0}},
        {"touching edges", {At(0, 0, 5), At(60, 0, 6)}, {0, 0}},
        // Equal depths: the scene's order decides, not the sort's whim.
        {"equal depths", {At(0, 0, 5), At(10, 5, 5)}, {0, 24}},
    };
    LabelLayout layout;
    for (const Case& c : cases) {
        std::vector<FloatingLabel> labels = c.labels;
        layout.Place(labels, {}, 4);
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(labels[i].shown) << c.what << " " << i;
            EXPECT_FLOAT_EQ(labels[i].lift, c.lifts[i]) << c.what << " " << i;
        }
    }
}

TEST(LabelLayout, AreasToKeepClearPushLabelsAway) {
    std::vector<FloatingLabel> labels = {At(100, 100, 1), At(100, 300, 1, 60, 20)};
    // A button over the first label's place, and one over the second's place and both of
    // its lifted places.
    const std::vector<ScreenBox> clear = {{Vec2(90, 95), Vec2(170, 115)},
                                          {Vec2(0, 290), Vec2(400, 400)}};
    LabelLayout layout;
    layout.Place(labels, clear, 4);
    EXPECT_TRUE(labels[0].shown);
    EXPECT_FLOAT_EQ(labels[0].lift, 24);
    EXPECT_FALSE(labels[1].shown);
}

}  // namespace
}  // namespace ca
