/*
 * Nudges a child that carries PosController and checks that the next frame puts it back at its
 * starting local position, while its parent's moves and turns still carry it along.
 */
#include <gtest/gtest.h>

#include "match/PosController.h"
#include "platform/Engine.h"

namespace ca {
namespace {

TEST(PosController, UndoesLocalMovesWhileFollowingTheParent) {
    Engine e;
    Ref<Object> parent = e.scene().Create("Stickman");
    Ref<Object> child = e.scene().Create("Hips", parent);
    child->transform.SetLocalPosition(Vec3(0, 1, 0));
    child->Add<PosController>();
    e.Frame(0.02);

    // Animation or physics nudges the child; the parent walks and turns.
    child->transform.SetLocalPosition(Vec3(0.3f, 0.7f, -0.2f));
    parent->transform.SetPosition(Vec3(5, 0, 2));
    parent->transform.SetEuler(Vec3(0, 90, 0));
    e.Frame(0.02);
    EXPECT_EQ(child->transform.LocalPosition(), Vec3(0, 1, 0));
    // The child lies on the parent's turning axis, so the 90 degree yaw leaves it at (5, 0, 2) +
    // (0, 1, 0).
    Vec3 world = child->transform.Position();
    EXPECT_NEAR(world.x, 5, 1e-5f);
    EXPECT_NEAR(world.y, 1, 1e-5f);
    EXPECT_NEAR(world.z, 2, 1e-5f);
}

}  // namespace
}  // namespace ca
