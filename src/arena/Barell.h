#pragma once
// An explosive barrel. The leader that runs into it is blasted at once (up to ten members
// lost) and the barrel is gone, leaving a short-lived explosion where it stood. Crowd
// members, bullets and free stickmen pass it by. Tag it "Barrell" so that closing walls
// clear it out of their way.
#include "platform/scene/Behaviour.h"

namespace ca {

class Barell : public BehaviourOf<Barell> {
public:
    static constexpr const char* kClass = "Barell";
    static constexpr double kEffectLifetime = 2;  // game seconds

    Ref<Object> _explosionTemplate;  // the effect cloned where the barrel stood

    void TriggerEntered(const Contact& contact) override;
    // Explodes without hurting anyone (the tutorial's demonstration).
    void Tutorial();

    void Fields(FieldVisitor& v) override;

private:
    void Explode();
};

}  // namespace ca
