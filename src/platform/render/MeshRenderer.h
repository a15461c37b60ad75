#pragma once
// Draws its object with a procedural mesh and a swappable material.
#include <string>

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class MeshRenderer : public BehaviourOf<MeshRenderer> {
public:
    static constexpr const char* kClass = "MeshRenderer";
    // "box", "sphere", "capsule", "cylinder", "ring", "plane" or "stickman" (posed by the
    // object's Animator).
    std::string mesh = "box";
    Vec3 size{1};    // the mesh's extents before the object's scale
    Vec3 offset{0};  // the mesh's centre in the object's local space
    Ref<Material> material;

    Ref<Material> GetMaterial() const { return material; }
    void SetMaterial(Ref<Material> m) { material = m; }
    // The world-space box around what is drawn.
    Bounds WorldBounds() const;

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
