#pragma once
// The engine: one running scene and every facility the game reaches, and the frame that
// drives them. One frame, in order:
//   1. game dt = real dt (at most 0.1 s) x time scale;
//   2. fixed physics steps of 0.02 game s while the accumulator allows: first updates due,
//      every physics-step hook in creation order, then the physics world;
//   3. first updates still due, then every frame hook, then navigation agents;
//   4. timed routines that are due;
//   5. after-frame hooks (camera, markers);
//   6. sound: the mixer renders what its output takes; then render (a front end's
//      callback; none headless);
//   7. end of frame: destroys that are due, then a scene load if one was asked for.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/data/ClassRegistry.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/render/HitFlashes.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Settings.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

namespace ca {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // There is no global engine: behaviours reach their own through their scene, as
    // GetEngine() (each scene is handed the engine that runs it); the engine's facilities
    // are handed the scene they serve, and the front ends use the engine they own.

    // The running scene; a load replaces it whole at the end of a frame.
    Scene& scene() { return *scene_; }
    Clock clock;
    Scheduler routines{clock};
    Random random;
    Input input;
    PhysicsWorld physics;
    Navigation navigation;
    ClassRegistry classes;
    // Where things were just hit: drawn for a moment, no part of the scene or its state.
    HitFlashes hitFlashes;
    Audio audio;
    Haptics haptics;
    // The screen in pixels: the window's size, or a fixed virtual screen when headless.
    int screenWidth = 1280;
    int screenHeight = 720;

    Settings& settings() { return *settings_; }
    void SetSettings(std::unique_ptr<Settings> s) {
        settings_ = std::move(s);
        audio.UseSettings(settings_.get());
        haptics.UseSettings(settings_.get());
    }

    // Scenes: the build list gives each scene name an index; data files live under
    // dataDir/scenes/NAME.json and dataDir/templates/NAME.json.
    std::string dataDir = "data";
    std::vector<std::string> buildList;
    // Reads dataDir/build.json, {"scenes": ["Arena", ...]}. Returns a message on failure.
    std::string LoadBuildList();
    // Asks for a load at the end of this frame. False for a name not in the build list.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    // Loads at once (start-up, tests). Returns the loader's message, empty on success;
    // on failure the running scene stays.
    std::string LoadSceneNow(std::string_view name);
    std::string LoadSceneFile(const std::string& path, std::string_view name);
    // The same for scene text already in memory; `file` names it in messages.
    std::string LoadSceneText(const std::string& text, const std::string& file,
                              std::string_view name);
    const std::string& ActiveSceneName() const { return activeScene_; }

    // Scenes a game makes from its own data rather than reading one file each (a campaign's
    // levels). Asked first at every load by name; names it does not make are read from
    // dataDir/scenes as usual.
    class SceneMaker {
    public:
        virtual ~SceneMaker() = default;
        virtual bool Makes(std::string_view name) const = 0;
        // The scene's text and the name it gives in messages; returns a message on failure.
        virtual std::string Make(std::string_view name, std::string& text, std::string& file) = 0;
    };
    void SetSceneMaker(std::unique_ptr<SceneMaker> maker) { sceneMaker_ = std::move(maker); }
    // Whether a load by this name can be asked for: the build list's and the maker's.
    bool KnowsScene(std::string_view name) const;

    // Runs one frame of `realDelta` seconds of real time.
    void Frame(double realDelta);
    std::function<void()> onRender;
    // Called after every physics step, once the physics world has moved the bodies and
    // delivered its events: where a soak checks the game's promises.
    std::function<void()> onPhysicsStep;

private:
    std::unique_ptr<Scene> scene_;
    std::string activeScene_;
    std::optional<std::string> pendingLoad_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SceneMaker> sceneMaker_;
};

}  // namespace ca
