// The tutorial level as the headless runner plays it: data/scenes/Tutorial.json with a
// fresh settings file, the taps and steering of tutorial_run_input.json, 60 frames a
// second, taps offered to the scene's buttons first. The script:
//   frame   30  tap: stage 1 runs; the leader runs into the stickmen, the first wall opens
//   frame  215  tap: stage 2 runs; steer right to the weapon, the second wall opens
//   frame  420  tap: stage 3 runs; steer at the red leader, the crowd fires by itself
//   frame 1510  tap on the screen: stage 4 stays frozen
//   frames 1540 to 1660, every half second, tap on GOT IT: the finish panel once two real
//               seconds of stage 4 have passed
//   frame 1690  tap on PLAY: "Tutorial" is stored and the arena loads
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../crowd/TeamBullet.h"
#include "RouteContacts.h"
#include "TutorialWorld.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#include "arena/Spawner.h"
#include "combat/Bullet.h"
#include "combat/WeaponController.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "platform/data/Json.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIButton.h"
#include "tutorial/Tutorial.h"

namespace ca::test {
namespace {

constexpr int kFightUntil = 1500;  // the red leader is down by then

// Whether the bot leaders fight yet: a tutorial bot with an empty crowd that a player's
// bullet reaches dies and reports the third condition.
bool BotsFight() {
    Engine e;
    Scene& scene = e.scene();
    Ref<Object> bot = scene.Create("Red");
    bot->tag = "Bot";
    bot->Add<BotController>().IsTutorial = true;
    scene.Create("Spawner")->Add<Spawner>().AddBot(bot);
    Ref<Tutorial> tutorial = scene.Create("Tutorial")->Add<Tutorial>().Self<Tutorial>();
    Ref<Object> bullet = scene.Create("Bullet");
    bullet->tag = "Bullet";
    MakeTeamBullet(scene, bullet->Add<Bullet>(), "Player");
    e.Frame(1.0 / 60.0);
    bot->Get<BotController>()->TriggerEntered(Contact{{}, bullet});
    return tutorial->_finalStage;
}

class LevelRun {
public:
    Match m;
    LevelRun(const std::string& settings, bool standIn)
        : m(settings, "Tutorial"), standIn_(standIn) {
        std::string text, error;
        EXPECT_TRUE(
            ReadTextFile(std::string(CA_TEST_DIR) + "/tutorial/tutorial_run_input.json", text));
        EXPECT_TRUE(script_.Parse(text, error)) << error;
        script_.tapFirst = [this](Vec2 at) { return UIButton::TapAt(m.scene(), at); };
    }
    // Runs up to (not including) frame `until`.
    void To(int until) {
        for (; frame_ < until; ++frame_) {
            script_.Apply(frame_, m.engine.input, m.engine.screenWidth, m.engine.screenHeight);
            double before = m.engine.clock.PhysicsTime();
            m.engine.Frame(1.0 / 60.0);
            if (standIn_ && m.engine.clock.PhysicsTime() > before)
                contacts_.Step(m.scene(), static_cast<float>(Clock::kPhysicsStep));
        }
    }
    bool Shown(const char* name) {
        Ref<Object> o = m.Get(name);
        return o && o->ActiveSelf();
    }
    PlayerController& Player() { return *m.scene().FindFirst<PlayerController>(); }
    Tutorial& Script() { return *m.scene().FindFirst<Tutorial>(); }

private:
    bool standIn_;
    InputScript script_;
    RouteContacts contacts_;
    int frame_ = 0;
};

TEST(TutorialLevel, AScriptedRunReachesTheFinishAndGoesOnToTheFirstLevel) {
    const bool standIn = !EngineMovesBodies();
    const bool botsFight = BotsFight();
    SettingsFile file;
    LevelRun run(file.path(), standIn);

    run.To(30);
    EXPECT_EQ(run.m.TimeScale(), 0) << "frozen behind the first panel";
    EXPECT_TRUE(run.Shown("PanelFirstCondition"));
    EXPECT_TRUE(run.Shown("ArrowFirst"));

    // Stage 1: the stickmen ahead join and the first wall opens.
    run.To(210);
    EXPECT_FALSE(run.Shown("PanelFirstCondition"));
    EXPECT_GE(run.Player().ManGo.size(), 1u);
    EXPECT_FALSE(run.Shown("Wall1"));
    EXPECT_FALSE(run.Shown("ArrowFirst"));
    EXPECT_FALSE(run.m.engine.scene().FindFirst<Tutorial>()->IsTutorialNeutral);

    // Stage 2: announced past the first wall.
    EXPECT_TRUE(run.Shown("PanelSecondCondition"));
    EXPECT_TRUE(run.Shown("ArrowSecond"));
    EXPECT_EQ(run.m.TimeScale(), 0);
    run.To(400);
    EXPECT_TRUE(run.Player().Weapon) << "the leader took the weapon";
    EXPECT_FALSE(run.Shown("Wall2"));
    EXPECT_FALSE(run.Shown("ArrowSecond"));

    // Stage 3: announced past the second wall.
    EXPECT_TRUE(run.Shown("PanelThirdCondition"));
    EXPECT_TRUE(run.Shown("ArrowThird"));
    EXPECT_EQ(run.m.TimeScale(), 0);
    EXPECT_FALSE(run.Player().IsTutorial) << "the fight is not a hint";
    run.To(430);
    EXPECT_EQ(run.m.TimeScale(), 1);
    EXPECT_FALSE(run.Shown("PanelThirdCondition"));
    // The red leader goes down in the fight; where the bot leaders cannot fight yet, its
    // death is reported at the end of the fight window, as its own death check will.
    int stageFour = -1;
    for (int f = 430; f < kFightUntil && stageFour < 0; ++f) {
        run.To(f + 1);
        if (run.Script()._finalStage) stageFour = f;
    }
    if (stageFour < 0) {
        ASSERT_FALSE(botsFight) << "the red leader survived the fight";
        run.Script().ThirdConditionDone();
        stageFour = kFightUntil;
    }

    // Stage 4: frozen for good while the obstacles go off.
    EXPECT_TRUE(run.Shown("PanelForthCondition"));
    EXPECT_FALSE(run.Shown("ArrowThird"));
    EXPECT_TRUE(run.Player().IsTutorial);
    run.To(1511);
    EXPECT_EQ(run.m.TimeScale(), 0) << "a tap does not resume stage 4";
    // GOT IT every half second: it shows the finish panel only once two real seconds of
    // stage 4 have passed.
    for (int tap = 1540; tap <= 1660; tap += 30) {
        run.To(tap + 1);
        const bool due = tap - stageFour > 2 * 60;
        EXPECT_EQ(run.Shown("Finish"), due) << "GOT IT at frame " << tap;
        EXPECT_EQ(run.Shown("PanelForthCondition"), !due);
    }
    EXPECT_FALSE(run.m.Get("Barrel")) << "the barrel went off";
    EXPECT_FALSE(run.m.Get("Dynamite")) << "and the dynamite";
    EXPECT_EQ(run.m.TimeScale(), 0);
    EXPECT_EQ(run.m.Stored("Tutorial"), 0);

    // PLAY: the flag is stored and the scene at build index 0 loads.
    run.To(1691);
    EXPECT_EQ(run.m.Stored("Tutorial"), 1);
    EXPECT_EQ(run.m.engine.ActiveSceneName(), run.m.engine.buildList[0]);
    // Build index 0 sends a player who has finished the tutorial on to the level reached.
    run.To(1692);
    EXPECT_EQ(run.m.engine.ActiveSceneName(), "Level1");
}

// The same level through the game's own command line and headless runner.
TEST(TutorialLevel, TheRunnerStartsItByNameFrozenUntilATap) {
    SettingsFile file;
    for (bool tap : {false, true}) {
        Engine e;
        CommandLine cl;
        cl.headless = true;
        cl.scene = "Tutorial";
        cl.settingsFile = file.path();
        cl.frames = 120;
        std::string input = file.path() + ".input.json";
        std::ofstream(input) << (tap ? R"([{"frame": 10, "tap": true}])" : "[]");
        cl.inputFile = input;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(SetUpGame(e, cl), "");
        ::testing::internal::GetCapturedStderr();
        std::ostringstream out, err;
        ASSERT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
        EXPECT_EQ(e.ActiveSceneName(), "Tutorial");
        EXPECT_EQ(e.clock.TimeScale(), tap ? 1 : 0);
        // The first frame's game time counts before the freeze; the tap's own frame was
        // frozen when it began, so 109 frames run after it.
        EXPECT_NEAR(e.clock.GameTime(), tap ? 110.0 / 60 : 1.0 / 60, 1e-9);
    }
}

TEST(TutorialLevel, OnlyNamesOfTheBuildListAreStarted) {
    for (const char* name : {"tutorial", "Tutorial.json", "../scenes/Tutorial", "scenes/Arena"}) {
        Engine e;
        CommandLine cl;
        cl.headless = true;
        cl.scene = name;
        EXPECT_NE(SetUpGame(e, cl), "") << name;
    }
    Engine e;
    e.dataDir = CA_DATA_DIR;
    ASSERT_EQ(e.LoadBuildList(), "");
    EXPECT_NE(std::find(e.buildList.begin(), e.buildList.end(), "Tutorial"), e.buildList.end());
    EXPECT_FALSE(e.LoadScene("../Tutorial"));
    EXPECT_TRUE(e.LoadScene("Tutorial"));
}

TEST(TutorialLevel, ATapOnAButtonGoesToTheButtonAlone) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(
        s.Parse(R"([{"frame": 0, "tap": [10, 10]}, {"frame": 1, "tap": [500, 500]}])", err));
    s.tapFirst = [](Vec2 at) { return at.x < 100; };  // a button in the corner
    Input in;
    s.Apply(0, in, 1000, 1000);
    EXPECT_FALSE(in.PointerPressed());
    in.EndFrame();
    s.Apply(1, in, 1000, 1000);
    EXPECT_TRUE(in.PointerPressed());
}

}  // namespace
}  // namespace ca::test
