#pragma once
// The leader the player steers. Placeholder so the HUD can find the player's leader; the
// full behaviour replaces this file.
#include "platform/scene/Behaviour.h"

namespace ca {

class PlayerController : public BehaviourOf<PlayerController> {
public:
    static constexpr const char* kClass = "PlayerController";
};

}  // namespace ca
