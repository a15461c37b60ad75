#pragma once
// A level for match-flow tests, loaded from a data folder of its own so that a retry can
// reload it by name: the manager with its four panels (hidden, the lose panel with a
// retry control), and a leaderboard with no leaders and two rank-number panels.
// Frames are 0.02 s, so every frame runs exactly one physics step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameClasses.h"
#include "match/GameManager.h"
#include "match/Leaderboard.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"

namespace ca::test {

inline constexpr const char* kMatchScene = R"({"objects": [
    {"id": "gm", "name": "GameManager", "behaviours": [{"class": "GameManager",
        "_loosePanel": "lose", "_winPanel": "win", "_kill": "kill", "leaderboardTutor": "hint"}]},
    {"name": "Canvas", "id": "canvas", "behaviours": [{"class": "UIElement", "anchor": [0, 0, 0],
        "size": [1280, 720, 0], "pivot": [0, 0, 0]}], "children": [
        {"id": "lose", "name": "LosePanel", "active": false,
         "behaviours": [{"class": "UIElement"}, {"class": "UIImage"}], "children": [
            {"name": "Retry", "behaviours": [{"class": "UIElement", "size": [200, 80, 0]},
                {"class": "UIButton", "target": "gm", "action": "RetryLevel"}]}]},
        {"id": "win", "name": "WinPanel", "active": false, "behaviours": [{"class": "UIElement"}]},
        {"id": "kill", "name": "KillNotice", "active": false, "behaviours": [
            {"class": "UIElement"}, {"class": "UIText", "text": "Kill!"}]},
        {"id": "hint", "name": "LeaderboardHint", "active": false,
         "behaviours": [{"class": "UIElement"}]}]},
    {"name": "Leaderboard", "behaviours": [{"class": "Leaderboard", "counts": [0, 0, 0, 0],
        "NumPans": ["n1", "n2"]}]},
    {"id": "n1", "name": "Num1"},
    {"id": "n2", "name": "Num2"}
]})";

class MatchWorld {
public:
    static constexpr double kFrame = 0.02;
    Engine engine;

    MatchWorld() {
        RegisterGameClasses(engine.classes);
        // One folder per test: ctest runs them side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string dir =
            ::testing::TempDir() + "/match_world_" + test->test_suite_name() + "_" + test->name();
        std::filesystem::create_directories(dir + "/scenes");
        std::ofstream(dir + "/scenes/Match.json") << kMatchScene;
        engine.dataDir = dir;
        engine.buildList = {"Match"};
        // A finished match of another level leaves time frozen; the new level restarts it.
        engine.clock.SetTimeScale(0);
        EXPECT_EQ(engine.LoadSceneNow("Match"), "");
        Step();
    }

    Scene& scene() { return engine.scene(); }
    GameManager& Manager() { return *scene().FindFirst<GameManager>(); }
    Leaderboard& Board() { return *scene().FindFirst<Leaderboard>(); }
    Ref<Object> Panel(const char* name) {
        for (Object* o : scene().Objects())
            if (o->name == name) return o->Self();
        return {};
    }
    bool Shown(const char* name) { return Panel(name)->Active(); }
    std::string KillText() { return Panel("KillNotice")->GetRaw<UIText>()->text; }
    int HintSeen() { return engine.settings().GetInt("LeaderboardTutorial"); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Whole frames for `seconds` of real time.
    void RunReal(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
};

}  // namespace ca::test
