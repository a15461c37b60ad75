#pragma once
// The scene at build index 0, where the game starts and where the tutorial's finish leads:
// a player who has not finished the tutorial goes to it, everyone else to the level they
// have reached. It shows nothing; the load happens at the end of its first frame.
#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/storage/Settings.h"

namespace ca {

class Campaign;

class StartRouter : public BehaviourOf<StartRouter> {
public:
    static constexpr const char* kClass = "StartRouter";
    static constexpr const char* kTutorialDone = "Tutorial";  // stored by the tutorial's finish

    void FirstUpdate() override;
    // The scene a player with these stored settings starts in.
    static std::string FirstScene(const Settings& settings, const Campaign& campaign);
};

}  // namespace ca
