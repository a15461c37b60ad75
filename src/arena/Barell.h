#pragma once
// An explosive barrel. Stand-in until the explosives land: only what the tutorial's
// obstacle demo calls, an explosion that hurts no one.
#include "platform/scene/Behaviour.h"

namespace ca {

class Barell : public BehaviourOf<Barell> {
public:
    static constexpr const char* kClass = "Barell";
    Ref<Object> _explosionTemplate;  // effect cloned where the barrel stood

    // Explodes in place without hurting anyone.
    void Tutorial();

    void Fields(FieldVisitor& v) override { v.Field("_explosionTemplate", _explosionTemplate); }
};

}  // namespace ca
