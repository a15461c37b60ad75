#pragma once
// Holds its object's world rotation to what it was at set-up, even while the parent turns
// (a label or effect that must not spin with the stickman it rides on).
#include "platform/scene/Behaviour.h"

namespace ca {

class SaveRotation : public BehaviourOf<SaveRotation> {
public:
    static constexpr const char* kClass = "SaveRotation";

    void FirstUpdate() override;
    void Frame() override;
    void Fields(FieldVisitor& v) override;

private:
    Quat _startRotation = Identity();  // world rotation at set-up
};

}  // namespace ca
