/*
 * Turns a parent under a child that carries SaveRotation and checks that the child's world
 * rotation stays as it was after the first frame.
 */
#include <gtest/gtest.h>

#include "match/SaveRotation.h"
#include "platform/Engine.h"

namespace ca {
namespace {

TEST(SaveRotation, KeepsTheWorldRotationUnderATurningParent) {
    Engine e;
    Ref<Object> parent = e.scene().Create("Leader");
    parent->transform.SetEuler(Vec3(0, 30, 0));
    Ref<Object> child = e.scene().Create("Label", parent);
    child->transform.SetLocalPosition(Vec3(0, 2, 0));
    child->transform.SetLocalEuler(Vec3(20, 0, 0));
    child->Add<SaveRotation>();
    e.Frame(0.02);
    const Quat start = child->transform.Rotation();

    for (float yaw : {120.0f, -60.0f, 210.0f}) {
        parent->transform.SetEuler(Vec3(0, yaw, 0));
        e.Frame(0.02);
        Quat now = child->transform.Rotation();
        // A quaternion and its negative are the same rotation, so the dot product may come out as
        // 1 or -1 and its absolute value is compared.
        EXPECT_NEAR(std::abs(glm::dot(now, start)), 1, 1e-5f) << yaw;
        EXPECT_NEAR(child->transform.Position().y, 2, 1e-5f) << "it still rides on the parent";
    }
}

}  // namespace
}  // namespace ca
