#pragma once
// The blast volume of a dynamite's explosion: every leader whose collider enters it while
// it lasts is blasted, once per entry. The dynamite's fuse has already timed its end.
#include "platform/scene/Behaviour.h"

namespace ca {

class DynamiteExplosion : public BehaviourOf<DynamiteExplosion> {
public:
    static constexpr const char* kClass = "DynamiteExplosion";

    void TriggerEntered(const Contact& contact) override;
};

}  // namespace ca
