/*
 * Runs whole engines in frames of 0.02 s and checks the physics world from outside. Small
 * behaviours either record the entries they are told about or move their object in each physics
 * step, and the helpers build objects from a collider and a recorder. The first tests cover when
 * an entry is told, to whom and in what order; the next ones cover rigid bodies held or pushed by
 * walls. The last compares the world's list of touching pairs with a plain check of every pair, in
 * random scenes that change between frames. Each test builds its own Engine, so no state passes
 * from one to another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace ca {
namespace {

// Writes down every entry its object is told about.
struct Recorder : BehaviourOf<Recorder> {
    // The log is shared between recorders, which makes the order across objects visible, while the
    // vectors belong to one object. A null log is skipped, so a test can leave some objects out of
    // it.
    static constexpr const char* kClass = "Recorder";
    std::vector<std::string>* log = nullptr;
    std::vector<Ref<Object>> triggers;
    std::vector<Ref<Collider>> triggerColliders;
    std::vector<Ref<Object>> collisions;
    std::function<void(const Contact&)> onTrigger;

    void TriggerEntered(const Contact& c) override {
        triggers.push_back(c.otherObject);
        triggerColliders.push_back(c.other);
        if (log) log->push_back(GetObject().name + " < " + c.otherObject->name);
        // The handler runs last, so the entry is already written down when the handler hides or
        // destroys objects.
        if (onTrigger) onTrigger(c);
    }
    void CollisionEntered(const Contact& c) override {
        collisions.push_back(c.otherObject);
        if (log) log->push_back(GetObject().name + " # " + c.otherObject->name);
    }
};

// Moves its object by a fixed amount every physics step, as game code moves kinematic ones.
struct Mover : BehaviourOf<Mover> {
    static constexpr const char* kClass = "Mover";
    Vec3 perStep{0};
    // This sets the position directly and gives no velocity, so at 0.05 per step the object has
    // moved 1 unit after 20 steps, whatever stands in its way.
    void PhysicsStep() override { GetTransform().SetPosition(GetTransform().Position() + perStep); }
};

// Sets its rigid body's velocity every physics step, as the player's leader does.
struct Driver : BehaviourOf<Driver> {
    static constexpr const char* kClass = "Driver";
    Vec3 velocity{0};
    // The velocity is set afresh in every step because a contact takes away the part that points
    // into the wall; set only once, the body would stop pressing. The object must have a
    // RigidBody, as the result of Get is not checked.
    void PhysicsStep() override { GetObject().Get<RigidBody>()->SetVelocity(velocity); }
};

// Sets the fields of all three shapes whichever one is chosen; a box takes its measure from size
// and leaves radius and height unused. Calling it twice on one object gives that object two
// colliders.
Collider& AddShape(Ref<Object> o, const char* shape, bool trigger, float radius = 0.5f,
                   Vec3 size = Vec3(1), float height = 2) {
    Collider& c = o->Add<Collider>();
    c.shape = shape;
    c.isTrigger = trigger;
    c.radius = radius;
    c.size = size;
    c.height = height;
    return c;
}

// The object gets its collider first and its Recorder second. It has no rigid body, so a solid
// made here stands still unless the test adds a RigidBody or a Mover.
Ref<Object> Make(Engine& e, const char* name, Vec3 at, const char* shape, bool trigger,
                 float radius = 0.5f, Vec3 size = Vec3(1)) {
    Ref<Object> o = e.scene().Create(name);
    o->transform.SetPosition(at);
    AddShape(o, shape, trigger, radius, size);
    o->Add<Recorder>();
    return o;
}

// The object must be alive and have a Recorder, since the raw pointer is followed without a check.
Recorder& Rec(Ref<Object> o) {
    return *o->GetRaw<Recorder>();
}

void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(0.02);
}

// ---- Entry rules -----------------------------------------------------------------------

TEST(PhysicsEntries, BothSidesAreToldOnceWithTheOtherColliderAndObject) {
    Engine e;
    Ref<Object> a = Make(e, "a", Vec3(0), "sphere", true);
    // The box reaches from x = 0.1 to 1.1 and the sphere to 0.5, so they overlap from the first
    // step. Only a is a trigger, yet both sides get a trigger entry, and the four further frames
    // must add none.
    Ref<Object> b = Make(e, "b", Vec3(0.6f, 0, 0), "box", false);
    b->tag = "Wall";
    Frames(e, 5);
    ASSERT_EQ(Rec(a).triggers.size(), 1u);
    ASSERT_EQ(Rec(b).triggers.size(), 1u);
    EXPECT_TRUE(Rec(a).triggers[0] == b);
    EXPECT_EQ(Rec(a).triggers[0]->tag.Name(), "Wall");
    EXPECT_TRUE(Rec(a).triggerColliders[0] == b->Get<Collider>());
    EXPECT_TRUE(Rec(b).triggers[0] == a);
    EXPECT_TRUE(Rec(b).triggerColliders[0]->GetObject().Get<Recorder>())
        << "the other object's behaviours are reachable";
    EXPECT_TRUE(Rec(a).collisions.empty() && Rec(b).collisions.empty());
}

struct ObjectPairCase {
    const char* what;
    Vec3 start;         // where the bullet starts
    Vec3 perStep;       // how it moves
    int bulletVolumes;  // colliders on the bullet
};

// Colliders are tested pair by pair, but entries are told per pair of objects. Each case lets
// several collider pairs of the same two objects overlap, together or one after another.
class OncePerObjectPair : public ::testing::TestWithParam<ObjectPairCase> {};

TEST_P(OncePerObjectPair, HoweverManyOfTheirCollidersOverlap) {
    const ObjectPairCase& c = GetParam();
    Engine e;
    // A leader: a solid body and a larger trigger volume.
    Ref<Object> leader = e.scene().Create("leader");
    AddShape(leader, "capsule", false, 0.5f);
    AddShape(leader, "sphere", true, 1.5f);
    leader->Add<Recorder>();
    Ref<Object> bullet = e.scene().Create("bullet");
    bullet->transform.SetPosition(c.start);
    // The radii grow from 0.1 in steps of 0.05, so two volumes on one bullet reach the leader at
    // different steps.
    for (int i = 0; i < c.bulletVolumes; ++i) AddShape(bullet, "sphere", true, 0.1f + 0.05f * i);
    bullet->Add<Recorder>();
    bullet->Add<Mover>().perStep = c.perStep;
    // In 40 steps of 0.1 the bullet goes from x = 3 to -1: it enters the volume, then the body,
    // then leaves the body while still in the volume. At 0.2 per step it ends at -5, out on the
    // far side. Neither path may give a second entry.
    Frames(e, 40);
    EXPECT_EQ(Rec(leader).triggers.size(), 1u) << c.what;
    EXPECT_EQ(Rec(bullet).triggers.size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OncePerObjectPair,
    ::testing::Values(ObjectPairCase{"lands inside both at once", Vec3(0), Vec3(0), 1},
                      ObjectPairCase{"flies through the volume into the body", Vec3(3, 0.5f, 0),
                                     Vec3(-0.1f, 0, 0), 1},
                      ObjectPairCase{"flies right through", Vec3(3, 0.5f, 0), Vec3(-0.2f, 0, 0), 1},
                      ObjectPairCase{"a bullet with two volumes", Vec3(3, 0, 0), Vec3(-0.1f, 0, 0),
                                     2}));

struct FreshCase {
    const char* what;
    std::function<void(Engine&, Ref<Object>)> action;
};

class FreshEntry : public ::testing::TestWithParam<FreshCase> {};

// The first three frames give exactly one entry, which shows that staying inside adds nothing. The
// action then breaks the contact, and the frames after it must bring one more entry to each side.
TEST_P(FreshEntry, AtTheNextStepAfter) {
    Engine e;
    Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 1);
    Ref<Object> man = Make(e, "man", Vec3(0.5f, 0, 0), "capsule", false);
    Frames(e, 3);
    ASSERT_EQ(Rec(zone).triggers.size(), 1u);
    GetParam().action(e, man);
    Frames(e, 3);
    EXPECT_EQ(Rec(zone).triggers.size(), 2u) << GetParam().what;
    EXPECT_EQ(Rec(man).triggers.size(), 2u) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FreshEntry,
                         ::testing::Values(FreshCase{"a teleport away and back",
                                                     [](Engine& e, Ref<Object> o) {
                                                         o->transform.SetPosition(Vec3(50, 0, 0));
                                                         // One step has to run while the man is away, for
                                                         // that step is what ends the pair; moved there and
                                                         // back between steps, he would never have been seen
                                                         // apart.
                                                         Frames(e, 1);
                                                         o->transform.SetPosition(Vec3(0.5f, 0, 0));
                                                     }},
                                           FreshCase{"a step spent inactive",
                                                     [](Engine& e, Ref<Object> o) {
                                                         o->SetActive(false);
                                                         Frames(e, 1);
                                                         o->SetActive(true);
                                                     }},
                                           FreshCase{"hidden and shown between two steps",
                                                     [](Engine&, Ref<Object> o) {
                                                         // No step runs between these two calls, so no step
                                                         // finds the object missing. The entry must come
                                                         // again all the same, which means that being hidden
                                                         // itself ends the contact.
                                                         o->SetActive(false);
                                                         o->SetActive(true);
                                                     }},
                                           FreshCase{"its parent hidden for a step",
                                                     [](Engine& e, Ref<Object> o) {
                                                         Ref<Object> parent =
                                                             e.scene().Create("parent");
                                                         o->transform.SetParent(parent);
                                                         // The man's own switch stays on; he is out only
                                                         // because his parent is, and showing the parent must
                                                         // bring him back as a fresh entry.
                                                         parent->SetActive(false);
                                                         Frames(e, 1);
                                                         parent->SetActive(true);
                                                     }}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PhysicsEntries, ACloneIntoAnOverlapIsToldAtTheNextStep) {
    Engine e;
    Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 1);
    Ref<Object> man = Make(e, "man", Vec3(0.5f, 0, 0), "sphere", false);
    Frames(e, 2);
    Ref<Object> clone = e.scene().Clone(man, Vec3(-0.5f, 0, 0), Identity());
    // The man had already met the zone, so his copy starts with that entry in its vector; left
    // there, the count of 1 below would come out as 2.
    Rec(clone).triggers.clear();  // copied from the original
    Frames(e, 2);
    EXPECT_EQ(Rec(zone).triggers.size(), 2u);
    ASSERT_EQ(Rec(clone).triggers.size(), 1u);
    EXPECT_TRUE(Rec(clone).triggers[0] == zone);
}

TEST(PhysicsEntries, InactiveObjectsTakePartInNothing) {
    Engine e;
    Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 2);
    Ref<Object> hidden = Make(e, "hidden", Vec3(0.5f, 0, 0), "sphere", true);
    hidden->SetActive(false);
    Ref<Object> parent = e.scene().Create("parent");
    parent->SetActive(false);
    Ref<Object> child = Make(e, "child", Vec3(-0.5f, 0, 0), "box", false);
    // The child keeps its own switch on and overlaps the zone, so only the hidden parent keeps it
    // out.
    child->transform.SetParent(parent);
    Ref<Object> body = Make(e, "body", Vec3(0, 0, 0.5f), "sphere", false);
    // At speed 1 an active body would travel 0.2 in the ten frames, enough for the exact
    // comparison of positions below to notice.
    body->Add<RigidBody>().velocity = Vec3(1, 0, 0);
    body->SetActive(false);
    Frames(e, 10);
    EXPECT_TRUE(Rec(zone).triggers.empty());
    EXPECT_TRUE(Rec(hidden).triggers.empty());
    EXPECT_TRUE(Rec(child).triggers.empty());
    EXPECT_EQ(body->transform.Position(), Vec3(0, 0, 0.5f)) << "an inactive body does not move";
    EXPECT_TRUE(e.physics.Touching().empty());

    hidden->SetActive(true);
    Frames(e, 1);
    EXPECT_EQ(Rec(zone).triggers.size(), 1u);
}

TEST(PhysicsEntries, NothingIsEverToldAboutADestroyedObject) {
    Engine e;
    Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 1);
    Ref<Object> man = Make(e, "man", Vec3(5, 0, 0), "sphere", false);
    man->Add<Mover>().perStep = Vec3(-0.25f, 0, 0);
    e.scene().Destroy(man);
    // Without the destruction the man would cross the whole zone, from x = 5 to -5. He is still at
    // least 4.75 away when the first frame ends and removes him, so there is no contact to tell.
    Frames(e, 40);
    EXPECT_FALSE(man);
    EXPECT_TRUE(Rec(zone).triggers.empty());
}

TEST(PhysicsEntries, AHandlerMayHideDestroyAndCloneWithoutHarm) {
    Engine e;
    std::vector<std::string> log;
    Ref<Object> bomb = Make(e, "bomb", Vec3(0), "sphere", true, 2);
    Ref<Object> x = Make(e, "x", Vec3(1, 0, 0), "sphere", false);
    Ref<Object> y = Make(e, "y", Vec3(-1, 0, 0), "sphere", false);
    Ref<Object> z = Make(e, "z", Vec3(0, 0, 1), "sphere", false);
    Ref<Object> crowd = Make(e, "crowd", Vec3(30, 0, 0), "sphere", true);
    // The crowd is left out, so its log stays null and the clones made from it write nothing into
    // the order being checked.
    for (Ref<Object> o : {bomb, x, y, z}) Rec(o).log = &log;
    Rec(bomb).onTrigger = [&](const Contact& c) {
        // Only the entry with x sets this off; without the test, the later entries with z and with
        // the clones would each make 64 more clones.
        if (c.otherObject != x) return;
        y->SetActive(false);   // hidden at once: told nothing more in this step
        e.scene().Destroy(z);  // goes at the end of the frame, so still told in this step
        // Enough clones that the world's own tables move in memory while it delivers.
        for (int i = 0; i < 64; ++i) e.scene().Clone(crowd, Vec3(0.5f, 0, 0), Identity());
    };
    Frames(e, 1);
    // Pairs come in the order in which x, y and z were made. Hiding y at the first entry removes
    // both halves of its pair, while z is merely scheduled to go and still gets both.
    EXPECT_EQ(log, (std::vector<std::string>{"bomb < x", "x < bomb", "bomb < z", "z < bomb"}));
    Frames(e, 1);
    EXPECT_FALSE(z);
    // The clones, inside the bomb, begin to overlap at the step after they were made.
    EXPECT_EQ(Rec(bomb).triggers.size(), 2u + 64u);
    // y missed its entry in the first step because it was hidden before its turn, so the one
    // counted here is its first.
    y->SetActive(true);
    Frames(e, 1);
    EXPECT_EQ(Rec(y).triggers.size(), 1u);
}

// Writes down its slot whenever its object is told about a trigger entry; it may hide its
// object when told.
struct SlotLog : BehaviourOf<SlotLog> {
    static constexpr const char* kClass = "SlotLog";
    std::vector<int>* log = nullptr;
    bool hides = false;
    void TriggerEntered(const Contact&) override {
        // The slot is written before the object may be hidden, so the hider itself appears in the
        // list. The log pointer is not checked and must be set before the first frame.
        log->push_back(Self<SlotLog>().slot);
        if (hides) GetObject().SetActive(false);
    }
};

struct SlotCase {
    std::vector<int> handlers;  // slots of the behaviours with the hook (the collider is 0)
    int hider;                  // the one that hides the object, -1 for none
    std::vector<int> told;
};

TEST(PhysicsEntries, EveryBehaviourWithTheHookIsToldInSlotOrderUntilItsObjectGoes) {
    const SlotCase cases[] = {
        {{1}, -1, {1}},
        {{1, 5, 31}, -1, {1, 5, 31}},
        {{3, 31, 32, 39}, -1, {3, 31, 32, 39}},  // on both sides of the first 32
        {{2, 6, 33, 35}, 6, {2, 6}},
        {{2, 33, 35}, 33, {2, 33}},
    };
    for (const SlotCase& c : cases) {
        Engine e;
        Make(e, "zone", Vec3(0), "sphere", true, 1);
        // This object is built by hand because Make would put a Recorder, which has the hook too,
        // into slot 1, where the cases need to choose the behaviour.
        Ref<Object> man = e.scene().Create("man");
        AddShape(man, "sphere", false);
        std::vector<int> log;
        // With the collider in slot 0, the loop counter equals the slot each behaviour gets. Going
        // up to 40 puts handlers on both sides of slot 32: with handlers 2, 33 and 35 and hider
        // 33, slots 2 and 33 are told and 35 is not.
        for (int slot = 1; slot <= 40; ++slot) {
            if (std::find(c.handlers.begin(), c.handlers.end(), slot) == c.handlers.end()) {
                man->Add<Mover>();  // no entry hook
                continue;
            }
            SlotLog& h = man->Add<SlotLog>();
            h.log = &log;
            h.hides = slot == c.hider;
        }
        Frames(e, 1);
        EXPECT_EQ(log, c.told) << c.handlers.size() << " handlers, hider " << c.hider;
    }
}

TEST(PhysicsEntries, DeliveryOrderIsTheCollidersRegistrationOrderAndRepeats) {
    auto run = [] {
        Engine e;
        std::vector<std::string> log;
        Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 3);
        Rec(zone).log = &log;
        for (int i = 0; i < 6; ++i) {
            // Steps of 1.1 radians on a circle of radius 2 keep the spheres at least 1.5 apart,
            // more than their two radii of 0.5. They therefore touch only the zone, which gives 6
            // pairs and 12 entries.
            float angle = static_cast<float>(i) * 1.1f;
            Ref<Object> o = Make(e, ("m" + std::to_string(i)).c_str(),
                                 Vec3(std::cos(angle), 0, std::sin(angle)) * 2.0f, "sphere", i % 2);
            Rec(o).log = &log;
        }
        Frames(e, 2);
        return log;
    };
    std::vector<std::string> first = run();
    ASSERT_EQ(first.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        std::string m = "m" + std::to_string(i);
        EXPECT_EQ(first[2 * i], "zone < " + m);
        EXPECT_EQ(first[2 * i + 1], m + " < zone");
    }
    // The second run builds a new engine and the same scene, so an order that depended on memory
    // addresses could differ here.
    EXPECT_EQ(run(), first);
}

TEST(PhysicsEntries, FrozenTimeDeliversNothing) {
    Engine e;
    // Time is stopped before the first frame, so the overlap exists for ten frames without a step
    // that could find it. The entry comes as soon as time runs again.
    e.clock.SetTimeScale(0);
    Ref<Object> zone = Make(e, "zone", Vec3(0), "sphere", true, 1);
    Make(e, "man", Vec3(0.5f, 0, 0), "sphere", false);
    Frames(e, 10);
    EXPECT_TRUE(Rec(zone).triggers.empty());
    e.clock.SetTimeScale(1);
    Frames(e, 1);
    EXPECT_EQ(Rec(zone).triggers.size(), 1u);
}

TEST(PhysicsEntries, CollisionsNeedABodyOrAMovingSolidAndComeOncePerContact) {
    Engine e;
    // Two walls that stand touching never report each other.
    Ref<Object> wall = Make(e, "wall", Vec3(3, 0, 0), "box", false, 0.5f, Vec3(0.2f, 3, 8));
    // The wall ends at x = 3.1, just where the post begins, so these two solids touch from the
    // start. Neither has a body or moves, and so neither is told.
    Ref<Object> post = Make(e, "post", Vec3(3.3f, 0, 0), "box", false, 0.5f, Vec3(0.4f, 3, 0.4f));
    // A body runs into the wall and keeps pressing against it.
    Ref<Object> runner = Make(e, "runner", Vec3(0, 0, 0), "capsule", false);
    runner->Add<RigidBody>();
    // At 0.1 per step the runner's front, at x = 0.5, needs about 24 steps to reach the wall at
    // 2.9. It presses on for the remaining frames, which must not count as new collisions.
    runner->Add<Driver>().velocity = Vec3(5, 0, 0);
    // A kinematic block slides into the post.
    Ref<Object> block = Make(e, "block", Vec3(6, 0, 0), "box", false);
    block->Add<Mover>().perStep = Vec3(-0.05f, 0, 0);
    // After 45 steps of 0.05 the block's centre is at 3.75 and its front at 3.25: inside the post,
    // which spans 3.1 to 3.5, but not yet at the wall.
    Frames(e, 45);  // the block is then inside the post, short of the wall
    ASSERT_EQ(Rec(runner).collisions.size(), 1u);
    EXPECT_TRUE(Rec(runner).collisions[0] == wall);
    EXPECT_EQ(Rec(wall).collisions.size(), 1u);
    ASSERT_EQ(Rec(block).collisions.size(), 1u);
    EXPECT_TRUE(Rec(block).collisions[0] == post);
    EXPECT_EQ(Rec(post).collisions.size(), 1u) << "the walls never told each other";
    EXPECT_TRUE(Rec(runner).triggers.empty());
}

// ---- Rigid bodies ----------------------------------------------------------------------

struct WallCase {
    const char* body;  // shape of the body
    float speed;
    float thickness;
};

class StoppedByWall : public ::testing::TestWithParam<WallCase> {};

// The wall is 2000 long so that a body sliding along it cannot get round its end: even at speed
// 200 it covers at most 400 in these 100 steps.
TEST_P(StoppedByWall, NeverPassesThrough) {
    const WallCase& c = GetParam();
    Engine e;
    Ref<Object> wall =
        Make(e, "wall", Vec3(3, 0, 0), "box", false, 0.5f, Vec3(c.thickness, 4, 2000));
    wall->transform.SetLocalEuler(Vec3(0, 20, 0));
    Ref<Object> body = Make(e, "body", Vec3(0), c.body, false, 0.4f, Vec3(0.8f));
    body->Add<RigidBody>();
    body->Add<Driver>().velocity = Vec3(c.speed, 0, 0);
    Collider& wallCollider = *wall->GetRaw<Collider>();
    Collider& bodyCollider = *body->GetRaw<Collider>();
    for (int i = 0; i < 100; ++i) {
        Frames(e, 1);
        // In the wall's own frame its plane lies at x = 0 whatever its yaw, so a negative x means
        // the side the body started on. Checking every step also catches a body that passes
        // through and comes back.
        float side = wall->transform.InverseTransformPoint(body->transform.Position()).x;
        ASSERT_LT(side, 0) << c.body << " got through at step " << i;
        // Being on the right side is not enough, since the body could still be sunk into the wall;
        // a depth of up to 0.001 is allowed for rounding.
        ASSERT_GT(bodyCollider.WorldShape().Separation(wallCollider.WorldShape()), -1e-3f);
    }
    // Pressed against the wall, the part of its velocity into the wall is gone, and it
    // slides along it.
    Vec3 v = body->Get<RigidBody>()->velocity;
    // The driver sets a velocity with no z part, so anything along z can only come from the
    // contact turning the motion along the wall.
    EXPECT_GT(glm::dot(v, Vec3(0, 0, 1)), 0) << "slides along a wall turned by 20 degrees";
    EXPECT_NEAR(bodyCollider.WorldShape().Separation(wallCollider.WorldShape()), 0, 2e-3f);
}

// A step lasts 0.02 s, so speed 40 moves a body 0.8 at once, far more than the wall's 0.05. Speed
// 200 moves it 4, past a wall of no thickness in a single step; looking only at where a step ends
// would miss both.
INSTANTIATE_TEST_SUITE_P(Cases, StoppedByWall,
                         ::testing::Values(WallCase{"capsule", 5, 0.2f},
                                           WallCase{"sphere", 5, 0.02f}, WallCase{"box", 5, 0.2f},
                                           WallCase{"capsule", 40, 0.05f},
                                           WallCase{"sphere", 200, 0.0f}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class PushedByMovingWall : public ::testing::TestWithParam<float> {};

// The wall moves by position alone, so the world has to push the body ahead of it. With 0.9 per
// step, a body resting at the front with its centre at 0.4 would next find the wall's middle at
// 0.7, and pushing it out the shortest way would leave it behind the wall.
TEST_P(PushedByMovingWall, StaysAheadOfIt) {
    float perStep = GetParam();
    Engine e;
    Ref<Object> wall = Make(e, "wall", Vec3(-2, 0, 0), "box", false, 0.5f, Vec3(0.2f, 4, 6));
    wall->Add<Mover>().perStep = Vec3(perStep, 0, 0);
    Ref<Object> body = Make(e, "body", Vec3(0), "capsule", false, 0.5f);
    body->Add<RigidBody>();
    for (int i = 0; i < 60; ++i) {
        Frames(e, 1);
        // The front is half the wall's thickness, 0.1, ahead of its centre, and the body's centre
        // must stay its radius of 0.5 beyond that.
        float wallFront = wall->transform.Position().x + 0.1f;
        ASSERT_GT(body->transform.Position().x, wallFront + 0.5f - 1e-3f) << "step " << i;
    }
    EXPECT_GT(body->transform.Position().x, 0.5f) << "it was pushed";
    EXPECT_EQ(Rec(body).collisions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PushedByMovingWall, ::testing::Values(0.05f, 0.3f, 0.9f));

// ---- Pair sets against brute force ----------------------------------------------------

bool Related(const Object& a, const Object& b) {
    // The walk begins at the parent, so an object does not count as related to itself; the caller
    // checks that case separately. Both directions are needed because either one may be the
    // ancestor, at any depth.
    for (const Object* p = a.transform.ParentObject(); p; p = p->transform.ParentObject())
        if (p == &b) return true;
    for (const Object* p = b.transform.ParentObject(); p; p = p->transform.ParentObject())
        if (p == &a) return true;
    return false;
}

using Key = std::tuple<uint32_t, uint32_t, uint16_t>;
using PairSet = std::vector<std::pair<Key, Key>>;

// The slot tells two colliders on one object apart, and the tuple gives the pairs an order to sort
// by.
Key KeyOf(const Ref<Collider>& c) {
    return {c.id.index, c.id.generation, c.slot};
}

// Puts the smaller key first in each pair and then sorts the pairs, so that only membership
// matters. Duplicates stay in, so a pair that the world lists twice makes the comparison fail.
PairSet Sorted(PairSet s) {
    for (auto& [a, b] : s)
        if (b < a) std::swap(a, b);
    std::sort(s.begin(), s.end());
    return s;
}

PairSet BruteForce(Scene& scene) {
    std::vector<Collider*> all;
    scene.ForEach<Collider>([&](Collider& c) {
        // Active also takes the parents into account, so a collider below a hidden parent is left
        // out.
        if (c.GetObject().Active() && c.enabled) all.push_back(&c);
    });
    PairSet out;
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            Object& a = all[i]->GetObject();
            Object& b = all[j]->GetObject();
            // Colliders of one object, or of an object and its ancestor, never form a pair,
            // however much they overlap.
            if (&a == &b || Related(a, b)) continue;
            bool trigger = all[i]->isTrigger || all[j]->isTrigger;
            // Solids count as touching within a small skin, while a trigger needs real overlap.
            // Solid pairs without any body are listed as well, although no collision is told for
            // them.
            float skin = trigger ? 0 : PhysicsWorld::kContactSkin;
            if (all[i]->WorldShape().Touches(all[j]->WorldShape(), skin))
                out.emplace_back(KeyOf(all[i]->Self<Collider>()), KeyOf(all[j]->Self<Collider>()));
        }
    }
    return Sorted(out);
}

class RandomScenes : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RandomScenes, TouchingPairsEqualBruteForce) {
    Engine e;
    // All random choices come from this one generator, so a failing seed builds the same scene
    // again. Adding or removing a draw anywhere changes everything drawn after it.
    Random r(GetParam());
    const char* shapes[] = {"sphere", "capsule", "box"};
    std::vector<Ref<Object>> objects;
    for (int i = 0; i < 160; ++i) {
        // The first objects stay roots; later ones get a parent about one time in eight, chosen
        // from those already made, so no cycle can arise.
        Ref<Object> parent =
            (i > 10 && r.Range(0, 8) == 0) ? objects[r.Range(0, i)] : Ref<Object>();
        Ref<Object> o = e.scene().Create("o", parent);
        o->transform.SetPosition(
            Vec3(r.Range(0.0f, 12.0f), r.Range(-1.0f, 1.0f), r.Range(0.0f, 12.0f)));
        o->transform.SetLocalEuler(Vec3(0, r.Range(0.0f, 360.0f), 0));
        o->transform.SetLocalScale(Vec3(r.Range(0.5f, 1.5f)));
        int colliders = r.Range(1, 3);
        for (int k = 0; k < colliders; ++k) {
            Collider& c =
                AddShape(o, shapes[r.Range(0, 3)], r.Range(0, 2) == 0, r.Range(0.1f, 0.8f),
                         Vec3(r.Range(0.1f, 2.0f), r.Range(0.1f, 2.0f), r.Range(0.1f, 2.0f)),
                         r.Range(0.5f, 3.0f));
            c.center = Vec3(r.Range(-0.3f, 0.3f), r.Range(-0.3f, 0.3f), r.Range(-0.3f, 0.3f));
        }
        if (r.Range(0, 10) == 0) o->SetActive(false);
        if (r.Range(0, 20) == 0)
            o->Add<RigidBody>().velocity = Vec3(r.Range(-5.0f, 5.0f), 0, r.Range(-5.0f, 5.0f));
        objects.push_back(o);
    }
    // One long wall across the middle, as the arena has.
    Ref<Object> wall = e.scene().Create("wall");
    AddShape(wall, "box", false, 0, Vec3(12, 2, 0.3f));
    wall->transform.SetPosition(Vec3(6, 0, 6));
    // Between steps objects move, hide and show (themselves or their parents), switch a
    // collider off and on, are destroyed in the middle of their contacts and cloned into
    // them: the world's list of what is live must follow every change.
    for (int frame = 0; frame < 12; ++frame) {
        // The size is taken before the loop because clones are appended inside it; they are first
        // changed in the next frame. The reference is copied out of the vector for the same
        // reason, as growing may move its elements.
        const size_t existing = objects.size();
        for (size_t i = 0; i < existing; ++i) {
            Ref<Object> o = objects[i];
            // Destroyed objects keep their place in the vector as empty references, and an object
            // may also be due to go already.
            if (!o || o->IsDestroyScheduled()) continue;
            if (r.Range(0, 40) == 0) {
                e.scene().Destroy(o);
                continue;
            }
            if (r.Range(0, 40) == 0)
                objects.push_back(e.scene().Clone(o, o->transform.Position() + Vec3(0.2f, 0, 0),
                                                  o->transform.Rotation()));
            // Objects with a body are left to the physics, and about two thirds of the others stay
            // put, so that old contacts go on beside new ones.
            if (o->Get<RigidBody>() || r.Range(0, 3) != 0) continue;
            o->transform.SetPosition(o->transform.Position() +
                                     Vec3(r.Range(-0.3f, 0.3f), 0, r.Range(-0.3f, 0.3f)));
            if (r.Range(0, 10) == 0) o->SetActive(!o->ActiveSelf());
            if (r.Range(0, 20) == 0) {
                Collider* c = o->GetRaw<Collider>();
                // An object may have two colliders, and this switches just one, so the other must
                // keep its pairs.
                c->enabled = !c->enabled;
            }
        }
        Frames(e, 1);
        PairSet ours;
        // Both lists are read after the same frame, with nothing moved in between. Objects
        // destroyed in that frame are gone from the scene, so the world must have dropped their
        // pairs too.
        for (auto& [a, b] : e.physics.Touching()) ours.emplace_back(KeyOf(a), KeyOf(b));
        PairSet brute = BruteForce(e.scene());
        // Two empty lists would be equal and prove nothing, so the scene must hold contacts in
        // every frame.
        ASSERT_FALSE(brute.empty());
        ASSERT_EQ(Sorted(ours), brute) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomScenes, ::testing::Values(1, 2, 3, 17, 42, 1234, 99991));

}  // namespace
}  // namespace ca
