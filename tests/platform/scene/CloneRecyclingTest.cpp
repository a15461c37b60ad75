// Cloning and destroying reuse the memory of what was destroyed before: no heap allocation
// once warm, and handles to the destroyed still test false when their memory is reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The benchmarks' counter of heap allocations; it replaces the global operator new of the
// whole test program, which this file alone includes.
#include "AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Routine.h"

namespace ca {
namespace {

// A behaviour with what game behaviours carry: handles into its own tree (remapped on
// clone), a short name, a created hook and a routine that outlives the frame it starts in.
struct Keeper : BehaviourOf<Keeper> {
    static constexpr const char* kClass = "Keeper";
    Ref<Object> part;
    Ref<Collider> body;
    std::string label = "keeper";
    int ticks = 0;
    void Created() override { Tick(); }
    void Fields(FieldVisitor& v) override {
        v.Field("part", part);
        v.Field("body", body);
        v.Field("label", label);
    }
    Routine Tick() {
        co_await NextFrame();
        ++ticks;
    }
};

// A stickman-like template: renderer, animator with its arm poses' names, trigger, the
// keeper, and a child with a renderer and a collider of its own.
Ref<Object> MakeTemplate(Scene& s) {
    Ref<Object> root = s.CreateTemplate("Walker");
    Ref<Object> part = s.CreateTemplate("Part", root);
    root->Add<MeshRenderer>().mesh = "stickman";
    root->Add<Animator>().armPoses = {"Pistol", "Ak", "Rocket"};
    auto& trigger = root->Add<Collider>();
    trigger.isTrigger = true;
    auto& keeper = root->Add<Keeper>();
    keeper.part = part;
    keeper.body = root->Get<Collider>();
    part->Add<MeshRenderer>();
    part->Add<Collider>();
    return root;
}

TEST(CloneRecycling, CloneAndDestroyAllocateNothingOnceWarm) {
    Engine e;
    Ref<Object> walker = MakeTemplate(e.scene());
    // Cycles of a few clones at once, destroyed together, as crowds lose and gain members.
    std::vector<Ref<Object>> made;
    made.reserve(8);
    auto cycle = [&](int clones) {
        made.clear();
        for (int i = 0; i < clones; ++i)
            made.push_back(e.scene().Clone(walker, Vec3(float(i), 0, 0), Identity()));
        e.Frame(1.0 / 60);
        e.Frame(1.0 / 60);  // the keepers' routines resume and end
        for (auto& m : made) e.scene().Destroy(m);
        e.Frame(1.0 / 60);
    };
    for (int i = 0; i < 3; ++i) cycle(8);  // warm-up: the pool and every list grow once
    for (int clones : {1, 8, 3, 5}) {
        long before = HeapAllocations();
        cycle(clones);
        EXPECT_EQ(HeapAllocations() - before, 0) << clones << " clones, frames and destroys";
    }
}

TEST(CloneRecycling, HandlesToTheDestroyedTestFalseWhenTheirMemoryIsReused) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> walker = MakeTemplate(s);
    Ref<Object> first = s.Clone(walker, Vec3(0), Identity());
    Ref<Keeper> firstKeeper = first->Get<Keeper>();
    Ref<Object> firstPart = firstKeeper->part;
    ASSERT_TRUE(firstPart);
    EXPECT_NE(firstPart.id, Ref<Object>(walker->transform.Child(0)).id)
        << "the handle into the tree points at the clone's own child";
    const Object* firstMemory = first.Get();
    const Keeper* firstKeeperMemory = firstKeeper.Get();
    s.Destroy(first);
    e.Frame(1.0 / 60);

    Ref<Object> second = s.Clone(walker, Vec3(1, 0, 0), Identity());
    // The newest freed block of a size is the first one handed out again: the second clone
    // lives where the first did, in the same slot, under a new generation.
    ASSERT_EQ(second.Get(), firstMemory);
    EXPECT_EQ(second->Get<Keeper>().Get(), firstKeeperMemory);
    EXPECT_EQ(second.id.index, first.id.index);
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstKeeper);
    EXPECT_FALSE(firstPart);
    EXPECT_TRUE(first == Ref<Object>());
    EXPECT_TRUE(second);
    EXPECT_TRUE(second->Get<Keeper>()->part);
    EXPECT_TRUE(second->Get<Keeper>()->body == second->Get<Collider>());
}

