#pragma once
// The navigation mesh of the running scene and the agents that walk on it. The engine bakes
// the mesh from the scene's NavFloor and NavObstacle boxes right after a load, and moves the
// agents once a frame, after the frame hooks, by that frame's game time.
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace ca {

class Scene;
class NavAgent;
class Transform;

class Navigation {
public:
    Navigation();
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // How the mesh is baked. The agent radius and height used are those of the largest
    // agent in the scene at bake time; the values here apply when it has none.
    NavMeshBuilder::Settings settings;

    // Bakes the mesh from the scene's active floors and obstacles (after a scene load).
    // Baking again later keeps the agents and puts them on the new mesh.
    void Bake(Scene& scene);
    // Moves every enabled agent by one frame of game time (none when dt is 0).
    void Update(Scene& scene, float dt);
    // Forgets the mesh and every agent (before the scene they belong to goes).
    void Clear();

    bool HasMesh() const { return mesh_ != nullptr; }
    // Why the last bake made no mesh; empty when it made one.
    const std::string& BakeError() const { return error_; }
    // The point of the mesh nearest to `p`; false when there is no mesh.
    bool NearestPoint(Vec3 p, Vec3& out) const;

    // Agents register themselves when created and leave in their destructor.
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    size_t AgentCount() const { return agents_.size(); }

private:
    struct Floor {
        Mat4 toLocal;
        Vec3 half;
    };
    struct CrowdFree {
        void operator()(dtCrowd* c) const;
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const;
    };

    void DropMesh();
    void MakeCrowd(int capacity, float radius);
    void Join(NavAgent& a);
    void Leave(NavAgent& a);
    void Plan(NavAgent& a);
    void Steer(NavAgent& a);
    void Track(NavAgent& a);
    void Place(NavAgent& a, float dt);
    bool Nearest(Vec3 p, unsigned& ref, Vec3& out) const;
    float FloorHeight(Vec3 p) const;

    NavMeshPtr mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<NavAgent*> agents_;  // registered, in creation order
    std::vector<Floor> floors_;
    Vec3 meshLo_{0}, meshHi_{0};
    int crowdCapacity_ = 0;
    int crowdSize_ = 0;
    float crowdRadius_ = 0;
    std::string error_;
};

// How to use it: scene data puts NavFloor boxes under the walkable ground and NavObstacle
// boxes on what blocks the way; NavAgent behaviours then walk on the result. Only what
// stands in the scene at bake time is in the mesh: an obstacle that moves later is not
// avoided where it went (call Bake again if that matters). Agents steer round one another
// with Detour's crowd. Everything runs on the caller's thread and reads no clock, so the
// same scene and the same frames give the same walks.

}  // namespace ca
