/*
 * Picks the first scene from stored settings and campaign data, then has the engine load it.
 */
#include "campaign/StartRouter.h"

#include "campaign/CampaignScenes.h"
#include "campaign/Progress.h"
#include "platform/Engine.h"

namespace ca {

void StartRouter::FirstUpdate() {
    Engine& e = Engine::Get();
    e.LoadScene(FirstScene(e.settings(), CampaignScenes::Data()));
}

std::string StartRouter::FirstScene(const Settings& settings, const Campaign& campaign) {
    // The empty check keeps CurrentLevel from being asked about a campaign without levels.
    if (settings.GetInt(kTutorialDone) == 0 || campaign.levels.empty()) return "Tutorial";
    return Campaign::SceneName(Progress::CurrentLevel(settings, campaign));
}

}  // namespace ca
