#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../match/MatchWorld.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/MatchEvents.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/data/Json.h"
#include "platform/scene/Object.h"

namespace ca {
namespace {

using test::MatchWorld;

std::vector<std::string> Describe(const MatchEvents& m) {
    std::vector<std::string> out;
    for (const MatchEvents::Event& e : m.Events()) {
        std::ostringstream s;
        s << e.event << (e.text.empty() ? "" : " " + e.text) << " @" << e.second;
        out.push_back(s.str());
    }
    return out;
}

TEST(MatchEvents, NotesEveryNoticeAndPanelAsItComesUp) {
    MatchWorld w;
    MatchEvents m;
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / MatchWorld::kFrame + 0.5); ++i) {
            w.Step();
            m.Observe(w.engine);
        }
    };
    m.Observe(w.engine);
    // Calls made between frames are seen after the next one, as a call during that frame
    // would be.
    run(0.98);
    w.Manager().ShowKill();
    run(2);
    w.Manager().ShowKill();
    run(0.5);
    w.Manager().ShowLastKill();  // over the ordinary notice, which is still up
    run(3);
    EXPECT_EQ(Describe(m),
              (std::vector<std::string>{"leaderboard hint @1", "kill notice Kill! @3",
                                        "kill notice Last kill! @3.5", "win panel @5.48"}));
    Json summary = Json::object();
    m.AddTo(summary);
    ASSERT_EQ(summary["events"].size(), 4u);
    EXPECT_EQ(summary["events"][0], Json({{"event", "leaderboard hint"}, {"second", 1.0}}));
    EXPECT_EQ(summary["events"][2]["text"], "Last kill!");

    // A new level starts a fresh record.
    w.Manager().RetryLevel();
    w.Step();
    m.Observe(w.engine);
    EXPECT_TRUE(m.Events().empty());
}

// Calls Lose on the manager once `at` game seconds have passed since its set-up, as the
// player's leader does when its crowd is gone.
struct LoseAt : BehaviourOf<LoseAt> {
    static constexpr const char* kClass = "LoseAt";
    float at = 1;
    double start = -1;
    void FirstUpdate() override { start = GetEngine().clock.GameTime(); }
    void Frame() override {
        if (start < 0 || GetEngine().clock.GameTime() < start + at - 1e-9) return;
        start = -1;
        if (auto m = GetObject().GetScene().FindFirst<GameManager>()) m->Lose();
    }
    void Fields(FieldVisitor& v) override { v.Field("at", at); }
};

class RunnerMatch : public ::testing::Test {
protected:
    // A data folder whose one level is the match world's with a LoseAt beside it.
    void SetUp() override {
        // One folder per test: ctest runs them side by side.
        dir = ::testing::TempDir() + "/runner_match_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir + "/scenes");
        std::ofstream(dir + "/build.json") << R"({"scenes": ["Match"]})";
        std::string scene = test::kMatchScene;
        scene.insert(scene.rfind(']'),
                     R"(, {"name": "Doom", "behaviours": [{"class": "LoseAt"}]})");
        std::ofstream(dir + "/scenes/Match.json") << scene;
    }
    Json Run(uint64_t frames, const std::string& input = "") {
        CommandLine cl;
        cl.headless = true;
        cl.dataDir = dir;
        cl.frames = frames;
        cl.dumpFile = dir + "/dump.json";
        if (!input.empty()) {
            cl.inputFile = dir + "/input.json";
            std::ofstream(cl.inputFile) << input;
        }
        e.classes.Add<LoseAt>();
        EXPECT_EQ(SetUpGame(e, cl), "");
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
        Json j, dump;
        std::string perr, text;
        EXPECT_TRUE(ParseJson(out.str(), j, perr)) << out.str();
        EXPECT_TRUE(ReadTextFile(cl.dumpFile, text));
        EXPECT_TRUE(ParseJson(text, dump, perr)) << perr;
        dumped = dump;
        return j;
    }
    bool DumpShows(const std::string& name) {
        for (const Json& o : dumped["objects"])
            if (o["name"] == name) return o["active"].get<bool>();
        return false;
    }

    std::string dir;
    Engine e;
    Json dumped;
};

