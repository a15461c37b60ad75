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
    // object's Animator). Unit shapes fill the box `size`; the stickman is drawn at its rig
    // size (about 1.3 tall) times size.y on every axis, so it keeps its rig's proportions.
    std::string mesh = "box";
    Vec3 size{1};  // the mesh's extents before the object's scale
    // Stretches the drawing only, not the size the game reads: a look, no part of the
    // scene's data or the game's state (a closing wall draws its ends back with it).
    Vec3 drawScale{1};
    Vec3 offset{0};  // the mesh's centre in the object's local space (stickman: its feet)
    Ref<Material> material;
    bool castShadow = true;  // a soft blob on the ground below it (never for planes, rings)

    Ref<Material> GetMaterial() const { return material; }
    void SetMaterial(Ref<Material> m) { material = m; }
    // The box in the object's local space around what is drawn.
    Bounds LocalBounds() const;
    // The world-space box around what is drawn.
    Bounds WorldBounds() const;
    // The mesh placed in world space: object matrix, then offset, then size.
    Mat4 MeshMatrix() const;
    // The scale from the mesh's own units: `size`, or size.y on every axis for a stickman.
    Vec3 MeshScale() const;

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
