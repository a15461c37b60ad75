// Colliders that take part in nothing: disabled ones, those that stand nowhere, pairs
// whose layers one side ignores and pairs of one team.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace ca {
namespace {

struct Counter : BehaviourOf<Counter> {
    static constexpr const char* kClass = "Counter";
    int triggers = 0, collisions = 0;
    void TriggerEntered(const Contact&) override { ++triggers; }
    void CollisionEntered(const Contact&) override { ++collisions; }
};

Ref<Object> Ball(Engine& e, Vec3 at, bool trigger, int layer = 0, int ignore = 0) {
    Ref<Object> o = e.scene().Create("ball");
    o->transform.SetPosition(at);
    Collider& c = o->Add<Collider>();
    c.isTrigger = trigger;
    c.layer = layer;
    c.ignoreLayers = ignore;
    o->Add<Counter>();
    return o;
}

int Triggers(Ref<Object> o) {
    return o->GetRaw<Counter>()->triggers;
}

TEST(ColliderFilter, ADisabledColliderTakesPartInNothingUntilEnabled) {
    Engine e;
    Ref<Object> zone = Ball(e, Vec3(0), true);
    Ref<Object> held = Ball(e, Vec3(0.3f, 0, 0), true);
    held->GetRaw<Collider>()->enabled = false;
    for (int i = 0; i < 5; ++i) e.Frame(0.02);
    EXPECT_EQ(Triggers(zone), 0);
    EXPECT_EQ(Triggers(held), 0);
    EXPECT_TRUE(e.physics.Touching().empty());
    held->GetRaw<Collider>()->enabled = true;
    e.Frame(0.02);
    EXPECT_EQ(Triggers(zone), 1) << "enabled again, it begins to touch";
    EXPECT_EQ(Triggers(held), 1);
}

// A collider whose object stands nowhere (an infinite or undefined coordinate or scale) takes
// part in nothing, wherever it lies among the others, and joins in again once it is back.
TEST(ColliderFilter, ANonFinitePlaceOrSizeTakesPartInNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 position, scale;
    };
    const Case cases[] = {
        {"infinite x", Vec3(inf, 0, 0), Vec3(1)},
        {"undefined y", Vec3(0, nan, 0), Vec3(1)},
        {"infinite scale", Vec3(0), Vec3(1, inf, 1)},
        {"undefined scale", Vec3(0), Vec3(nan)},
    };
    for (const Case& c : cases) {
        // The lost one is registered first, between two others, and last.
        for (int at = 0; at < 3; ++at) {
            SCOPED_TRACE(testing::Message() << c.what << ", registered " << at);
            Engine e;
            std::vector<Ref<Object>> balls;
            for (int i = 0; i < 3; ++i) balls.push_back(Ball(e, Vec3(0.1f * float(i), 0, 0), true));
            Ref<Object> lost = balls[at];
            lost->transform.SetPosition(c.position);
            lost->transform.SetLocalScale(c.scale);
            e.Frame(0.02);
            EXPECT_EQ(e.physics.Touching().size(), 1u) << "only the other two touch";
            EXPECT_EQ(Triggers(lost), 0);
            for (const Ref<Object>& b : balls) {
                if (b != lost) {
                    EXPECT_EQ(Triggers(b), 1);
                }
            }
            lost->transform.SetPosition(Vec3(0.05f, 0, 0));
            lost->transform.SetLocalScale(Vec3(1));
            e.Frame(0.02);
            EXPECT_EQ(e.physics.Touching().size(), 3u) << "back, it touches both";
            EXPECT_EQ(Triggers(lost), 2);
        }
    }
}