// Created hooks that clone, two deep: each inner clone's hooks run inside the hook that
// made it, and every hook of each outer build still runs, once.
std::vector<std::string> g_created;

struct Note : BehaviourOf<Note> {
    static constexpr const char* kClass = "Note";
    std::string id;
    void Created() override { g_created.push_back(id); }
    void Fields(FieldVisitor& v) override { v.Field("id", id); }
};

struct Cloner : BehaviourOf<Cloner> {
    static constexpr const char* kClass = "Cloner";
    std::string id;
    Ref<Object> inner;
    void Created() override {
        g_created.push_back(id);
        Ref<Object> self = GetObject().Self();
        EXPECT_TRUE(GetObject().GetScene().Clone(inner, Vec3(0), Identity()));
        EXPECT_TRUE(self) << "the outer clone survives its inner clones";
    }
    void Fields(FieldVisitor& v) override {
        v.Field("id", id);
        v.Field("inner", inner);
    }
};

TEST(CloneRecycling, CreatedHooksMayCloneAndEveryOuterBuildStillRunsEachHookOnce) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> leaf = s.CreateTemplate("Leaf");
    leaf->Add<Note>().id = "leaf";
    Ref<Object> middle = s.CreateTemplate("Middle");
    auto& midCloner = middle->Add<Cloner>();
    midCloner.id = "middle";
    midCloner.inner = leaf;
    middle->Add<Note>().id = "middle after";
    Ref<Object> outer = s.CreateTemplate("Outer");
    Ref<Object> outerChild = s.CreateTemplate("OuterChild", outer);
    outer->Add<Note>().id = "outer before";
    auto& cloner = outer->Add<Cloner>();
    cloner.id = "outer";
    cloner.inner = middle;
    outerChild->Add<Note>().id = "outer child";
    g_created.clear();
    Ref<Object> made = s.Clone(outer, Vec3(0), Identity());
    ASSERT_TRUE(made);
    EXPECT_EQ(g_created, (std::vector<std::string>{"outer before", "outer", "middle", "leaf",
                                                   "middle after", "outer child"}));
}

// The physics world's colliders come and go (a pool's bullets, a crowd's members), and a
// step may meet more of them at once than any step before: its grid and its lists of
// touching pairs then already have room, made for every collider the world has registered
// when they last grew.
TEST(CloneRecycling, StepsMeetingMoreCollidersThanEverAllocateNothing) {
    Engine e;
    constexpr int kPairs = 20, kColliders = 300;
    std::vector<Ref<Collider>> colliders;
    for (int i = 0; i < kColliders; ++i) {
        Ref<Object> o = e.scene().Create("ball");
        // The first ones in touching pairs, the rest each alone, far off.
        const float x = i < 2 * kPairs ? 10.0f * float(i / 2) + 0.5f * float(i % 2)
                                       : 1000.0f + 10.0f * float(i);
        o->transform.SetPosition(Vec3(x, 0, 0));
        Collider& c = o->Add<Collider>();
        c.isTrigger = true;
        c.enabled = i < 2;
        colliders.push_back(c.Self<Collider>());
    }
    auto enable = [&](int from, int to, bool on) {
        for (int i = from; i < to; ++i) colliders[size_t(i)]->enabled = on;
    };
    e.Frame(1.0 / 60);
    // Every pair touching, so that the world's table of pairs has grown to them.
    enable(0, 2 * kPairs, true);
    e.Frame(1.0 / 60);
    ASSERT_EQ(e.physics.Counts().touching, uint32_t(kPairs));
    // Then every collider at once, and the pairs gone and back again.
    long before = HeapAllocations();
    enable(2 * kPairs, kColliders, true);
    e.Frame(1.0 / 60);
    enable(0, 2 * kPairs, false);
    e.Frame(1.0 / 60);
    enable(0, 2 * kPairs, true);
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.physics.Counts().begins, uint32_t(kPairs));
    EXPECT_EQ(HeapAllocations() - before, 0) << "steps of " << kColliders << " colliders";
}

}  // namespace
}  // namespace ca
