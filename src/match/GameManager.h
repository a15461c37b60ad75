#pragma once
// Owns the end of a match: the lose and win sequences, kill notices and the retry.
#include "platform/scene/Behaviour.h"

namespace ca {

class GameManager : public BehaviourOf<GameManager> {
public:
    static constexpr const char* kClass = "GameManager";

    // The player's leader has died: game time stops.
    void Lose();
};

}  // namespace ca
