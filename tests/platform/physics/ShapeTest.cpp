/*
 * Checks the signed gap and normal that Separation() gives for pairs of spheres, capsules and
 * boxes, and that Touches() agrees with it. Pairs with answers worked out by hand go through one
 * parameterized test, in both orders. Two seeded loops then build 20000 random pairs each and
 * compare Touches() with Separation() < skin by exact equality, not within a tolerance. They place
 * faces to meet exactly, because a gap of zero is where a shortcut and the full computation are
 * most likely to disagree.
 */
#include <gtest/gtest.h>

#include "platform/physics/Shape.h"
#include "platform/random/Random.h"

namespace ca {
namespace {

// One pair with its expected answer. A positive separation is a gap and a negative one is the
// depth of overlap. Sizes are full extents: Box {2, 2, 2} reaches 1 from its centre, and a capsule
// of radius 0.5 and height 3 reaches 1.5 up, caps included.
struct SeparationCase {
    const char* what;
    Shape a, b;
    float separation;
    Vec3 normal;  // from b towards a
};

class ShapeSeparation : public ::testing::TestWithParam<SeparationCase> {};

TEST_P(ShapeSeparation, MatchesClosedForm) {
    const SeparationCase& c = GetParam();
    Vec3 n;
    EXPECT_NEAR(c.a.Separation(c.b, &n), c.separation, 1e-4f) << c.what;
    EXPECT_NEAR(n.x, c.normal.x, 1e-4f) << c.what;
    EXPECT_NEAR(n.y, c.normal.y, 1e-4f) << c.what;
    EXPECT_NEAR(n.z, c.normal.z, 1e-4f) << c.what;
    // Swapped, the gap is the same and the normal turns round.
    Vec3 m;
    EXPECT_NEAR(c.b.Separation(c.a, &m), c.separation, 1e-4f) << c.what;
    // Two unit vectors have a dot product of -1 only when they point in opposite directions.
    EXPECT_NEAR(glm::dot(m, n), -1.0f, 1e-4f) << c.what;
    // The comparison is strict, so shapes that meet at a gap of exactly 0 do not touch.
    EXPECT_EQ(c.a.Touches(c.b), c.separation < 0) << c.what;
    // The same holds with a skin: the sphere beside the capsule has a gap of 1.5 - 0.5 - 0.5 =
    // 0.5, so a skin of 0.5 must answer false.
    EXPECT_EQ(c.a.Touches(c.b, 0.5f), c.separation < 0.5f) << c.what;
}

// Each component of a unit vector halfway between x and z: 0.5 + 0.5 = 1 when squared and summed.
const float kS = std::sqrt(0.5f);

// The expected numbers follow from the sizes. Sphere above a capsule's end: the upper cap is
// centred at y = 1, so 3 - 1 - 0.5 - 0.5 = 1. Sphere sunk in a box: its centre is 0.1 below the
// face at y = 1, so -0.1 - 0.5 = -0.6. Thin wall: the axis is 0.05 inside the face at x = 0.1, so
// -0.05 - 0.5 = -0.55. Tests are named by index because googletest names allow no spaces, which
// the descriptions have.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeSeparation,
    ::testing::Values(SeparationCase{"spheres apart",
                                     Shape::Sphere({3, 0, 0}, 1),
                                     Shape::Sphere({0, 0, 0}, 1),
                                     1,
                                     {1, 0, 0}},
                      SeparationCase{"spheres overlapping",
                                     Shape::Sphere({0, 0, 1.5f}, 1),
                                     Shape::Sphere({0, 0, 0}, 1),
                                     -0.5f,
                                     {0, 0, 1}},
                      SeparationCase{"sphere beside a capsule's side",
                                     Shape::Sphere({1.5f, 0.7f, 0}, 0.5f),
                                     Shape::Capsule({0, 0, 0}, 0.5f, 3),
                                     0.5f,
                                     {1, 0, 0}},
                      SeparationCase{"sphere above a capsule's end",
                                     Shape::Sphere({0, 3, 0}, 0.5f),
                                     Shape::Capsule({0, 0, 0}, 0.5f, 3),
                                     1,
                                     {0, 1, 0}},
                      SeparationCase{"capsules side by side, heights overlapping",
                                     Shape::Capsule({0, 1, 0.8f}, 0.5f, 2),
                                     Shape::Capsule({0, 0, 0}, 0.5f, 2),
                                     -0.2f,
                                     {0, 0, 1}},
                      SeparationCase{"capsules stacked",
                                     Shape::Capsule({0, 5, 0}, 0.5f, 2),
                                     Shape::Capsule({0, 0, 0}, 0.5f, 2),
                                     3,
                                     {0, 1, 0}},
                      SeparationCase{"sphere off a box face",
                                     Shape::Sphere({2, 0, 0}, 0.5f),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     0.5f,
                                     {1, 0, 0}},
                      SeparationCase{"sphere off a box corner",
                                     Shape::Sphere({2, 0, 2}, 0.5f),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     std::sqrt(2.0f) - 0.5f,
                                     {kS, 0, kS}},
                      SeparationCase{"sphere sunk in a box face",
                                     Shape::Sphere({0, 0.9f, 0}, 0.5f),
                                     Shape::Box({0, 0, 0}, {4, 2, 4}),
                                     -0.6f,
                                     {0, 1, 0}},
                      SeparationCase{"sphere off a turned box's corner",
                                     Shape::Sphere({std::sqrt(2.0f) + 1, 0, 0}, 0.5f),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}, 45),
                                     0.5f,
                                     {1, 0, 0}},
                      SeparationCase{"capsule standing on a box",
                                     Shape::Capsule({0, 2.2f, 0}, 0.5f, 2),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     0.2f,
                                     {0, 1, 0}},
                      SeparationCase{"capsule through a thin wall",
                                     Shape::Capsule({0.05f, 0, 0}, 0.5f, 2),
                                     Shape::Box({0, 0, 0}, {0.2f, 4, 4}),
                                     -0.55f,
                                     {1, 0, 0}},
                      SeparationCase{"boxes apart on x",
                                     Shape::Box({3, 0, 0}, {2, 2, 2}),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     1,
                                     {1, 0, 0}},
                      SeparationCase{"boxes overlapping on z",
                                     Shape::Box({0, 0, 1.5f}, {2, 2, 2}),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     -0.5f,
                                     {0, 0, 1}},
                      SeparationCase{"box corner towards a box face",
                                     Shape::Box({1 + std::sqrt(2.0f) + 0.25f, 0, 0}, {2, 2, 2}, 45),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     0.25f,
                                     {1, 0, 0}},
                      SeparationCase{"boxes stacked",
                                     Shape::Box({0, 2.5f, 0}, {2, 2, 2}, 30),
                                     Shape::Box({0, 0, 0}, {2, 2, 2}),
                                     0.5f,
                                     {0, 1, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Shape, BoundsCoverTurnedBoxesAndCapsules) {
    // A 45 degree turn brings a corner of the 2 x 2 footprint onto each axis, sqrt(1 + 1) from the
    // centre. The turn is about y, so the half height stays 2.
    Aabb b = Shape::Box({1, 2, 3}, {2, 4, 2}, 45).Bounds();
    EXPECT_NEAR(b.hi.x - 1, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.hi.y - 2, 2, 1e-5f);
    EXPECT_NEAR(b.lo.z - 3, -std::sqrt(2.0f), 1e-5f);
    Aabb c = Shape::Capsule({0, 0, 0}, 0.5f, 3).Bounds();
    // Half the full height: a half segment of 1 plus the radius 0.5.
    EXPECT_NEAR(c.hi.y, 1.5f, 1e-6f);
    EXPECT_NEAR(c.hi.x, 0.5f, 1e-6f);
    // A capsule shorter than its width is a sphere.
    EXPECT_EQ(Shape::Capsule({0, 0, 0}, 1, 0.5f).halfSegment, 0);
}

// Round shapes resting on, hovering over, sunk into or hanging under boxes, as crowds on a
// floor are: the quick answer of Touches() is always that of the whole test, to the bit,
// including the shapes that sit exactly on a face.
TEST(Shape, TouchesAgreesWithSeparationAtBoxFaces) {
    // The seed is fixed, so a failing case number comes up again on the next run of the same
    // build.
    Random r(5);
    const float skins[] = {0.0f, 0.01f, 0.5f};
    // Counts exact contacts, so that the test can show at its end that it reached the case it is
    // about.
    int resting = 0;
    for (int i = 0; i < 20000; ++i) {
        Vec3 size(r.Range(0.2f, 30.0f), r.Range(0.05f, 2.0f), r.Range(0.2f, 30.0f));
        // About one box in four is turned; the rest stay aligned with the axes.
        Shape box = Shape::Box(Vec3(r.Range(-5.0f, 5.0f), r.Range(-1.0f, 1.0f), r.Range(-5.0f, 5.0f)),
                               size, r.Range(0, 4) == 0 ? r.Range(0.0f, 360.0f) : 0.0f);
        // About one round shape in ten has no radius, which leaves a bare point or segment.
        float radius = r.Range(0, 10) == 0 ? 0.0f : r.Range(0.05f, 0.6f);
        // Built at the origin first, since the height it needs depends on its own halfSegment and
        // radius.
        Shape round = r.Range(0, 2) == 0 ? Shape::Sphere({}, radius)
                                         : Shape::Capsule({}, radius, r.Range(0.0f, 2.0f));
        // The height that puts its lowest (or highest) point on the box's top (or bottom) face,
        // then nudged by a few units in the last place, or by a skin.
        float reach = round.halfSegment + round.radius;
        bool top = r.Range(0, 2) == 0;
        float y = top ? box.center.y + box.half.y + reach : box.center.y - box.half.y - reach;
        // Gives -4 to 4, as the upper end is excluded. At 0 neither loop below runs and y stays as
        // computed.
        int nudge = r.Range(-4, 5);
        // Each call moves y to the neighbouring float, the smallest change there is; 1e9 only sets
        // the direction.
        for (; nudge > 0; --nudge) y = std::nextafter(y, 1e9f);
        for (; nudge < 0; ++nudge) y = std::nextafter(y, -1e9f);
        // About a quarter of the shapes are moved clearly off the face, to hover or sink by up to
        // 0.6.
        if (r.Range(0, 4) == 0) y += r.Range(-0.6f, 0.6f);
        // A box reaches at most 15 from its centre along its own x or z, so offsets of up to 16
        // also put shapes beyond its sides, where an edge or corner is nearest.
        round.center = Vec3(box.center.x + r.Range(-16.0f, 16.0f), y,
                            box.center.z + r.Range(-16.0f, 16.0f));
        for (float skin : skins) {
            float separation = round.Separation(box);
            // Runs once per skin, so one resting shape adds three.
            resting += separation == 0.0f;
            ASSERT_EQ(round.Touches(box, skin), separation < skin)
                << "case " << i << ", skin " << skin << ", separation " << separation;
            // Compared with Separation() in the same swapped order, not with the value above: the
            // two orders may round differently, and this check allows no tolerance.
            ASSERT_EQ(box.Touches(round, skin), box.Separation(round) < skin)
                << "case " << i << ", skin " << skin;
        }
    }
    // Without this, a change to the placement could leave no exact contacts and the loop would
    // still pass.
    EXPECT_GT(resting, 100) << "some shapes sit exactly on a face";
}

// Boxes against boxes, turned or not, side by side, stacked or apart, with faces that meet
// exactly: Touches() agrees with the whole test.
TEST(Shape, TouchesAgreesWithSeparationBetweenBoxes) {
    Random r(8);
    const float skins[] = {0.0f, 0.01f, 0.5f};
    int meeting = 0;
    for (int i = 0; i < 20000; ++i) {
        // Draws anew at each call, so the two boxes are turned independently, each about one time
        // in three.
        auto yaw = [&] { return r.Range(0, 3) == 0 ? r.Range(0.0f, 360.0f) : 0.0f; };
        Vec3 size(r.Range(0.1f, 30.0f), r.Range(0.05f, 2.0f), r.Range(0.1f, 30.0f));
        Shape a = Shape::Box(Vec3(r.Range(-5.0f, 5.0f), r.Range(-1.0f, 1.0f), r.Range(-5.0f, 5.0f)),
                             size, yaw());
        Vec3 other(r.Range(0.1f, 4.0f), r.Range(0.05f, 2.0f), r.Range(0.1f, 4.0f));
        // Next to one face of the first, on one axis, nudged by a little or by a lot.
        Vec3 at = a.center;
        int axis = r.Range(0, 3);
        float side = r.Range(0, 2) == 0 ? -1.0f : 1.0f;
        // Half of one box plus half of the other makes unturned faces meet: with a half of 1 and a
        // size of 3 the centres lie 2.5 apart. On y this also holds for turned boxes.
        at[axis] += side * (a.half[axis] + 0.5f * other[axis]);
        // About half the pairs are moved off contact, into a gap or an overlap of up to 0.3.
        if (r.Range(0, 2) == 0) at[axis] += r.Range(-0.3f, 0.3f);
        // On the other two axes the second centre stays within the first box's half extents, so
        // that unturned boxes really lie face to face.
        for (int k = 0; k < 3; ++k)
            if (k != axis) at[k] += r.Range(-a.half[k], a.half[k]);
        Shape b = Shape::Box(at, other, yaw());
        for (float skin : skins) {
            float separation = a.Separation(b);
            // Adds three for each pair that meets exactly, one per skin.
            meeting += separation == 0.0f;
            ASSERT_EQ(a.Touches(b, skin), separation < skin)
                << "case " << i << ", skin " << skin << ", separation " << separation;
        }
    }
    EXPECT_GT(meeting, 100) << "some faces meet exactly";
}

}  // namespace
}  // namespace ca
