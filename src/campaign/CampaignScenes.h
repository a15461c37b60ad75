#pragma once
// Makes the campaign's level scenes ("Level1", "Level2", ...) from data/campaign.json and
// the arena's templates, so that a level is a handful of numbers in one file rather than
// a scene file of its own; and keeps the campaign for the screens that show it.
#include <string>

#include "campaign/Campaign.h"
#include "platform/Engine.h"
#include "platform/data/Json.h"

namespace ca {

class CampaignScenes final : public Engine::SceneMaker {
public:
    // Reads the campaign from the engine's data folder and makes the engine ask this maker
    // for level scenes. Returns the campaign file's message, or empty. A data folder without
    // a campaign file has no levels.
    static std::string Install(Engine& engine);
    // The installed campaign (empty before Install).
    static const Campaign& Data();

    // The scene of one level, as the scene loader reads it.
    static Json LevelScene(const LevelSpec& level, const Campaign& campaign);

    bool Makes(std::string_view name) const override;
    std::string Make(std::string_view name, std::string& text, std::string& file) override;
};

}  // namespace ca
