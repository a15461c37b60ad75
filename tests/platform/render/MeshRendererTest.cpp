/*
 * Checks the world box of a mesh renderer as its object is moved, turned, scaled and parented. The
 * steps of the first test build on each other, so each expected box includes the changes before
 * it.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"

namespace ca {
namespace {

void ExpectBox(const Bounds& b, Vec3 lo, Vec3 hi) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(b.min[c], lo[c], 1e-4f) << "min " << c;
        EXPECT_NEAR(b.max[c], hi[c], 1e-4f) << "max " << c;
    }
}

TEST(MeshRenderer, WorldBoundsFollowPositionScaleOffsetAndTurn) {
    Engine e;
    Ref<Object> o = e.scene().Create("o");
    auto& r = o->Add<MeshRenderer>();
    r.size = Vec3(2, 1, 4);
    ExpectBox(r.WorldBounds(), Vec3(-1, -0.5f, -2), Vec3(1, 0.5f, 2));

    o->transform.SetPosition(Vec3(10, 0, 0));
    r.offset = Vec3(0, 0.5f, 0);
    ExpectBox(r.WorldBounds(), Vec3(9, 0, -2), Vec3(11, 1, 2));

    o->transform.SetEuler(Vec3(0, 90, 0));  // x and z swap
    ExpectBox(r.WorldBounds(), Vec3(8, 0, -1), Vec3(12, 1, 1));

    // Scale also applies to the offset: the centre rises to 0.5 * 2 = 1 and the half height
    // becomes 1, so y runs from 0 to 2.
    o->transform.SetLocalScale(Vec3(2));
    ExpectBox(r.WorldBounds(), Vec3(6, 0, -2), Vec3(14, 2, 2));

    // A child follows its parent.
    Ref<Object> child = e.scene().Create("child", o);
    auto& cr = child->Add<MeshRenderer>();
    // The parent's scale of 2 doubles this local height, so the child's centre is at y = 2.
    child->transform.SetLocalPosition(Vec3(0, 1, 0));
    Bounds cb = cr.WorldBounds();
    EXPECT_NEAR(cb.Center().y, 2, 1e-4f);
    EXPECT_NEAR(cb.Extents().x, 1, 1e-4f);
}

TEST(MeshRenderer, StickmanBoundsHoldTheRigFromTheFeetUp) {
    Engine e;
    Ref<Object> o = e.scene().Create("man");
    o->transform.SetPosition(Vec3(3, 0, 5));
    auto& r = o->Add<MeshRenderer>();
    r.mesh = "stickman";
    Bounds b = r.WorldBounds();
    ExpectBox(b, Vec3(3, 0, 5) + StickmanRigMin(), Vec3(3, 0, 5) + StickmanRigMax());
    // For the stickman, size multiplies the rig's own box.
    r.size = Vec3(2);
    EXPECT_NEAR(r.WorldBounds().max.y, 2 * StickmanRigMax().y, 1e-4f);
}

}  // namespace
}  // namespace ca
