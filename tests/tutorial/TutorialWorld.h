#pragma once
// Helpers for the tutorial tests: a scene file loaded as a match, with the stored
// settings in a file of its own that outlives the match, so the next match (a new engine,
// as after a restart) reads what this one stored.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameClasses.h"
#include "campaign/CampaignScenes.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Object.h"
#include "platform/storage/FileSettings.h"

namespace ca::test {

// A settings file in a folder of its own, removed with it.
class SettingsFile {
public:
    SettingsFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tutorial-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        path_ = dir_ + "/settings.txt";
    }
    ~SettingsFile() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

// The object of that name, shown or hidden (Scene::Find sees only shown ones).
inline Ref<Object> Named(const Scene& scene, std::string_view name) {
    for (Object* o : scene.Objects())
        if (o->name == name) return o->Self();
    return {};
}

// What a collider of `o` entering a trigger tells the trigger's behaviours.
inline Contact ContactWith(Ref<Object> o) {
    return Contact{o->Get<Collider>(), o};
}

// One match: an engine with the game's classes, the real data folder and stored settings
// read from `settingsPath`, running the scene file (a name of the build list or a path).
class Match {
public:
    Engine engine;
    std::string error;
    std::string log;  // what the game wrote to its debug log while the scene was created

    Match(const std::string& settingsPath, const std::string& scene) {
        engine.dataDir = CA_DATA_DIR;
        EXPECT_EQ(engine.LoadBuildList(), "");
        RegisterGameClasses(engine.classes);
        EXPECT_EQ(CampaignScenes::Install(engine), "");
        engine.random.Seed(1);
        engine.SetSettings(std::make_unique<FileSettings>(settingsPath));
        ::testing::internal::CaptureStderr();
        if (scene.find('/') == std::string::npos) {
            error = engine.LoadSceneNow(scene);
        } else {
            error = engine.LoadSceneFile(scene, "Test");
        }
        log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "");
    }

    Scene& scene() { return engine.scene(); }
    Ref<Object> Get(std::string_view name) { return Named(engine.scene(), name); }
    int Stored(std::string_view key) { return engine.settings().GetInt(key); }
    double TimeScale() const { return engine.clock.TimeScale(); }

    // Frames of 1/60 s of real time, as the front ends and the headless runner run them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    void RealSeconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // A tap on the screen (not on a button) in the next frame.
    void Tap() {
        engine.input.PointerDown(Vec2(engine.screenWidth * 0.5f, engine.screenHeight * 0.5f));
        Frames(1);
        engine.input.PointerUp();
    }
};

inline std::string HintArenaPath() {
    return std::string(CA_TEST_DIR) + "/tutorial/HintArena.json";
}

}  // namespace ca::test
