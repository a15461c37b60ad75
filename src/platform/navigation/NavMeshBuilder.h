#pragma once
// Bakes a Detour navigation mesh with Recast from boxes of walkable floor and solid
// obstacles. Navigation calls it when a scene loads; it knows nothing of scenes itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class dtNavMesh;

namespace ca {

// A box of full extents `size`, centred on the origin of `world`.
struct NavBox {
    Mat4 world{1};
    Vec3 size{1};
};

struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshFree>;

class NavMeshBuilder {
public:
    struct Settings {
        float cellSize = 0.15f;    // horizontal voxel edge; the mesh follows walls to about this
        float cellHeight = 0.1f;   // vertical voxel edge
        float agentRadius = 0.5f;  // the mesh keeps this far from walls and obstacles
        float agentHeight = 2.0f;  // floor under anything lower than this is left out
        float maxClimb = 0.4f;     // steps up to this high are walked over
        float maxSlope = 45.0f;    // degrees; steeper floor faces are not walkable
    };

    // The mesh, or null with the reason in `error` (no floor, nothing left walkable).
    // A floor too large for the voxel grid is baked with coarser cells rather than failing.
    static NavMeshPtr Build(const std::vector<NavBox>& floors, const std::vector<NavBox>& obstacles,
                            const Settings& settings, std::string& error);
};

// How to use it: collect the boxes, call Build, hand the mesh to a dtNavMeshQuery or a
// dtCrowd. Obstacles are cut out of the floor whatever their height (even a kerb lower
// than maxClimb), and the cut is widened by agentRadius, so an agent's centre kept on the
// mesh keeps its whole body off the obstacle. The mesh is a single tile: fine for arenas
// of a few hundred metres, not for open worlds.

}  // namespace ca
