#include "platform/render/MeshRenderer.h"

#include "platform/scene/Object.h"

namespace ca {

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    Vec3 h = size * 0.5f;
    Bounds b{Vec3(1e30f), Vec3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = offset + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        Vec3 w = t.TransformPoint(corner);
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("material", material);
}

}  // namespace ca
