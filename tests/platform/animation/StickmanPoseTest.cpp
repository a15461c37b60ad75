/*
 * Poses the stickman one channel at a time and checks where PoseMatrices puts its parts, which
 * pins down the sign of the angles. Apply carries a point through a part's matrix: the origin
 * gives the part's pivot, and Tip gives its far end. In rig space y is up, z is ahead and x runs
 * to the right.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation/StickmanPose.h"

namespace ca {
namespace {

// With w = 1 the matrix's translation applies, as a point needs; the last test uses w = 0 to turn
// a direction alone.
Vec3 Apply(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1));
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " axis " << i;
}

// A limb's far end in its own space: below the pivot; torso and head: above it.
Vec3 Tip(StickmanPart part) {
    float len = kStickmanRig[part].length;
    bool upright = part == kPartTorso || part == kPartHead;
    return Vec3(0, upright ? len : -len, 0);
}

// Checking both ends matters: the pivot shows that a part is in its place, the tip that no
// rotation has crept in.
TEST(StickmanPose, AtRestEveryPartSitsUnturnedOnItsPivot) {
    Mat4 m[kStickmanParts];
    PoseMatrices(StickmanPose{}, m);
    for (int i = 0; i < kStickmanParts; ++i) {
        auto part = static_cast<StickmanPart>(i);
        ExpectNear(Apply(m[i], Vec3(0)), kStickmanRig[i].pivot, "pivot");
        ExpectNear(Apply(m[i], Tip(part)), kStickmanRig[i].pivot + Tip(part), "unturned");
    }
}

// Each case poses one channel and says where a part's far end must go, in rig space.
struct SignCase {
    const char* name;
    std::function<void(StickmanPose&)> pose;
    StickmanPart part;
    // Both points are taken after posing, so the pivot has moved too if a parent part did; the
    // cases about following the torso look at the pivot alone.
    std::function<void(Vec3 pivot, Vec3 tip)> check;
};

TEST(StickmanPose, SignConventions) {
    // The order of rotations shows in the spread arm swung ahead. Rolled by 30 and then pitched, a
    // 0.42 arm keeps 0.42 x sin 30 = 0.21 to the side and reaches 0.42 x cos 30 = 0.36 ahead.
    // Pitched first, it would lie along the roll axis and lose its spread.
    const SignCase cases[] = {
        {"arm pitch -90 points ahead", [](StickmanPose& p) { p.armPitch[1] = -90; }, kPartArmRight,
         [](Vec3 pv, Vec3 t) {
             EXPECT_NEAR(t.z - pv.z, 0.42f, 1e-4f);
             EXPECT_NEAR(t.y, pv.y, 1e-4f);
         }},
        {"positive leg pitch swings back", [](StickmanPose& p) { p.legPitch[0] = 30; },
         kPartLegLeft, [](Vec3 pv, Vec3 t) { EXPECT_LT(t.z, pv.z - 0.2f); }},
        {"left arm roll spreads to -x", [](StickmanPose& p) { p.armRoll[0] = 40; }, kPartArmLeft,
         [](Vec3 pv, Vec3 t) { EXPECT_LT(t.x, pv.x - 0.2f); }},
        {"right arm roll spreads to +x", [](StickmanPose& p) { p.armRoll[1] = 40; }, kPartArmRight,
         [](Vec3 pv, Vec3 t) { EXPECT_GT(t.x, pv.x + 0.2f); }},
        {"spread arm swung ahead stays spread",
         [](StickmanPose& p) { p.armRoll[1] = 30, p.armPitch[1] = -90; }, kPartArmRight,
         [](Vec3 pv, Vec3 t) {
             EXPECT_GT(t.x, pv.x + 0.15f);
             EXPECT_GT(t.z, pv.z + 0.3f);
         }},
        {"negative torso pitch leans forward", [](StickmanPose& p) { p.torsoPitch = -30; },
         kPartTorso, [](Vec3 pv, Vec3 t) { EXPECT_GT(t.z, pv.z + 0.15f); }},
        {"head tips back with positive pitch", [](StickmanPose& p) { p.headPitch = 30; }, kPartHead,
         [](Vec3 pv, Vec3 t) { EXPECT_LT(t.z, pv.z - 0.05f); }},
        {"head follows the torso's lean", [](StickmanPose& p) { p.torsoPitch = -30; }, kPartHead,
         [](Vec3 pv, Vec3) { EXPECT_GT(pv.z, 0.1f); }},
        {"arms follow the torso's lean", [](StickmanPose& p) { p.torsoPitch = -30; }, kPartArmLeft,
         [](Vec3 pv, Vec3) { EXPECT_GT(pv.z, 0.1f); }},
        {"body pitch 90 lies on its back", [](StickmanPose& p) { p.bodyPitch = 90; }, kPartHead,
         [](Vec3 pv, Vec3) {
             // The whole body turns about the rig's origin, so the head's pivot goes from 0.98
             // above it to 0.98 behind it.
             EXPECT_NEAR(pv.y, 0, 1e-4f);
             EXPECT_NEAR(pv.z, -0.98f, 1e-4f);
         }},
        {"body drop lowers everything", [](StickmanPose& p) { p.bodyDrop = 0.1f; }, kPartLegRight,
         [](Vec3 pv, Vec3) { EXPECT_NEAR(pv.y, 0.45f, 1e-4f); }},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pose for each case keeps the other channels at rest, so only the one under test
        // can move the part.
        StickmanPose pose;
        c.pose(pose);
        Mat4 m[kStickmanParts];
        PoseMatrices(pose, m);
        c.check(Apply(m[c.part], Vec3(0)), Apply(m[c.part], Tip(c.part)));
    }
}

TEST(StickmanPose, LyingOnItsBackFacesUp) {
    StickmanPose pose;
    pose.bodyPitch = 90;
    Mat4 m[kStickmanParts];
    PoseMatrices(pose, m);
    // The torso's own +z is its front; w = 0 leaves out the translation.
    Vec3 front = Vec3(m[kPartTorso] * Vec4(0, 0, 1, 0));
    ExpectNear(front, Vec3(0, 1, 0), "the chest faces the sky");
}

}  // namespace
}  // namespace ca
