#pragma once
// Owns the end of a match: the lose and win sequences, kill notices and the retry.
#include "platform/scene/Behaviour.h"

namespace ca {

class GameManager : public BehaviourOf<GameManager> {
public:
    static constexpr const char* kClass = "GameManager";
    // Set before the first update: the time scale is left as a start panel froze it.
    bool IsTutorial = false;

    // The player's leader has died: game time stops.
    void Lose();
    // A bot leader has died and others remain. (Placeholder until the match flow lands.)
    void ShowKill() {}
    // The last bot leader has died. (Placeholder until the match flow lands.)
    void ShowLastKill() {}

    void Fields(FieldVisitor& v) override { v.Field("IsTutorial", IsTutorial); }
};

}  // namespace ca
