#include "app/GameSetup.h"

#include <filesystem>

#include "app/GameClasses.h"
#include "platform/storage/FileSettings.h"

#ifndef CA_DATA_DIR
#define CA_DATA_DIR "data"
#endif

namespace ca {

std::string SetUpGame(Engine& engine, const CommandLine& cl) {
    engine.dataDir = cl.dataDir.empty() ? CA_DATA_DIR : cl.dataDir;
    if (std::string e = engine.LoadBuildList(); !e.empty()) return e;
    // A data folder without a sound bank plays silent; a broken bank is an error.
    const std::string sounds = engine.dataDir + "/sounds.json";
    if (std::filesystem::exists(sounds))
        if (std::string e = engine.audio.LoadBank(sounds); !e.empty()) return e;
    RegisterGameClasses(engine.classes);
    engine.random.Seed(cl.seed);
    // A headless run starts as a fresh install unless it is given a file, so runs repeat.
    if (!cl.settingsFile.empty()) {
        engine.SetSettings(std::make_unique<FileSettings>(cl.settingsFile));
    } else if (!cl.headless) {
        engine.SetSettings(std::make_unique<FileSettings>());
    }
    if (!cl.sceneFile.empty()) return engine.LoadSceneFile(cl.sceneFile, cl.sceneFile);
    std::string name = cl.scene;
    if (name.empty()) {
        if (engine.buildList.empty()) return "the build list names no scene";
        name = engine.buildList[0];
    }
    bool known = false;
    for (auto& n : engine.buildList) known = known || n == name;
    if (!known) return "no scene named '" + name + "' in the build list";
    return engine.LoadSceneNow(name);
}

}  // namespace ca