TEST(ColliderFilter, LayersThatOneSideIgnoresNeverTouch) {
    struct Case {
        int layerA, ignoreA, layerB, ignoreB;
        bool touch;
    };
    const Case cases[] = {
        {1, 1 << 1, 1, 1 << 1, false},  // bullets among bullets
        {1, 1 << 1, 0, 0, true},        // a bullet and a stickman
        {1, 0, 2, 1 << 1, false},       // one side ignoring is enough
        {0, 1 << 5, 0, 0, true},        // ignoring a layer nobody is on
        {40, 0, 0, 0, true},            // a layer past 31 is no layer: it ignores nothing
    };
    for (const Case& c : cases) {
        Engine e;
        Ref<Object> a = Ball(e, Vec3(0), true, c.layerA, c.ignoreA);
        Ref<Object> b = Ball(e, Vec3(0.2f, 0, 0), true, c.layerB, c.ignoreB);
        e.Frame(0.02);
        EXPECT_EQ(Triggers(a), c.touch ? 1 : 0) << c.layerA << " " << c.layerB;
        EXPECT_EQ(Triggers(b), c.touch ? 1 : 0) << c.layerA << " " << c.layerB;
    }
}

TEST(ColliderFilter, CollidersOfOneTeamNeverTouchOrPush) {
    struct Case {
        int teamA, teamB;
        bool touch;
    };
    const Case cases[] = {
        {5, 5, false},      // one team
        {5, 6, true},       // two teams
        {-1, -1, true},     // no team on either side
        {7, -1, true},      // a team and none
        {0, 0, false},      // team 0 is a team
        {900, 900, false},  // teams are not layers: there is no last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teamA << " " << c.teamB);
        Engine e;
        Ref<Object> a = Ball(e, Vec3(0), true);
        Ref<Object> b = Ball(e, Vec3(0.2f, 0, 0), true);
        a->GetRaw<Collider>()->team = c.teamA;
        b->GetRaw<Collider>()->team = c.teamB;
        e.Frame(0.02);
        EXPECT_EQ(Triggers(a), c.touch ? 1 : 0);
        EXPECT_EQ(Triggers(b), c.touch ? 1 : 0);
        // A body of the team passes through the team's solids.
        Engine s;
        Ref<Object> wall = Ball(s, Vec3(1, 0, 0), false);
        wall->GetRaw<Collider>()->shape = "box";
        wall->GetRaw<Collider>()->team = c.teamA;
        Ref<Object> body = Ball(s, Vec3(-1, 0, 0), false);
        body->GetRaw<Collider>()->team = c.teamB;
        body->Add<RigidBody>().velocity = Vec3(5, 0, 0);
        for (int i = 0; i < 50; ++i) s.Frame(0.02);
        EXPECT_EQ(body->transform.Position().x > 2.0f, !c.touch);
    }
}

TEST(ColliderFilter, ABodyPassesThroughASolidOnAnIgnoredLayer) {
    for (bool ignored : {false, true}) {
        Engine e;
        Ref<Object> wall = Ball(e, Vec3(1, 0, 0), false, 3);
        wall->GetRaw<Collider>()->shape = "box";
        Ref<Object> body = Ball(e, Vec3(-1, 0, 0), false, 0, ignored ? 1 << 3 : 0);
        body->Add<RigidBody>().velocity = Vec3(5, 0, 0);
        for (int i = 0; i < 50; ++i) e.Frame(0.02);
        if (ignored) {
            EXPECT_GT(body->transform.Position().x, 2.0f) << "nothing stopped it";
            EXPECT_EQ(body->GetRaw<Counter>()->collisions, 0);
        } else {
            EXPECT_LE(body->transform.Position().x, 0.01f) << "the wall stopped it";
            EXPECT_EQ(body->GetRaw<Counter>()->collisions, 1);
        }
    }
}

TEST(ColliderFilter, ACloneKeepsItsCollidersSwitchLayersAndTeam) {
    Engine e;
    Ref<Object> t = e.scene().CreateTemplate("t");
    Collider& c = t->Add<Collider>();
    c.enabled = false;
    c.layer = 4;
    c.ignoreLayers = 6;
    c.team = 9;
    Ref<Object> o = e.scene().Clone(t, Vec3(0), Identity());
    const Collider& copy = *o->GetRaw<Collider>();
    EXPECT_FALSE(copy.enabled);
    EXPECT_EQ(copy.layer, 4);
    EXPECT_EQ(copy.ignoreLayers, 6);
    EXPECT_EQ(copy.team, 9);
}

}  // namespace
}  // namespace ca
