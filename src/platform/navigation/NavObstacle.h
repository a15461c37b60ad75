#pragma once
// Marks a solid block that the navigation mesh leaves out, widened by the agents' radius:
// a box of `size` centred on its object, scaled and rotated by the object's transform.
// Only its pose at bake time counts; moving it later does not change the mesh.
#include "platform/scene/Behaviour.h"

namespace ca {

class NavObstacle : public BehaviourOf<NavObstacle> {
public:
    static constexpr const char* kClass = "NavObstacle";
    Vec3 size{1};  // full extents, in the object's local space

    void Fields(FieldVisitor& v) override { v.Field("size", size); }
};

}  // namespace ca
