#pragma once
// Moves bodies, resolves solid contacts and delivers trigger and collision entries,
// once per physics step.
//
// A step, in order:
//   1. every collider of an active object reads where its object now stands; a solid
//      collider whose pose changed since the last step, on an object without a rigid body,
//      is a moving solid for this step;
//   2. each rigid body moves by its velocity, in sub-steps, and is pushed out of the solids
//      it overlaps (moving solids sweep from their last pose to their new one meanwhile);
//   3. the broad phase and the exact shape tests find every touching pair of colliders;
//   4. entries for the pairs of OBJECTS that begin to touch go to the behaviours of both,
//      in the colliders' registration order: TriggerEntered when a trigger takes part,
//      CollisionEntered when two solids begin to touch and one is a rigid body or moving.
//
// An object counts once per pair however many colliders it has on either side. An object
// that is deactivated and activated again (even within one frame) starts afresh, so its
// overlaps begin again, as do a clone's. Before every single call the world checks that both
// objects still exist and are active, so a handler may destroy, hide or clone anything.
// An object does not touch its own ancestors or descendants: what a stickman carries is
// part of it. Objects with non-finite positions or sizes take part in nothing, and so do
// disabled colliders; two colliders whose layers one of them ignores neither touch nor push,
// nor do two colliders of one team.
//
// Colliders and rigid bodies register themselves when created and leave when destroyed;
// Clear() (scene load) forgets them all. The step's lists by collider grow with the registry,
// at registration; its grid and its lists of touching pairs, when they must grow, take room
// for every collider the registry has room for. So a step allocates nothing unless the
// registry has grown since its grid last grew, or more pairs touch than ever.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/BroadPhase.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/Shape.h"
#include "platform/scene/Ref.h"

namespace ca {

class Scene;
class Object;
class Collider;
class RigidBody;

class PhysicsWorld {
public:
    // Two solids closer than this touch, so a body resting against a wall keeps touching it
    // rather than flickering in and out of contact from rounding.
    static constexpr float kContactSkin = 0.01f;
    // A rigid body moves at most this fraction of its thinnest solid per sub-step.
    static constexpr float kSubStepFraction = 0.5f;
    static constexpr int kMaxSubSteps = 64;

    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    void Step(Scene& scene, float dt);
    void Clear();

    // Registration, called by Collider and RigidBody themselves.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(RigidBody& b);
    void Remove(RigidBody& b);

    int ColliderCount() const { return colliders_; }
    // What the last step did, for benchmarks: the pairs of colliders that touched, those
    // among them that began to touch, and the entries told about.
    struct StepCounts {
        uint32_t touching = 0;
        uint32_t begins = 0;
        uint32_t delivered = 0;
    };
    const StepCounts& Counts() const { return counts_; }
    // The pairs of colliders that touched in the last step (tests, debugging).
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> Touching() const;

private:
    struct Proxy {
        Collider* collider = nullptr;  // null for a free slot
        Ref<Collider> self;            // a handle to it, for its entries
        int body = -1;
        int nextInBody = -1;
        uint32_t order = 0;  // registration order, for a deterministic delivery order
        bool live = false;   // takes part in this step
        bool known = false;  // `shape` holds where it stood in the last step
        bool trigger = false;
        bool moving = false;
        bool leftOut = false;  // kept out for a shape beyond the world; logged once
        uint32_t layer = 0;    // its collider's layer, as a bit
        uint32_t ignore = 0;   // the layers its collider never touches
        Shape shape;
        Shape previous;
    };
    // Everything one object brings: its colliders and its rigid body.
    struct Body {
        Object* object = nullptr;  // null for a free slot
        RigidBody* rigid = nullptr;
        int firstProxy = -1;
        int members = 0;
        uint32_t token = 0;  // renewed on every activation; object pairs are keyed by it
        uint32_t epoch = 0;
        bool active = false;
    };
    struct Touch {
        int a, b;      // proxies
        uint64_t key;  // the pair of objects, as the pair trackers know it
        bool trigger;
    };
    struct Near {
        Shape shape;
        int proxy;
        int body;
        bool trigger;
        uint32_t layer;
        uint32_t ignore;
    };
    struct Entry {
        int a, b;         // proxies: the representative collider pair
        uint32_t lo, hi;  // their registration orders, lower first
        bool trigger;
        bool deliver;  // a collision is told only if a body or a moving solid takes part
        Ref<Collider> first, second;
    };
    // An entry to be told about, by its place in the delivery order: (lo, hi) in one number.
    struct Delivery {
        uint64_t key;
        uint32_t entry;
    };

    int FindBody(Object& o) const;
    int AddBody(Object& o);
    void Release(int body);
    // Room in the registry for one more collider, and in the step's lists by collider for
    // as many as the registry has room for.
    void MakeProxyRoom();
    void Refresh();
    void MoveBodies(float dt);
    void MoveBody(int body, float dt);
    void Follow(int body);
    void FollowChildren(Object& o);
    void FindTouching();
    void Deliver(Scene& scene);
    // Tells the entry to the first side, then to the second.
    void Tell(Scene& scene, const Entry& e);

    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::vector<Body> bodies_;
    std::vector<int> freeBodies_;
    int colliders_ = 0;
    int rigidBodies_ = 0;
    uint32_t nextOrder_ = 0;
    uint32_t nextToken_ = 0;
    uint32_t clears_ = 0;
    bool stepping_ = false;
    StepCounts counts_;

    // Per-step scratch, kept to avoid allocating. The lists by live proxy are as long as
    // the most proxies seen; their first live_.size() elements are this step's.
    std::vector<int> live_;         // proxies taking part, in slot order
    std::vector<Near> liveNear_;    // per live proxy: what the exact tests need
    std::vector<Aabb> boxes_;       // per live proxy: its box in the grid of touching pairs
    std::vector<uint8_t> groupOf_;  // per live proxy: its group in that grid
    BroadPhase::GroupSet meets_[BroadPhase::kMaxGroups] = {};  // which of the groups meet
    std::vector<int> movers_;  // the active rigid bodies, in index order
    std::vector<int> solids_;
    std::vector<int> liveSolids_;   // the solids among live_, as the bodies' grid holds them
    std::vector<Aabb> solidBoxes_;  // their boxes there
    std::vector<int> candidates_;
    std::vector<Touch> touching_;
    std::vector<Entry> entries_;
    std::vector<Delivery> deliveries_;  // the entries told about, in delivery order
    std::vector<Delivery> sortScratch_;
    BroadPhase grid_;
    PairTracker triggerPairs_;
    PairTracker contactPairs_;
};

}  // namespace ca