TEST_F(RunnerMatch, TheSummaryListsTheLosePanelAndTheDumpShowsItFrozen) {
    Json s = Run(240);
    ASSERT_EQ(s["events"].size(), 1u) << s.dump();
    EXPECT_EQ(s["events"][0]["event"], "lose panel");
    const double second = s["events"][0]["second"].get<double>();
    EXPECT_NEAR(second, 1, 0.05);
    EXPECT_NEAR(second, s["game_seconds"].get<double>(), 0.005)
        << "game time stood still from the loss on";
    EXPECT_EQ(dumped["time_scale"], 0);
    EXPECT_TRUE(DumpShows("LosePanel"));
    EXPECT_FALSE(DumpShows("WinPanel"));
}

TEST_F(RunnerMatch, AScriptedTapOnRetryStartsAFreshMatchAtTimeScaleOne) {
    // The lose panel is up from frame 180 (1 game second, then 2 real ones); its Retry
    // button stands at the centre of the 1280 x 720 virtual screen.
    Json s = Run(200, R"([{"frame": 190, "tap": [640, 360]}])");
    EXPECT_TRUE(s["events"].empty()) << "a fresh match: " << s.dump();
    EXPECT_EQ(dumped["time_scale"], 1);
    EXPECT_FALSE(DumpShows("LosePanel"));
}

TEST_F(RunnerMatch, ATapBesideTheButtonRetriesNothing) {
    Json s = Run(200, R"([{"frame": 190, "tap": [100, 100]}])");
    EXPECT_EQ(s["events"].size(), 1u);
    EXPECT_EQ(dumped["time_scale"], 0);
}

// The arena played by the autopilot to its end, then once more after a tap on the end
// panel's retry control.
class ArenaRun : public ::testing::Test {
protected:
    Json Run(uint64_t frames, const std::string& input = "") {
        Engine e;
        CommandLine cl;
        cl.headless = true;
        cl.scene = "Arena";
        cl.autopilot = true;
        cl.seed = 1;
        cl.frames = frames;
        const std::string dir = ::testing::TempDir() + "/arena_run_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        cl.dumpFile = dir + "/dump.json";
        if (!input.empty()) {
            cl.inputFile = dir + "/input.json";
            std::ofstream(cl.inputFile) << input;
        }
        EXPECT_EQ(SetUpGame(e, cl), "");
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
        Json summary;
        std::string perr, text;
        EXPECT_TRUE(ParseJson(out.str(), summary, perr)) << out.str();
        EXPECT_TRUE(ReadTextFile(cl.dumpFile, text));
        EXPECT_TRUE(ParseJson(text, dump, perr)) << perr;
        return summary;
    }
    bool Shown(const std::string& name) {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return o["active"].get<bool>();
        return false;
    }
    Json dump;
};

TEST_F(ArenaRun, AMatchEndsWithItsPanelFrozenAndARetryStartsAfresh) {
    Json s = Run(60 * 150);  // the seed's match lasts about a minute
    const std::string result = s["result"];
    ASSERT_TRUE(result == "win" || result == "lose") << s.dump();
    EXPECT_EQ(dump["time_scale"], 0);
    ASSERT_FALSE(s["events"].empty());
    const Json& last = s["events"].back();
    EXPECT_EQ(last["event"], result + " panel");
    EXPECT_TRUE(Shown(result == "win" ? "WinPanel" : "LosePanel"));
    EXPECT_FALSE(Shown(result == "win" ? "LosePanel" : "WinPanel"));
    int lastKills = 0;
    for (const Json& ev : s["events"]) lastKills += ev.value("text", "") == "Last kill!";
    EXPECT_EQ(lastKills, result == "win" ? 1 : 0);

    // Both panels' retry controls cover this spot of the 1280 x 720 screen, and the panel
    // is up two seconds after the match stood still. A fresh install's match first waits
    // 180 frames behind the start panel, with game time stopped; the retry does not.
    const uint64_t tap = static_cast<uint64_t>(last["second"].get<double>() * 60) + 180 + 130;
    Json again = Run(tap + 60, R"([{"frame": )" + std::to_string(tap) + R"(, "tap": [640, 265]}])");
    EXPECT_EQ(again["result"], "running");
    EXPECT_TRUE(again["events"].empty());
    EXPECT_EQ(dump["time_scale"], 1);
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_FALSE(Shown("LosePanel"));
}

}  // namespace
}  // namespace ca
