/*
 * Exercises object lifetime, cloning, lookups and transform parenting through a real Engine, built
 * afresh for each test or table case so no objects or clock time carry over. The lifetime tests
 * step time themselves by passing Frame a length in seconds, and check handles before and after
 * the step that should end an object. The clone, lookup and transform tests run no frame at all,
 * so they also require those changes to be visible at once. Holder is the component that the clone
 * and lookup tests attach.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace ca {
namespace {

struct Holder : BehaviourOf<Holder> {
    static constexpr const char* kClass = "Holder";
    Ref<Object> target;
    std::vector<Ref<Object>> list;
    int value = 0;
    // Presents each field by name to the visitor. The clone test expects all three on the copy,
    // with handles and plain values treated differently.
    void Fields(FieldVisitor& v) override {
        v.Field("target", target);
        v.Field("list", list);
        v.Field("value", value);
    }
};

TEST(Scene, HandleTestsTrueUntilEndOfFrameThenFalse) {
    Engine e;
    Ref<Object> a = e.scene().Create("a");
    Ref<Object> child = e.scene().Create("child", a);
    ASSERT_TRUE(a);
    e.scene().Destroy(a);
    EXPECT_TRUE(a) << "destroy takes effect at the end of the frame";
    EXPECT_EQ(a->name, "a");
    e.Frame(1.0 / 60);
    EXPECT_FALSE(a);
    EXPECT_FALSE(child) << "children go with their parent";
    EXPECT_TRUE(a == Ref<Object>()) << "a destroyed target equals none";
    // A new object reusing the slot is not reached through the old handle.
    Ref<Object> b = e.scene().Create("b");
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
}

TEST(Scene, DelayedDestroyCountsGameSeconds) {
    Engine e;
    Ref<Object> a = e.scene().Create("a");
    e.scene().Destroy(a, 0.5);
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay.
    for (int i = 0; i < 20; ++i) e.Frame(0.02);
    EXPECT_TRUE(a);
    e.clock.SetTimeScale(0);
    for (int i = 0; i < 100; ++i) e.Frame(0.02);
    EXPECT_TRUE(a) << "frozen time holds a delayed destroy";
    e.clock.SetTimeScale(1);
    // Six more frames bring game time to 0.52 s, just past the delay; the 2 s of frozen frames
    // must not count.
    for (int i = 0; i < 6; ++i) e.Frame(0.02);
    EXPECT_FALSE(a);
}

// Asked again, an object goes at the earliest time asked for, whatever the order of asking.
TEST(Scene, RepeatedDestroysTakeTheEarliest) {
    struct Case {
        double first, second;
        int framesAlive;  // frames of 0.1 s after which it is still there
    };
    const Case cases[] = {
        {0, 0, 0},      // the same frame, twice
        {0.45, 0, 0},   // a later ask brings it forward
        {0, 0.45, 0},   // a later ask that falls due later changes nothing
        {0.45, 0.95, 4},
        {0.95, 0.45, 4},
    };
    for (const Case& c : cases) {
        Engine e;
        Ref<Object> a = e.scene().Create("a");
        e.scene().Destroy(a, c.first);
        e.scene().Destroy(a, c.second);
        // With 0.45 as the earliest time, four frames reach 0.4 s and the fifth reaches 0.5 s. Due
        // times fall between frame ends, so rounding in the summed steps cannot change the result.
        for (int i = 0; i < c.framesAlive; ++i) e.Frame(0.1);
        EXPECT_TRUE(a) << c.first << " then " << c.second;
        e.Frame(0.1);
        EXPECT_FALSE(a) << c.first << " then " << c.second;
    }
}

TEST(Scene, CloneRemapsHandlesInsideAndKeepsOutside) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> outside = s.Create("outside");
    Ref<Object> tmpl = s.CreateTemplate("tmpl");
    Ref<Object> inner = s.CreateTemplate("inner", tmpl);
    auto& h = tmpl->Add<Holder>();
    h.target = inner;
    // One handle of each kind: to an object outside the template, to the template's own root, and
    // to its child. Only the last two should point into the copy.
    h.list = {outside, tmpl, inner};
    h.value = 7;

    EXPECT_FALSE(s.Find("tmpl")) << "templates stay out of the running scene";
    Ref<Object> clone = s.Clone(tmpl, Vec3(1, 2, 3), FromEuler(Vec3(0, 90, 0)));
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->IsTemplate());
    Holder* c = clone->GetRaw<Holder>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(clone->transform.ChildCount(), 1);
    Ref<Object> cloneInner = clone->transform.Child(0);
    EXPECT_TRUE(c->target == cloneInner);
    EXPECT_TRUE(c->list[0] == outside);
    EXPECT_TRUE(c->list[1] == clone);
    EXPECT_TRUE(c->list[2] == cloneInner);
    EXPECT_EQ(c->value, 7);
    EXPECT_NEAR(clone->transform.Position().x, 1, 1e-6);
    EXPECT_NEAR(clone->transform.Forward().x, 1, 1e-6);
    EXPECT_TRUE(s.Find("tmpl") == clone) << "a clone keeps its template's name";
}

TEST(Scene, LookupsSkipInactiveAndTemplates) {
    Engine e;
    Scene& s = e.scene();
    s.CreateTemplate("x")->tag = "T";
    Ref<Object> off = s.Create("x");
    off->tag = "T";
    // The template carries no Holder, so this inactive object is the one FindFirst has to pass
    // over.
    off->Add<Holder>();
    off->SetActive(false);
    EXPECT_FALSE(s.Find("x"));
    EXPECT_FALSE(s.FindWithTag("T"));
    EXPECT_FALSE(s.FindFirst<Holder>());
    Ref<Object> on = s.Create("x");
    on->tag = "T";
    on->Add<Holder>();
    EXPECT_TRUE(s.Find("x") == on);
    EXPECT_TRUE(s.FindWithTag("T") == on);
    EXPECT_TRUE(s.FindFirst<Holder>().ObjectRef() == on);
}

TEST(Transform, ParentKeepsWorldPoseAndEulerRoundTrips) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> p = s.Create("p");
    p->transform.SetPosition(Vec3(10, 0, 0));
    p->transform.SetEuler(Vec3(0, 90, 0));
    Ref<Object> c = s.Create("c");
    // The offset from the parent is (0, 0, 5) in world terms. Yaw 90 turns local +x to world -z,
    // so the local position becomes (-5, 0, 0).
    c->transform.SetPosition(Vec3(10, 0, 5));
    c->transform.SetParent(p);
    EXPECT_NEAR(c->transform.Position().z, 5, 1e-5);
    EXPECT_NEAR(c->transform.LocalPosition().x, -5, 1e-5) << "parent faces +x, so world +z is its left";
    // An empty handle detaches the child, which must again keep its world position.
    c->transform.SetParent({});
    EXPECT_NEAR(c->transform.Position().x, 10, 1e-5);
    EXPECT_NEAR(c->transform.Position().z, 5, 1e-5);

    // Angles are compared as numbers, not as equivalent turns: 350 must come back as 350, not as
    // -10.
    const Vec3 cases[] = {{0, 90, 0}, {30, 0, 0}, {30, 45, 10}, {350, 200, 0}, {0, 359, 0}};
    for (Vec3 d : cases) {
        Vec3 back = ToEuler(FromEuler(d));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], d[i], 1e-3) << d.x << "," << d.y << "," << d.z;
    }
    // Yaw 90 faces +x; the look rotation of a direction faces it.
    EXPECT_NEAR(Forward(FromEuler(Vec3(0, 90, 0))).x, 1, 1e-6);
    // The direction has length √2, so the unit-length check below shows that it gets normalized.
    Vec3 f = Forward(LookRotation(Vec3(1, 0, 1)));
    EXPECT_NEAR(f.x, f.z, 1e-6);
    EXPECT_NEAR(glm::length(f), 1, 1e-6);
}

}  // namespace
}  // namespace ca
