/*
 * Owns the running scene and drives it: Frame advances the clock, runs physics steps, hooks,
 * navigation and routines in a fixed order, then carries out a requested scene load. LoadScene
 * only records a request, while LoadSceneNow gets the text from the scene maker or a file and has
 * LoadSceneText swap the scene. LoadBuildList and the immediate loads return an empty string on
 * success and an error message otherwise.
 */
#include "platform/Engine.h"

#include "platform/data/Json.h"
#include "platform/data/SceneLoader.h"

namespace ca {

Engine::Engine()
    : scene_(std::make_unique<Scene>(this)), settings_(std::make_unique<MemorySettings>()) {
    audio.UseSettings(settings_.get());
    haptics.UseSettings(settings_.get());
    scene_->MakeCurrent();
    routines.MakeCurrent();
    RegisterEngineClasses(classes);
}

// The scene is destroyed here, ahead of the engine's remaining members, and only after routines,
// navigation and physics have been cleared.
Engine::~Engine() {
    routines.Clear();
    navigation.Clear();
    physics.Clear();
    scene_.reset();
}

std::string Engine::LoadBuildList() {
    std::string path = dataDir + "/build.json", text, error;
    if (!ReadTextFile(path, text, error)) return error;
    Json doc;
    if (!ParseJson(text, doc, error)) return path + ": " + error;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return path + ": $.scenes: expected a list of scene names";
    // Collected aside, so a bad entry leaves the current buildList untouched.
    std::vector<std::string> names;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& n = doc["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty())
            return path + ": $.scenes[" + std::to_string(i) + "]: expected a scene name";
        names.push_back(n.get<std::string>());
    }
    buildList = std::move(names);
    return {};
}

bool Engine::KnowsScene(std::string_view name) const {
    if (sceneMaker_ && sceneMaker_->Makes(name)) return true;
    for (auto& n : buildList)
        if (n == name) return true;
    return false;
}

// True means the name is known and the load is pending, not done; a later accepted call in the
// same frame replaces the request.
bool Engine::LoadScene(std::string_view name) {
    if (!KnowsScene(name)) return false;
    pendingLoad_ = std::string(name);
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) return false;
    pendingLoad_ = buildList[buildIndex];
    return true;
}

std::string Engine::LoadSceneNow(std::string_view name) {
    if (sceneMaker_ && sceneMaker_->Makes(name)) {
        std::string text, file;
        if (std::string e = sceneMaker_->Make(name, text, file); !e.empty()) return e;
        return LoadSceneText(text, file, name);
    }
    return LoadSceneFile(dataDir + "/scenes/" + std::string(name) + ".json", name);
}

std::string Engine::LoadSceneFile(const std::string& path, std::string_view name) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return error;
    return LoadSceneText(text, path, name);
}

std::string Engine::LoadSceneText(const std::string& text, const std::string& file,
                                  std::string_view name) {
    // The new scene is built beside the running one, so a broken file leaves it as it was.
    SceneLoader loader(classes, dataDir);
    auto fresh = std::make_unique<Scene>(this);
    fresh->MakeCurrent();
    fresh->BeginBuild();
    std::string error = loader.LoadText(text, file, *fresh);
    if (!error.empty()) {
        fresh.reset();
        // The failed scene had been made current for the build, so the running one must take that
        // place back.
        scene_->MakeCurrent();
        return error;
    }
    // Only a scene that loaded gets this far; what the old one left in these systems goes before
    // the old scene itself.
    routines.Clear();
    navigation.Clear();
    physics.Clear();
    hitFlashes.Clear();
    audio.SceneChanged();
    scene_.reset();
    scene_ = std::move(fresh);
    scene_->MakeCurrent();
    activeScene_ = std::string(name);
    scene_->SetGameTime(clock.GameTime());
    scene_->EndBuild();  // created hooks run once the whole scene is wired
    if (scene_->Overflowed()) {
        // Its created hooks cloned without end: what they made is no scene to play.
        routines.Clear();
        physics.Clear();
        scene_ = std::make_unique<Scene>(this);
        scene_->MakeCurrent();
        return file + ": its objects, as they were created, made more than " +
               std::to_string(Scene::kMaxObjects) + " objects (templates whose clones clone)";
    }
    navigation.Bake(*scene_);
    return {};
}

void Engine::Frame(double realDelta) {
    int steps = clock.BeginFrame(realDelta);
    scene_->SetGameTime(clock.GameTime());
    for (int i = 0; i < steps; ++i) {
        scene_->RunFirstUpdates();
        scene_->RunHook(kHookPhysicsStep);
        physics.Step(*scene_, static_cast<float>(Clock::kPhysicsStep));
        clock.AdvancePhysics();
        if (onPhysicsStep) onPhysicsStep();
    }
    // Run again for objects the last physics step made, and for frames with no step at all.
    scene_->RunFirstUpdates();
    scene_->RunHook(kHookFrame);
    navigation.Update(*scene_, static_cast<float>(clock.GameDelta()));
    routines.ResumeDue();
    // Runs after navigation and resumed routines, so a camera following in AfterFrame sees where
    // they left its target.
    scene_->RunHook(kHookAfterFrame);
    audio.Update(*scene_, clock.RealDelta(), clock.TimeScale());
    if (onRender) onRender();
    scene_->EndFrame(clock.GameTime());
    input.EndFrame();
    if (pendingLoad_) {
        // Taken out before the load, so a request made by the new scene's created hooks stays
        // pending for the next frame.
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        LoadSceneNow(name);
    }
}

}  // namespace ca
