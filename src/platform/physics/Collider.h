#pragma once
// A collision volume on a scene object: a sphere, an upright capsule or a box, either a
// trigger (reports overlaps, never pushes) or solid. An object may carry several.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class Collider : public BehaviourOf<Collider> {
public:
    static constexpr const char* kClass = "Collider";
    std::string shape = "sphere";  // "sphere", "capsule" (vertical) or "box"
    bool isTrigger = false;
    Vec3 center{0};       // in the object's local space
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule, end to end
    Vec3 size{1};         // box, full extents

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
