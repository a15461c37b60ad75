#pragma once
// A stick of dynamite with a fuse. Stand-in until the explosives land: only what the
// tutorial's obstacle demo calls, a fuse lit without a touch that burns in real time.
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Material;

class Dynamite : public BehaviourOf<Dynamite> {
public:
    static constexpr const char* kClass = "Dynamite";
    static constexpr double kFuseTime = 1.5;  // real seconds

    Ref<Object> _explosionTemplate;
    bool _isLit = false;
    float _blinkInterval = 0.25f;
    Ref<Material> normalMaterial;
    Ref<Material> blinkMaterial;

    // Lights the fuse without a touch.
    void Tutorial() { FuseRoutine(); }

    void Fields(FieldVisitor& v) override;

private:
    Routine FuseRoutine();
};

}  // namespace ca
