#include "app/GameSetup.h"

#include "app/GameClasses.h"
#include "app/GameFiles.h"
#include "platform/storage/FileSettings.h"

namespace ca {

std::string SetUpGame(Engine& engine, const CommandLine& cl) {
    GameFiles files = LocateGameFiles(cl.dataDir);
    if (!files.error.empty()) return files.error;
    engine.dataDir = files.dataDir;
    if (std::string e = engine.LoadBuildList(); !e.empty()) return e;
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
    std::string names;
    for (auto& n : engine.buildList) {
        known = known || n == name;
        names += (names.empty() ? "" : ", ") + n;
    }
    if (!known) return "no scene named '" + name + "'; the scenes are " + names;
    return engine.LoadSceneNow(name);
}

}  // namespace ca
