#pragma once
// Pins its object's local position to where it stood at set-up, undoing every frame what
// physics or animation moved; the object still goes wherever its parent goes.
#include "platform/scene/Behaviour.h"

namespace ca {

class PosController : public BehaviourOf<PosController> {
public:
    static constexpr const char* kClass = "PosController";

    void FirstUpdate() override;
    void Frame() override;
    void Fields(FieldVisitor& v) override;

private:
    Vec3 _startPos{0};  // local position at set-up
};

}  // namespace ca
