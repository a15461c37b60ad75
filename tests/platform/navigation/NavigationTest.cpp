#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavFloor.h"
#include "platform/navigation/NavObstacle.h"

namespace ca {
namespace {

constexpr double kFrame = 1.0 / 60;

// A flat square floor whose top is at y = 0, and helpers to dress it.
struct Arena {
    Engine e;

    explicit Arena(float side = 20) {
        Ref<Object> floor = e.scene().Create("floor");
        floor->transform.SetPosition(Vec3(0, -0.25f, 0));
        floor->Add<NavFloor>().size = Vec3(side, 0.5f, side);
    }
    Ref<Object> Obstacle(Vec3 at, Vec3 size, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
        Ref<Object> o = e.scene().Create("obstacle");
        o->transform.SetPosition(at);
        o->transform.SetEuler(euler);
        o->transform.SetLocalScale(scale);
        o->Add<NavObstacle>().size = size;
        return o;
    }
    Ref<NavAgent> Agent(Vec3 at, float yaw = 0) {
        Ref<Object> o = e.scene().Create("agent");
        o->transform.SetPosition(at);
        o->transform.SetEuler(Vec3(0, yaw, 0));
        return o->Add<NavAgent>().Self<NavAgent>();
    }
    void Bake() {
        e.navigation.Bake(e.scene());
        ASSERT_TRUE(e.navigation.HasMesh()) << e.navigation.BakeError();
    }
    // Runs frames until the agent has arrived (or the time is up).
    void Walk(Ref<NavAgent> a, double seconds = 20) {
        for (int i = 0; i < int(seconds / kFrame) && !a->Arrived(); ++i) e.Frame(kFrame);
    }
};

Vec3 Pos(Ref<NavAgent> a) {
    return a->GetTransform().Position();
}
float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
float Heading(Ref<NavAgent> a) {
    Vec3 f = a->GetTransform().Forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// How far the point is outside the object's box in its own plan view (negative: inside),
// measured in world units along the box's axes.
float OutsideBox(Ref<Object> box, Vec3 size, Vec3 scale, Vec3 p) {
    Vec3 local = box->transform.InverseTransformPoint(p) * scale;
    Vec3 half = size * scale * 0.5f;
    float dx = std::abs(local.x) - half.x, dz = std::abs(local.z) - half.z;
    if (dx <= 0 && dz <= 0) return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

TEST(Navigation, AgentWalksRoundAnObstacleToItsGoal) {
    struct Case {
        const char* name;
        Vec3 size, euler, scale;
    };
    const Case cases[] = {
        {"square block", {4, 2, 4}, {0, 0, 0}, {1, 1, 1}},
        {"turned wall", {8, 2, 1}, {0, 30, 0}, {1, 1, 1}},
        {"scaled kerb, lower than a step", {2, 0.2f, 2}, {0, 0, 0}, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        Ref<Object> box = arena.Obstacle(Vec3(0, c.size.y * 0.5f, 0), c.size, c.euler, c.scale);
        Ref<NavAgent> a = arena.Agent(Vec3(0.3f, 0, -7));
        arena.Bake();
        const Vec3 goal(-0.2f, 0, 7);
        a->SetDestination(goal);
        float closest = INFINITY, widest = 0;
        for (int i = 0; i < 1200 && !a->Arrived(); ++i) {
            arena.e.Frame(kFrame);
            Vec3 p = Pos(a);
            closest = std::min(closest, OutsideBox(box, c.size, c.scale, p));
            widest = std::max(widest, std::abs(p.x));
            ASSERT_EQ(p.y, 0.0f) << "the agent stays on the floor's surface";
        }
        EXPECT_TRUE(a->Arrived());
        EXPECT_LT(FlatDistance(Pos(a), goal), 0.05f);
        // Its centre keeps a radius off the box, less what the mesh's outline may cut off a
        // corner (up to 1.3 cells of 0.15 m).
        EXPECT_GT(closest, a->radius - 0.2f);
        EXPECT_GT(widest, 1.0f) << "it went round, not through";
    }
}

TEST(Navigation, DisabledAgentStaysPutAndResumesWhenEnabled) {
    Arena arena;
    Ref<NavAgent> a = arena.Agent(Vec3(-5, 0, 0));
    Ref<NavAgent> asleep = arena.Agent(Vec3(5, 0, 0));
    arena.Bake();
    asleep->GetObject().SetActive(false);
    asleep->SetDestination(Vec3(5, 0, 5));
    a->SetEnabled(false);
    a->SetDestination(Vec3(5, 0, -5));
    Vec3 start = Pos(a);
    Quat turn = a->GetTransform().Rotation();
    for (int i = 0; i < 120; ++i) arena.e.Frame(kFrame);
    EXPECT_EQ(Pos(a), start);
    EXPECT_EQ(a->GetTransform().Rotation(), turn);
    EXPECT_EQ(Pos(asleep), Vec3(5, 0, 0)) << "an inactive object's agent does nothing";

    // Stopped mid-walk, it stops dead; enabled again, it carries on to the same goal.
    a->SetEnabled(true);
    for (int i = 0; i < 60; ++i) arena.e.Frame(kFrame);
    Vec3 halfway = Pos(a);
    EXPECT_GT(Distance(halfway, start), 1.0f);
    a->SetEnabled(false);
    for (int i = 0; i < 60; ++i) arena.e.Frame(kFrame);
    EXPECT_EQ(Pos(a), halfway);
    a->SetEnabled(true);
    arena.Walk(a);
    EXPECT_TRUE(a->Arrived());
    EXPECT_LT(FlatDistance(Pos(a), Vec3(5, 0, -5)), 0.05f);

    asleep->GetObject().SetActive(true);
    arena.Walk(asleep);
    EXPECT_LT(FlatDistance(Pos(asleep), Vec3(5, 0, 5)), 0.05f);
}

TEST(Navigation, DestinationOffTheMeshEndsAtItsNearestPoint) {
    // A 10 m floor keeps agents 0.5 m from its edge, so it is walkable to |x|, |z| = 4.5;
    // the block in the middle is walkable from 1 + 0.5 m out.
    struct Case {
        const char* name;
        Vec3 target, expected;
    };
    const Case cases[] = {
        {"beyond the edge", {20, 0, 1}, {4.5f, 0, 1}},
        {"beyond a corner", {9, 0, -9}, {4.5f, 0, -4.5f}},
        {"high above the floor", {-2, 30, 3}, {-2, 0, 3}},
        {"inside the block", {0.2f, 0, 0.9f}, {0.2f, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(10);
        arena.Obstacle(Vec3(0, 1, 0), Vec3(2, 2, 2));
        Ref<NavAgent> a = arena.Agent(Vec3(-3, 0, -3));
        arena.Bake();
        a->SetDestination(c.target);
        arena.Walk(a);
        EXPECT_TRUE(a->Arrived());
        Vec3 nearest;
        ASSERT_TRUE(arena.e.navigation.NearestPoint(c.target, nearest));
        EXPECT_LT(FlatDistance(Pos(a), nearest), 0.05f);
        // The mesh follows its voxels: its edge lies up to two cells (0.15 m) inside the exact
        // one (one for rounding the radius up, one more at a drop) and its corners are cut.
        EXPECT_LT(FlatDistance(Pos(a), c.expected), 0.4f);
        EXPECT_EQ(Pos(a).y, 0.0f);
    }
}

TEST(Navigation, StopsWithinStoppingDistanceWithoutOvershooting) {
    const float distances[] = {0.0f, 0.8f, 2.5f};
    for (float stop : distances) {
        SCOPED_TRACE(stop);
        Arena arena;
        Ref<NavAgent> a = arena.Agent(Vec3(-7, 0, 0));
        a->stoppingDistance = stop;
        a->speed = 6;  // fast enough that braking late would overshoot
        a->acceleration = 10;
        arena.Bake();
        const Vec3 goal(6, 0, 0);
        a->SetDestination(goal);
        float closest = INFINITY;
        for (int i = 0; i < 1200 && !a->Arrived(); ++i) {
            arena.e.Frame(kFrame);
            closest = std::min(closest, FlatDistance(Pos(a), goal));
        }
        ASSERT_TRUE(a->Arrived());
        for (int i = 0; i < 60; ++i) arena.e.Frame(kFrame);
        float end = FlatDistance(Pos(a), goal);
        EXPECT_LE(end, stop + 0.02f);
        EXPECT_GE(closest, stop - 0.05f);
        EXPECT_LT(glm::length(a->Velocity()), 0.05f) << "it stays stopped";
    }
}

TEST(Navigation, KeepsToSpeedAccelerationAndTurningSpeed) {
    Arena arena;
    // Faces away from its goal, so it has to turn all the way round.
    Ref<NavAgent> a = arena.Agent(Vec3(0, 0, -6), 180);
    a->speed = 4;
    a->acceleration = 5;
    a->angularSpeed = 90;
    arena.Bake();
    a->SetDestination(Vec3(0.5f, 0, 6));
    Vec3 last = Pos(a);
    float heading = Heading(a), fastest = 0;
    for (int i = 1; i <= 240; ++i) {
        arena.e.Frame(kFrame);
        float moved = FlatDistance(Pos(a), last) / float(kFrame);
        last = Pos(a);
        fastest = std::max(fastest, moved);
        float t = float(i * kFrame);
        ASSERT_LE(moved, std::min(a->speed, a->acceleration * t) + 0.1f) << "at " << t << " s";
        float turned = std::abs(std::remainder(Heading(a) - heading, 360.0f));
        ASSERT_LE(turned, a->angularSpeed * float(kFrame) + 0.01f) << "at " << t << " s";
        heading = Heading(a);
    }
    EXPECT_GT(fastest, a->speed * 0.95f);
    EXPECT_LT(std::abs(std::remainder(Heading(a), 360.0f)), 5.0f) << "it ends facing its way";
}

TEST(Navigation, SameSceneSameWalks) {
    auto run = [] {
        Arena arena;
        arena.Obstacle(Vec3(0, 1, 0), Vec3(3, 2, 3));
        std::vector<Ref<NavAgent>> agents;
        for (int i = 0; i < 6; ++i) {
            float s = i % 2 ? 1.0f : -1.0f;
            agents.push_back(arena.Agent(Vec3(s * 6, 0, float(i) - 2.5f)));
        }
        arena.Bake();
        for (int i = 0; i < 6; ++i) {
            float s = i % 2 ? 1.0f : -1.0f;
            agents[i]->SetDestination(Vec3(-s * 6, 0, 2.5f - float(i)));
        }
        for (int f = 0; f < 300; ++f) arena.e.Frame(kFrame);
        std::vector<Vec3> out;
        for (auto& a : agents) out.push_back(Pos(a));
        return out;
    };
    std::vector<Vec3> first = run(), second = run();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

TEST(Navigation, AgentsComeAndGoWithTheirObjects) {
    Arena arena;
    Ref<NavAgent> a = arena.Agent(Vec3(-5, 0, 0));
    arena.Bake();
    EXPECT_EQ(arena.e.navigation.AgentCount(), 1u);
    a->SetDestination(Vec3(5, 0, 0));
    for (int i = 0; i < 30; ++i) arena.e.Frame(kFrame);

    // A clone made while the original walks is an agent of its own, with no destination.
    Ref<Object> copy = arena.e.scene().Clone(a.ObjectRef(), Vec3(0, 0, 5), Identity());
    Ref<NavAgent> b = copy->Get<NavAgent>();
    EXPECT_EQ(arena.e.navigation.AgentCount(), 2u);
    EXPECT_FALSE(b->HasDestination());
    for (int i = 0; i < 30; ++i) arena.e.Frame(kFrame);
    EXPECT_EQ(Pos(b), Vec3(0, 0, 5));
    b->SetDestination(Vec3(0, 0, -5));
    arena.Walk(b);
    EXPECT_LT(FlatDistance(Pos(b), Vec3(0, 0, -5)), 0.05f);

    // Moving the object by hand is a teleport; the agent walks on from there.
    a->GetTransform().SetPosition(Vec3(-8, 0, 8));
    arena.e.Frame(kFrame);
    EXPECT_FALSE(a->Arrived());
    arena.Walk(a);
    EXPECT_LT(FlatDistance(Pos(a), Vec3(5, 0, 0)), 0.05f);

    arena.e.scene().Destroy(a.ObjectRef());
    arena.e.Frame(kFrame);
    EXPECT_EQ(arena.e.navigation.AgentCount(), 1u);
}

TEST(Navigation, FrozenTimeHoldsAgents) {
    Arena arena;
    Ref<NavAgent> a = arena.Agent(Vec3(-5, 0, 0));
    arena.Bake();
    a->SetDestination(Vec3(5, 0, 0));
    for (int i = 0; i < 20; ++i) arena.e.Frame(kFrame);
    Vec3 held = Pos(a);
    arena.e.clock.SetTimeScale(0);
    for (int i = 0; i < 60; ++i) arena.e.Frame(kFrame);
    EXPECT_EQ(Pos(a), held);
}

// Floors with no extent across in plan view once crashed the bake inside Recast (found by
// the scene fuzz target: a floor scaled [0, -1, 0]). They now leave the scene without a mesh.
TEST(Navigation, FloorsFlatInPlanViewBakeNoMesh) {
    struct Case {
        const char* name;
        Vec3 size, scale, euler;
    } cases[] = {
        {"zero scale across", Vec3(6, 0.2f, 4), Vec3(0, -1, 0), Vec3(0, 30, 0)},
        {"zero width", Vec3(0, 0.2f, 4), Vec3(1), Vec3(0)},
        {"zero depth", Vec3(4, 0.2f, 0), Vec3(1), Vec3(0)},
        {"thin and stood on its edge", Vec3(4, 0, 4), Vec3(1), Vec3(0, 0, 90)},
        {"a point", Vec3(0), Vec3(1), Vec3(0)},
    };
    for (const Case& c : cases) {
        Engine e;
        Ref<Object> floor = e.scene().Create("floor");
        floor->transform.SetLocalScale(c.scale);
        floor->transform.SetEuler(c.euler);
        floor->Add<NavFloor>().size = c.size;
        Ref<Object> o = e.scene().Create("agent");
        o->transform.SetPosition(Vec3(1, 0, 1));
        Ref<NavAgent> a = o->Add<NavAgent>().Self<NavAgent>();
        e.navigation.Bake(e.scene());
        EXPECT_FALSE(e.navigation.HasMesh()) << c.name;
        EXPECT_FALSE(e.navigation.BakeError().empty()) << c.name;
        a->SetDestination(Vec3(3, 0, 3));
        for (int i = 0; i < 10; ++i) e.Frame(kFrame);
        EXPECT_EQ(Pos(a), Vec3(1, 0, 1)) << c.name;
    }
}

TEST(Navigation, SceneLoadBakesFromData) {
    const std::string path = testing::TempDir() + "/nav_scene.json";
    std::ofstream(path) << R"({"objects": [
        {"name": "ground", "position": [0, -0.5, 0],
         "behaviours": [{"class": "NavFloor", "size": [16, 1, 16]}]},
        {"name": "crate", "position": [0, 1, 0], "rotation": [0, 45, 0],
         "behaviours": [{"class": "NavObstacle", "size": [2, 2, 2]}]},
        {"name": "walker", "position": [0, 0, -5],
         "behaviours": [{"class": "NavAgent", "speed": 5, "radius": 0.4}]}]})";
    Engine e;
    ASSERT_EQ(e.LoadSceneFile(path, "nav"), "");
    ASSERT_TRUE(e.navigation.HasMesh()) << e.navigation.BakeError();
    Ref<NavAgent> a = e.scene().Find("walker")->Get<NavAgent>();
    a->SetDestination(Vec3(0, 0, 5));
    for (int i = 0; i < 600 && !a->Arrived(); ++i) e.Frame(kFrame);
    EXPECT_LT(FlatDistance(Pos(a), Vec3(0, 0, 5)), 0.05f);

    // A scene without floors has no mesh, and its agents stay where they are.
    std::ofstream(path) << R"({"objects": [{"name": "walker", "position": [1, 0, 1],
        "behaviours": [{"class": "NavAgent"}]}]})";
    ASSERT_EQ(e.LoadSceneFile(path, "bare"), "");
    EXPECT_FALSE(e.navigation.HasMesh());
    Ref<NavAgent> b = e.scene().Find("walker")->Get<NavAgent>();
    b->SetDestination(Vec3(5, 0, 5));
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_EQ(Pos(b), Vec3(1, 0, 1));
}

}  // namespace
}  // namespace ca
