#pragma once
// Geometry of every mesh kind a MeshRenderer can name, built on the CPU once and shared by
// all instances: unit shapes that the renderer's size stretches, and the stickman rig.
//
// Unit shapes fill the box [-0.5, 0.5]^3 (the plane and the ring lie flat in it at y = 0).
// The capsule's caps are a quarter of its height each, so a size of (1, 2, 1) gives round
// caps of radius 0.5. The stickman's parts are each built in their own space (origin at the
// part's pivot, see PoseMatrices) and every vertex carries its part's index, so the vertex
// shader places and bends each part by the instance's pose; at rest the figure stands on
// the origin, about 1.3 tall.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace ca {

enum class MeshKind : uint8_t {
    kBox = 0,
    kSphere,
    kCapsule,
    kCylinder,
    kRing,
    kPlane,
    kStickman,
    kCount
};
constexpr int kMeshKinds = static_cast<int>(MeshKind::kCount);

// The kind a renderer's `mesh` string names; unknown names draw as a box.
MeshKind MeshKindOf(std::string_view name);

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float part;  // stickman rig part, 0 elsewhere
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

// Two levels of detail: full for things that stand large on the screen, low for the many
// that are small (a crowd seen from the game's camera), at a third of the triangles. The
// low sphere is a flat disc in the xy plane facing -z, which the renderer turns to face
// the camera (RenderList marks it so): a ball on the screen in 8 triangles.
enum class MeshDetail : uint8_t { kFull = 0, kLow = 1 };
constexpr int kMeshDetails = 2;

// The shared geometry of one kind.
MeshData BuildMesh(MeshKind kind, MeshDetail detail = MeshDetail::kFull);

// The rest-pose box around the stickman rig, in rig space.
Vec3 StickmanRigMin();
Vec3 StickmanRigMax();

}  // namespace ca
