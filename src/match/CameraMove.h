#pragma once
// Keeps the camera at the offset from its target that the scene gave it. It moves after
// every frame update, so it sees the target where it stands this frame; it never turns.
#include "platform/scene/Behaviour.h"

namespace ca {

class CameraMove : public BehaviourOf<CameraMove> {
public:
    static constexpr const char* kClass = "CameraMove";

    void FirstUpdate() override;
    void AfterFrame() override;
    void Fields(FieldVisitor& v) override;

private:
    Ref<Object> _target;  // the object the camera follows, usually the player's leader
    Vec3 _offset{0};      // target position minus camera position, fixed at set-up
};

}  // namespace ca
