#include "app/GameSetup.h"

#include "app/GameClasses.h"
#include "app/GameFiles.h"
#include "campaign/CampaignScenes.h"
#include "campaign/StartRouter.h"
#include "platform/storage/FileSettings.h"

namespace ca {

std::string SetUpGame(Engine& engine, const CommandLine& cl) {
    GameFiles files = LocateGameFiles(cl.dataDir);
    if (!files.error.empty()) return files.error;
    engine.dataDir = files.dataDir;
    if (std::string e = engine.LoadBuildList(); !e.empty()) return e;
    RegisterGameClasses(engine.classes);
    if (std::string e = CampaignScenes::Install(engine); !e.empty()) return e;
    engine.random.Seed(cl.seed);
    // A headless run starts as a fresh install unless it is given a file, so runs repeat.
    if (!cl.settingsFile.empty()) {
        engine.SetSettings(std::make_unique<FileSettings>(cl.settingsFile));
    } else if (!cl.headless) {
        engine.SetSettings(std::make_unique<FileSettings>());
    }
    if (!cl.sceneFile.empty()) return engine.LoadSceneFile(cl.sceneFile, cl.sceneFile);
    std::string name = cl.scene;
    if (cl.level > 0) {
        const size_t levels = CampaignScenes::Data().levels.size();
        if (static_cast<size_t>(cl.level) > levels)
            return "no campaign level " + std::to_string(cl.level) + ": the campaign has levels 1 to " +
                   std::to_string(levels);
        name = Campaign::SceneName(cl.level);
    }
    // The game starts where the scene at build index 0 would send the player: the tutorial
    // on a fresh install, the level reached otherwise. Starting there at once records the
    // real scene of a run.
    if (name.empty() && !CampaignScenes::Data().levels.empty())
        name = StartRouter::FirstScene(engine.settings(), CampaignScenes::Data());
    if (name.empty()) {
        if (engine.buildList.empty()) return "the build list names no scene";
        name = engine.buildList[0];
    }
    if (!engine.KnowsScene(name)) {
        std::string names;
        for (auto& n : engine.buildList) names += (names.empty() ? "" : ", ") + n;
        return "no scene named '" + name + "'; the scenes are " + names +
               " (and the campaign's levels, by --level)";
    }
    return engine.LoadSceneNow(name);
}

}  // namespace ca
