#include "match/GameManager.h"

#include "platform/Engine.h"

namespace ca {

void GameManager::Lose() {
    Engine::Get().clock.SetTimeScale(0);
}

}  // namespace ca
