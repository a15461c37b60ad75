/*
 * Builds the procedural meshes and checks their geometry: extent, normals, winding, triangle
 * counts and 16-bit index limits. Unit shapes are checked as built, while the stickman's vertices
 * are first placed by the matrices of a default pose, since each belongs to a body part.
 */
#include <gtest/gtest.h>

#include "platform/animation/StickmanPose.h"
#include "platform/render/ProceduralMesh.h"

namespace ca {
namespace {

TEST(ProceduralMesh, NamesMapToKindsAndUnknownIsABox) {
    EXPECT_EQ(MeshKindOf("sphere"), MeshKind::kSphere);
    EXPECT_EQ(MeshKindOf("ring"), MeshKind::kRing);
    EXPECT_EQ(MeshKindOf("stickman"), MeshKind::kStickman);
    EXPECT_EQ(MeshKindOf("teapot"), MeshKind::kBox);
    EXPECT_EQ(MeshKindOf(""), MeshKind::kBox);
}

// Every unit shape fills the unit box, has unit normals, and every triangle is wound so that
// cross(b - a, c - a) points the way its normals do (the renderer culls by that winding).
TEST(ProceduralMesh, UnitShapesFillTheUnitBoxAndFaceOutwards) {
    // One counter walks every pair of kind and detail: the quotient is the kind and the remainder
    // the detail. Both enums must therefore number their values from 0 without gaps.
    for (int k = 0; k < kMeshKinds * kMeshDetails; ++k) {
        auto kind = static_cast<MeshKind>(k / kMeshDetails);
        auto detail = static_cast<MeshDetail>(k % kMeshDetails);
        if (kind == MeshKind::kStickman) continue;
        if (kind == MeshKind::kSphere && detail == MeshDetail::kLow) continue;  // a disc: below
        MeshData m = BuildMesh(kind, detail);
        ASSERT_FALSE(m.indices.empty()) << k;
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Starts inside out, so the first vertex sets both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f) << k;
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(lo[c], -0.5f - 1e-5f) << k;
            EXPECT_LE(hi[c], 0.5f + 1e-5f) << k;
        }
        // Only x and z must span the full unit; y just has to stay within it.
        EXPECT_NEAR(hi.x - lo.x, 1, 1e-3f) << k;
        EXPECT_NEAR(hi.z - lo.z, 1, 1e-3f) << k;
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
            Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with no area has no facing to compare.
            if (glm::length(face) < 1e-9f) continue;  // the poles of a lathe
            // The three normals are summed because on a curved surface each differs a little from
            // the face's own direction.
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "kind " << k;
    }
}

// The low sphere is a disc of diameter 1 in the xy plane, facing -z (towards the camera once
// the renderer turns it), wound to face that way.
TEST(ProceduralMesh, LowSphereIsADiscFacingMinusZ) {
    MeshData m = BuildMesh(MeshKind::kSphere, MeshDetail::kLow);
    ASSERT_FALSE(m.indices.empty());
    float widest = 0;
    for (const MeshVertex& v : m.vertices) {
        EXPECT_EQ(v.position.z, 0);
        EXPECT_EQ(v.normal, Vec3(0, 0, -1));
        widest = std::max(widest, glm::length(v.position));
    }
    EXPECT_NEAR(widest, 0.5f, 1e-6f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // A negative z means the winding agrees with the normal (0, 0, -1).
        EXPECT_LT(glm::cross(b - a, c - a).z, 0) << i;
    }
}

// Low detail must have less than half the triangles, hence the factor of 2, not merely fewer.
TEST(ProceduralMesh, LowDetailHasFewerTriangles) {
    for (auto kind :
         {MeshKind::kSphere, MeshKind::kCapsule, MeshKind::kCylinder, MeshKind::kStickman})
        EXPECT_LT(BuildMesh(kind, MeshDetail::kLow).indices.size() * 2,
                  BuildMesh(kind).indices.size())
            << int(kind);
}

TEST(ProceduralMesh, StickmanAtRestStandsInsideItsRigBox) {
    for (MeshDetail detail : {MeshDetail::kFull, MeshDetail::kLow}) {
        MeshData m = BuildMesh(MeshKind::kStickman, detail);
        Mat4 parts[kStickmanParts];
        PoseMatrices(StickmanPose{}, parts);
        Vec3 lo(1e9f), hi(-1e9f);
        bool seen[kStickmanParts] = {};
        for (const MeshVertex& v : m.vertices) {
            // The part number is stored as a float; adding 0.5 before truncating rounds it, so
            // 2.9999 still gives 3.
            int part = int(v.part + 0.5f);
            ASSERT_GE(part, 0);
            ASSERT_LT(part, kStickmanParts);
            seen[part] = true;
            // Moves the vertex from its part's space to its place in the standing figure; w = 1
            // lets the translation apply.
            Vec3 p = Vec3(parts[part] * Vec4(v.position, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Each part must own at least one vertex, or a limb would be missing.
        for (bool s : seen) EXPECT_TRUE(s);
        EXPECT_NEAR(lo.y, 0, 1e-3f) << "feet on the ground";
        EXPECT_GT(hi.y, 1.2f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(lo[c], StickmanRigMin()[c] - 1e-4f);
            EXPECT_LE(hi[c], StickmanRigMax()[c] + 1e-4f);
        }
        // Keeps every vertex number within 65535, the largest a 16-bit index can hold.
        EXPECT_LT(m.vertices.size(), 65536u) << "16-bit indices";
    }
}

}  // namespace
}  // namespace ca
