#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ProceduralMesh.h"
#include "platform/scene/Object.h"

namespace ca {

Vec3 MeshRenderer::MeshScale() const {
    // A stickman keeps its rig's proportions at any size: scaled by its height on every axis.
    if (MeshKindOf(mesh) == MeshKind::kStickman) return Vec3(size.y) * drawScale;
    return size * drawScale;
}

Bounds MeshRenderer::LocalBounds() const {
    if (MeshKindOf(mesh) == MeshKind::kStickman)
        return Bounds{offset + StickmanRigMin() * MeshScale(),
                      offset + StickmanRigMax() * MeshScale()};
    Vec3 h = glm::abs(MeshScale()) * 0.5f;
    return Bounds{offset - h, offset + h};
}

Bounds MeshRenderer::WorldBounds() const {
    const Mat4& m = GetTransform().WorldMatrix();
    Bounds local = LocalBounds();
    // The box around the eight transformed corners, done the fast way: the centre moves,
    // and each half extent is the sum of the absolute matrix columns it is built from.
    Vec3 c = Vec3(m * Vec4(local.Center(), 1));
    Vec3 e = local.Extents();
    Vec3 r = glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z;
    return Bounds{c - r, c + r};
}

Mat4 MeshRenderer::MeshMatrix() const {
    Mat4 m = glm::translate(GetTransform().WorldMatrix(), offset);
    return glm::scale(m, MeshScale());
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("material", material);
    v.Field("castShadow", castShadow);
}

}  // namespace ca
