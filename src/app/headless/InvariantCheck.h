#pragma once
// Checks the promises that the crowds, the spawner and the bullet pool make about the
// running scene. The soak runs it after every physics step and counts what breaks:
// - every member in a leader's ManGo stands in exactly one column, the one its ColumnNum
//   names, has IsParented set and names that leader as its owner; columns 1 and 2 start
//   with their anchor; every member follows the entry in front of it, which has it as its
//   TargetFollowing; a member outside every crowd is gone by the next frame;
// - the spawner's free list holds only free stickmen that still exist, each once;
// - every bullet of a pool is idle (inactive, a child of the pool, and where the pool's
//   search for an idle bullet will find it) or in flight with a destination that still
//   exists (at a physics step);
// - every object of the scene is in its slot once, and the scene holds no more than a
//   match can make; every active one stands within the world, finite, with a unit
//   rotation and a finite scale;
// - every collider of the scene is registered with the physics world once, and the world
//   holds no others.
// The headless runner runs it after every physics step and again after the end of each
// frame, once the frame's destroys are done.
// A dereferenced handle to a destroyed object is caught by the handle's own assertion,
// which the sanitizer build keeps.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace ca {

class CrowdLeader;

class InvariantCheck {
public:
    static constexpr size_t kMaxReports = 20;  // kept in full; later ones are only counted
    // Far more objects than four full crowds, their weapons, bullets and effects: a scene
    // that grows past it is leaking.
    static constexpr size_t kMaxObjects = 50000;

    // Checks the scene as it stands, and its colliders' registration with `physics` when
    // given; `frame` dates the reports. Returns the breaks found.
    int Run(const Scene& scene, uint64_t frame, const PhysicsWorld* physics = nullptr);
    // The same after the end of a frame. A bullet whose destination went in the frame's
    // destroys is still in flight then: it notices at its next physics step.
    int RunAfterFrame(const Scene& scene, uint64_t frame, const PhysicsWorld* physics);

    uint64_t Runs() const { return runs_; }
    uint64_t Breaks() const { return breaks_; }
    // The first kMaxReports breaks, each "frame F: what broke".
    const std::vector<std::string>& Reports() const { return reports_; }

private:
    void CheckCrowd(const CrowdLeader& leader);
    void CheckStrayMembers(const Scene& scene);
    void CheckSpawners(const Scene& scene);
    void CheckBullets(const Scene& scene);
    void CheckObjects(const Scene& scene);
    void CheckColliders(const Scene& scene, const PhysicsWorld& physics);
    void Break(const std::string& what);

    const Scene* scene_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t runs_ = 0;
    uint64_t breaks_ = 0;
    int found_ = 0;
    bool afterFrame_ = false;
    std::vector<std::string> reports_;
    // Every member of a living crowd found by this run, with its leader.
    std::unordered_map<uint64_t, const CrowdLeader*> members_;
    // Members outside their living leader's ManGo, by object id, with the frame they were
    // first seen in: a member that left is destroyed at the end of that frame.
    std::unordered_map<uint64_t, uint64_t> strays_;
    std::unordered_map<uint64_t, uint64_t> straysNow_;
    std::unordered_set<uint64_t> seen_;  // scratch for duplicate tests
};

}  // namespace ca
