#pragma once
// Marks walkable ground for the navigation mesh: a box of `size` centred on its object,
// scaled and rotated by the object's transform. Its upward faces become the mesh.
#include "platform/scene/Behaviour.h"

namespace ca {

class NavFloor : public BehaviourOf<NavFloor> {
public:
    static constexpr const char* kClass = "NavFloor";
    Vec3 size{1};  // full extents, in the object's local space

    void Fields(FieldVisitor& v) override { v.Field("size", size); }
};

}  // namespace ca
