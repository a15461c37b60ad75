#pragma once
// Clears the way for a moving wall: an inner wall it runs into (tagged "Wall" under any
// name but "Wall", which the arena's own walls carry) and a barrel it meets are hidden.
// They stay in the scene, inactive.
#include "platform/scene/Behaviour.h"

namespace ca {

class WallDestroy : public BehaviourOf<WallDestroy> {
public:
    static constexpr const char* kClass = "WallDestroy";

    void CollisionEntered(const Contact& contact) override;
    void TriggerEntered(const Contact& contact) override;
};

}  // namespace ca
