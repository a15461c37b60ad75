/*
 * Sets up small scenes and checks three things about a collider: the world shape it derives from
 * its object's transform and its own fields, that round shapes equal those of the Shape factories
 * bit for bit, and how many colliders the physics world counts as objects come and go. The shape
 * tests call WorldShape directly and run no frame. The counting test needs frames, because a
 * destroyed object leaves only when one has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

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
    // The radius is 0.5 * 2 = 1 and the height 2 * 3 = 6, so half the segment is 6 / 2 - 1 = 2.
    EXPECT_NEAR(capsule.halfSegment, 2, 1e-5f) << "height 6 end to end, less the two caps";

    c.shape = "box";
    c.size = Vec3(1, 2, 3);
    Shape box = c.WorldShape();
    // Position (1, 0, 2) plus the centre (0, 1, 0) scaled by 3 gives (1, 3, 2); size (1, 2, 3)
    // times scale (2, 3, 2) gives (2, 6, 6), whose half depth is 3.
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
    // An unknown name must still yield a usable shape, and that is the sphere.
    c.shape = "no such shape";
    EXPECT_EQ(c.WorldShape().kind, Shape::kSphere);
}

// The same kind and the same bits in every number (the bytes after the kind are padding).
bool SameBits(const Shape& a, const Shape& b) {
    // Ten floats must fill everything from center to the end; with a gap among them memcmp would
    // compare padding and could fail at random.
    static_assert(sizeof(Shape) - offsetof(Shape, center) == 10 * sizeof(float));
    return a.kind == b.kind &&
           std::memcmp(&a.center, &b.center, sizeof(Shape) - offsetof(Shape, center)) == 0;
}

// Round shapes are made where the world asks for them, not by Shape::Capsule and
// Shape::Sphere: they must come out the same to the bit, whatever the scale's signs.
TEST(Collider, RoundShapesAreThoseOfShapeToTheBit) {
    struct Case {
        Vec3 scale, center;
        float radius, height;
    };
    const Case cases[] = {
        {Vec3(1), Vec3(0), 0.5f, 2},
        {Vec3(1.3f, 0.7f, 2.1f), Vec3(0, 1, 0), 0.35f, 1.8f},
        {Vec3(-2, 3, -0.5f), Vec3(0.2f, -0.4f, 0.1f), -0.5f, 2},
        {Vec3(0, -0.0f, 0), Vec3(0), 0.5f, 2},
        {Vec3(1, 0.1f, 1), Vec3(0), 0.5f, 2},  // shorter than its two caps
        {Vec3(0.5f, 4, -3), Vec3(0), 0.25f, -3},
    };
    Engine e;
    for (const Case& c : cases) {
        Ref<Object> o = e.scene().Create("o");
        o->transform.SetPosition(Vec3(3, 0.5f, -7));
        o->transform.SetLocalEuler(Vec3(0, 50, 0));
        o->transform.SetLocalScale(c.scale);
        Collider& collider = o->Add<Collider>();
        collider.center = c.center;
        collider.radius = c.radius;
        collider.height = c.height;
        // The expected centre skips TransformPoint when the offset is zero, since rounding there
        // could change the last bits that this test compares.
        const Vec3 at = c.center == Vec3(0) ? o->transform.Position()
                                             : o->transform.TransformPoint(c.center);
        const Vec3 s = glm::abs(o->transform.LossyScale());
        collider.shape = "capsule";
        const Shape capsule = Shape::Capsule(at, c.radius * std::max(s.x, s.z), c.height * s.y);
        const Shape madeCapsule = collider.WorldShape();
        EXPECT_TRUE(SameBits(madeCapsule, capsule)) << c.scale.y;
        collider.shape = "sphere";
        const Shape sphere = Shape::Sphere(at, c.radius * std::max({s.x, s.y, s.z}));
        const Shape madeSphere = collider.WorldShape();
        EXPECT_TRUE(SameBits(madeSphere, sphere)) << c.scale.y;
    }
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
    // The frame carries out the destruction: a holds two colliders, its cloned one and the added
    // one, so the count drops from 3 to 1.
    e.Frame(0.02);
    EXPECT_EQ(e.physics.ColliderCount(), 1);
    EXPECT_TRUE(b);

    // A scene load forgets everything at once; the old objects then go quietly.
    e.physics.Clear();
    EXPECT_EQ(e.physics.ColliderCount(), 0);
    // b was already forgotten by Clear, so its leaving must not be counted again; otherwise the
    // new collider below would not bring the count to exactly 1.
    s.Destroy(b);
    e.Frame(0.02);
    Ref<Object> c = s.Create("c");
    c->Add<Collider>();
    EXPECT_EQ(e.physics.ColliderCount(), 1);
}

}  // namespace
}  // namespace ca
