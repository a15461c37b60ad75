#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace ca {
namespace {

TEST(Collider, ShapeFollowsTheObjectsPositionScaleAndYaw) {
    Engine e;
    Ref<Object> o = e.scene().Create("o");
    o->transform.SetPosition(Vec3(1, 0, 2));
    o->transform.SetLocalScale(Vec3(2, 3, 2));
    o->transform.SetLocalEuler(Vec3(0, 30, 0));
    Collider& c = o->Add<Collider>();
    c.center = Vec3(0, 1, 0);

    c.shape = "capsule";
    c.radius = 0.5f;
    c.height = 2;
    Shape capsule = c.WorldShape();
    EXPECT_EQ(capsule.kind, Shape::kCapsule);
    EXPECT_NEAR(capsule.center.y, 3, 1e-5f) << "the centre is scaled with the object";
    EXPECT_NEAR(capsule.radius, 1, 1e-5f);
    EXPECT_NEAR(capsule.halfSegment, 2, 1e-5f) << "height 6 end to end, less the two caps";

    c.shape = "box";
    c.size = Vec3(1, 2, 3);
    Shape box = c.WorldShape();
    Shape expected = Shape::Box(Vec3(1, 3, 2), Vec3(2, 6, 6), 30);
    EXPECT_NEAR(box.axisX.x, expected.axisX.x, 1e-5f);
    EXPECT_NEAR(box.axisX.y, expected.axisX.y, 1e-5f);
    EXPECT_NEAR(box.half.z, 3, 1e-5f);

    // Pitch does not tip a box: it keeps its yaw.
    o->transform.SetLocalEuler(Vec3(40, 30, 0));
    Shape pitched = c.WorldShape();
    EXPECT_NEAR(pitched.axisX.x, expected.axisX.x, 1e-4f);
    EXPECT_NEAR(pitched.axisX.y, expected.axisX.y, 1e-4f);

    c.shape = "sphere";
    EXPECT_NEAR(c.WorldShape().radius, 1.5f, 1e-5f) << "a sphere takes the largest axis";
    c.shape = "no such shape";
    EXPECT_EQ(c.WorldShape().kind, Shape::kSphere);
}

TEST(Collider, RegistersWhenCreatedAndLeavesWhenDestroyed) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> tmpl = s.CreateTemplate("tmpl");
    tmpl->Add<Collider>();
    tmpl->Add<RigidBody>();
    EXPECT_EQ(e.physics.ColliderCount(), 0) << "templates never join";

    Ref<Object> a = s.Clone(tmpl, Vec3(0), Identity());
    Ref<Object> b = s.Clone(a, Vec3(5, 0, 0), Identity());  // a copy of a live one
    EXPECT_EQ(e.physics.ColliderCount(), 2);
    a->Add<Collider>();
    EXPECT_EQ(e.physics.ColliderCount(), 3);

    s.Destroy(a);
    e.Frame(0.02);
    EXPECT_EQ(e.physics.ColliderCount(), 1);
    EXPECT_TRUE(b);

    // A scene load forgets everything at once; the old objects then go quietly.
    e.physics.Clear();
    EXPECT_EQ(e.physics.ColliderCount(), 0);
    s.Destroy(b);
    e.Frame(0.02);
    Ref<Object> c = s.Create("c");
    c->Add<Collider>();
    EXPECT_EQ(e.physics.ColliderCount(), 1);
}

}  // namespace
}  // namespace ca
