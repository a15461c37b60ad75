// Shapes no scene should hold (infinite, NaN, beyond any world) reach the physics world
// through a parent's scale or game code: they take part in nothing, and the rest of the
// world goes on as before.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/BroadPhase.h"
#include "platform/physics/Collider.h"

namespace ca {
namespace {

struct Counter : BehaviourOf<Counter> {
    static constexpr const char* kClass = "Counter";
    int entries = 0;
    void TriggerEntered(const Contact&) override { ++entries; }
    void CollisionEntered(const Contact&) override { ++entries; }
};

TEST(HostileShapes, ShapesBeyondTheWorldTakePartInNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 scale;
        float radius;
        const char* shape = "sphere";
        float height = 2;  // capsule
        Vec3 size{1};      // box
        bool trigger = true;
    } cases[] = {
        {"finite but its box overflows", Vec3(3e38f, 0, 0), Vec3(3e38f, 1, 1), 1},
        {"at infinity", Vec3(inf, 0, 0), Vec3(1), 1},
        {"NaN position", Vec3(nan, 0, nan), Vec3(1), 1},
        {"NaN radius", Vec3(0), Vec3(1), nan},
        {"infinite scale", Vec3(0), Vec3(inf, 1, 1), 1},
        {"beyond any world", Vec3(1e20f, 0, 0), Vec3(1), 1},
        {"a capsule of infinite height", Vec3(0), Vec3(1), 0.5f, "capsule", inf},
        {"a box of infinite depth", Vec3(0), Vec3(1), 0.5f, "box", 2, Vec3(1, 1, inf)},
        {"a box of NaN width", Vec3(0), Vec3(1), 0.5f, "box", 2, Vec3(nan, 1, 1)},
        {"a solid box infinitely high", Vec3(0), Vec3(1), 0.5f, "box", 2, Vec3(1, inf, 1), false},
        {"a solid capsule at NaN", Vec3(nan), Vec3(1), 0.5f, "capsule", 2, Vec3(1), false},
    };
    for (const Case& c : cases) {
        Engine e;
        // A pair that touches, and the hostile shape laid over both of them.
        Ref<Object> a = e.scene().Create("a");
        a->Add<Collider>().isTrigger = true;
        a->Add<Counter>();
        Ref<Object> b = e.scene().Create("b");
        b->Add<Collider>().isTrigger = true;
        b->transform.SetPosition(Vec3(0.5f, 0, 0));
        Ref<Object> bad = e.scene().Create("bad");
        Collider& collider = bad->Add<Collider>();
        collider.isTrigger = c.trigger;
        collider.radius = c.radius;
        collider.shape = c.shape;
        collider.height = c.height;
        collider.size = c.size;
        bad->transform.SetPosition(c.position);
        bad->transform.SetLocalScale(c.scale);
        bad->Add<Counter>();
        for (int i = 0; i < 5; ++i) e.Frame(0.02);
        EXPECT_EQ(a->GetRaw<Counter>()->entries, 1) << c.name << ": the good pair still meets";
        EXPECT_EQ(bad->GetRaw<Counter>()->entries, 0) << c.name;
    }
}

// Box widths spread over more scales than the grid has levels: the last level takes all
// that are left, and every box is still found by its pairs.
TEST(HostileShapes, BroadPhaseStopsAtItsLastLevel) {
    std::vector<Aabb> boxes;
    float width = 0.1f;
    for (int i = 0; i < 40; ++i, width *= 2.5f)
        boxes.push_back({Vec3(0, 0, 0), Vec3(width, 1, width)});
    BroadPhase grid;
    grid.Build(boxes.data(), static_cast<int>(boxes.size()));
    int pairs = 0;
    grid.ForEachPair([&](int, int) { ++pairs; });
    EXPECT_EQ(pairs, 40 * 39 / 2) << "every finite box overlaps every other at the origin";
}

}  // namespace
}  // namespace ca
