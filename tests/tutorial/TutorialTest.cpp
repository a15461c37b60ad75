// The tutorial script on a small world made in code: the panels, the tap rule in every
// stage, the conditions, the obstacle demo, the finish and the zones along the route.
#include <gtest/gtest.h>

#include "TutorialWorld.h"
#include "arena/Barell.h"
#include "arena/Dynamite.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "platform/ui/UIButton.h"
#include "tutorial/TriggerStadiums.h"
#include "tutorial/Tutorial.h"

namespace ca::test {
namespace {

// Builds a small tutorial world in code, wires it to the script's fields and drives it with taps,
// zone contacts and direct calls. SetUp ends with one frame, so every test begins frozen behind
// the first panel. A tap resumes the game, zone value 0 announces stage 2 and value 1 stage 3, and
// ThirdConditionDone begins stage 4. Tests of stage 4 go there straight from stage 1, as the
// script does not insist on the stages between. Waits are counted in frames of real time, which
// pass even while game time stands still.
class Script : public ::testing::Test {
protected:
    Engine engine;
    // Members are initialised in the order they are declared, and the objects below are created
    // through scene, so engine and scene have to stay above them.
    Scene& scene = engine.scene();
    Ref<Object> panel1 = Hidden("Panel1"), arrow1 = Hidden("Arrow1");
    Ref<Object> panel2 = Hidden("Panel2"), arrow2 = Hidden("Arrow2");
    Ref<Object> panel3 = Hidden("Panel3"), arrow3 = Hidden("Arrow3");
    Ref<Object> panel4 = Hidden("Panel4"), finish = Hidden("Finish");
    Ref<Object> obstacleArrow1 = Hidden("ObstacleArrow1"),
                obstacleArrow2 = Hidden("ObstacleArrow2");
    Ref<Object> wall1 = scene.Create("Wall1"), wall2 = scene.Create("Wall2");
    Ref<Object> blast = scene.CreateTemplate("Blast");
    Ref<Object> barrel = scene.Create("Barrel"), dynamite = scene.Create("Dynamite");
    Ref<Object> playerObject = scene.Create("You");
    Ref<PlayerController> player;
    Ref<Tutorial> tutorial;

    void SetUp() override {
        // The build list is read under dataDir, so the directory is set first. Entry 0 of the list
        // is the scene that FinishTutorial goes to.
        engine.dataDir = CA_DATA_DIR;
        ASSERT_EQ(engine.LoadBuildList(), "");
        RegisterGameClasses(engine.classes);
        playerObject->tag = "Player";
        // On from the outset, so that a test can see it go off by stage 3.
        playerObject->Add<PlayerController>().IsTutorial = true;
        player = playerObject->Get<PlayerController>();
        barrel->Add<Barell>()._explosionTemplate = blast;
        dynamite->Add<Dynamite>()._explosionTemplate = blast;
        scene.Create("GameManager")->Add<GameManager>().IsTutorial = true;
        Tutorial& t = scene.Create("Tutorial")->Add<Tutorial>();
        t._panelFirstCondition = panel1;
        t._arrowFirst = arrow1;
        t._panelSecondCondition = panel2;
        t._arrowSecond = arrow2;
        t._panelThirdCondition = panel3;
        t._arrowThird = arrow3;
        t._panelForthCondition = panel4;
        t._finish = finish;
        t._player = player;
        t._obstacleArrows = {obstacleArrow1, obstacleArrow2};
        t._barell = barrel->Get<Barell>();
        t._dynamite = dynamite->Get<Dynamite>();
        t._wall1 = wall1;
        t._wall2 = wall2;
        tutorial = t.Self<Tutorial>();
        // The script shows its first panel and freezes the game in this frame, so its fields have
        // to be wired before it.
        Frames(1);
    }

    Ref<Object> Hidden(const char* name) {
        Ref<Object> o = scene.Create(name);
        // Everything made here starts inactive, so whatever a test finds shown was turned on by
        // the script.
        o->SetActive(false);
        return o;
    }
    static bool Shown(const Ref<Object>& o) { return o && o->ActiveSelf(); }
    double TimeScale() const { return engine.clock.TimeScale(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    // Adding a half before the cast rounds to the nearest frame: 1.9 s gives 114.5 and so 114
    // frames, even if the product falls a hair short of 114.
    void RealSeconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    void Tap() {
        engine.input.PointerDown(Vec2(640, 360));
        // The frame runs between press and release so that the script meets the press in its
        // update. Each tap therefore also takes a sixtieth of a real second.
        Frames(1);
        engine.input.PointerUp();
    }
    // A route zone that the player's leader walks into.
    void EnterZone(int needToOn, Ref<Object> who = {}) {
        // Every call makes a new zone that has not been triggered yet; a test of re-entry has to
        // keep a zone of its own.
        Ref<Object> zone = scene.Create("Zone");
        zone->Add<TriggerStadiums>();
        TriggerStadiums& z = *zone->Get<TriggerStadiums>();
        z._tutorial = tutorial;
        z._needToOn = needToOn;
        // The contact carries no collider, so the zone can go only by the object. An empty who
        // stands for the player.
        z.TriggerEntered(Contact{{}, who ? who : playerObject});
    }
    // Stage 4 comes with the tutorial bot's death.
    void BeginStageFour() {
        // Lifts the freeze of stage 1 first, so that a freeze seen afterwards is stage 4's own.
        Tap();
        tutorial->ThirdConditionDone();
    }
};

TEST_F(Script, TheLevelStartsFrozenBehindTheFirstPanel) {
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown(panel1));
    EXPECT_TRUE(Shown(arrow1));
    for (auto& o : {panel2, arrow2, panel3, arrow3, panel4, finish, obstacleArrow1})
        EXPECT_FALSE(Shown(o)) << o->name;
    // The first frame's game time was counted before the freeze; nothing runs after it.
    double t = engine.clock.GameTime();
    RealSeconds(1);
    // Compared exactly: even a single frame of game time would fail here.
    EXPECT_EQ(engine.clock.GameTime(), t);
    EXPECT_EQ(engine.clock.PhysicsTime(), 0) << "no physics step ran";
}

// Stages 1 to 3: each panel freezes the game until a tap, which hides whichever condition
// panel is up and leaves the stage's arrow until its condition is met.
TEST_F(Script, ATapResumesEachOfTheFirstThreeStages) {
    struct Stage {
        Ref<Object> panel, arrow;
        int zone;  // the zone that announces it, -1 for the level start
    };
    const Stage stages[] = {{panel1, arrow1, -1}, {panel2, arrow2, 0}, {panel3, arrow3, 1}};
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.panel->name);
        if (s.zone >= 0) EnterZone(s.zone);
        // A frame without a tap shows that the panel and the freeze last beyond the call that set
        // them.
        Frames(1);
        EXPECT_EQ(TimeScale(), 0);
        EXPECT_TRUE(Shown(s.panel));
        EXPECT_TRUE(Shown(s.arrow));
        Tap();
        EXPECT_EQ(TimeScale(), 1);
        EXPECT_FALSE(Shown(panel1) || Shown(panel2) || Shown(panel3));
        EXPECT_TRUE(Shown(s.arrow)) << "until the condition is met";
    }
    EXPECT_FALSE(player->IsTutorial) << "the fight is not a hint";
}

TEST_F(Script, TapsDoNothingFromStageFourOn) {
    BeginStageFour();
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown(panel4));
    EXPECT_TRUE(Shown(obstacleArrow1) && Shown(obstacleArrow2));
    EXPECT_FALSE(Shown(arrow3));
    EXPECT_TRUE(player->IsTutorial);
    Tap();
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown(panel4));
    // ShowFinish does nothing before two real seconds of stage 4 are over, and the last tap would
    // then meet panel 4 again instead of the finish panel.
    RealSeconds(2.1);
    tutorial->ShowFinish();
    Tap();
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown(finish));
}

TEST_F(Script, BeforeStageFourATapUndoesTheLoseFreezeToo) {
    Tap();
    scene.FindFirst<GameManager>()->Lose();
    // Losing and the panels stop the same time scale, which is why the tap below lifts this freeze
    // as well.
    EXPECT_EQ(TimeScale(), 0);
    Tap();
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(Script, MeetingTheFirstTwoConditionsOpensTheWalls) {
    Tap();
    tutorial->FirstConditionDone();
    EXPECT_FALSE(Shown(arrow1));
    EXPECT_FALSE(Shown(wall1));
    EXPECT_TRUE(Shown(wall2));
    EnterZone(0);
    // Lifts the freeze of the stage 2 announcement, so the time scale checked at the end speaks
    // for SecondConditionDone alone.
    Tap();
    tutorial->SecondConditionDone();
    EXPECT_FALSE(Shown(arrow2));
    EXPECT_FALSE(Shown(wall2));
    EXPECT_EQ(TimeScale(), 1) << "meeting a condition does not freeze";
}

TEST_F(Script, TheObstaclesGoOffWhileTheGameStaysFrozen) {
    BeginStageFour();
    const double frozenAt = engine.clock.GameTime();
    RealSeconds(0.4);
    EXPECT_TRUE(barrel);
    // Now 0.6 s into stage 4, past the barrel's half second. The 1.6 s that follow make 2.2 s, by
    // when the dynamite is gone too.
    RealSeconds(0.2);
    EXPECT_FALSE(barrel) << "the barrel explodes half a real second in";
    EXPECT_TRUE(dynamite) << "the dynamite's fuse burns";
    RealSeconds(1.6);
    EXPECT_FALSE(dynamite);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(engine.clock.GameTime(), frozenAt) << "no one is hurt while time stands";
}

TEST_F(Script, ShowFinishActsOnlyAfterTwoRealSecondsOfStageFour) {
    tutorial->ShowFinish();
    EXPECT_FALSE(Shown(finish)) << "before stage 4";
    BeginStageFour();
    // 114 frames, just short of two seconds; the 12 frames added below make 2.1 s, so the two
    // calls fall on either side of the limit.
    RealSeconds(1.9);
    tutorial->ShowFinish();
    EXPECT_FALSE(Shown(finish));
    // A refused call must leave the stage 4 panel up, or the player would face a frozen game with
    // no panel.
    EXPECT_TRUE(Shown(panel4));
    RealSeconds(0.2);
    EXPECT_TRUE(tutorial->_canFinish);
    tutorial->ShowFinish();
    EXPECT_TRUE(Shown(finish));
    EXPECT_FALSE(Shown(panel4));
    EXPECT_EQ(TimeScale(), 0);
}

TEST_F(Script, FinishTutorialStoresTheFlagAndLoadsTheFirstScene) {
    for (bool stageFour : {false, true}) {
        SCOPED_TRACE(stageFour ? "stage 4" : "stage 1");
        // Each pass loads another scene, so it gets an engine of its own and the fixture's world
        // stays as it is.
        Engine e;
        e.dataDir = CA_DATA_DIR;
        ASSERT_EQ(e.LoadBuildList(), "");
        RegisterGameClasses(e.classes);
        // None of the script's references are set, so finishing has to work without panels, walls
        // or obstacles, in stage 4 as well.
        Tutorial& t = e.scene().Create("Tutorial")->Add<Tutorial>();
        e.Frame(1.0 / 60.0);
        if (stageFour) t.ThirdConditionDone();
        t.FinishTutorial();
        EXPECT_EQ(e.settings().GetInt("Tutorial"), 1);
        // The flag can be read at once, but the new scene is looked for a frame later. The old
        // level is gone by then, so t must not be used after this line.
        e.Frame(1.0 / 60.0);
        EXPECT_EQ(e.ActiveSceneName(), e.buildList[0]);
        EXPECT_FALSE(e.scene().FindFirst<Tutorial>()) << "the level is gone";
    }
}

TEST_F(Script, ControlsReachTheScriptByActionName) {
    Ref<Object> button = scene.Create("FinishButton");
    UIButton& b = button->Add<UIButton>();
    b.target = tutorial;
    b.action = "ShowFinish";
    BeginStageFour();
    RealSeconds(2.1);
    // Press returns whether the target knew the action, so a misspelt name shows up as false.
    EXPECT_TRUE(b.Press());
    EXPECT_TRUE(Shown(finish));
    b.action = "FinishTutorial";
    EXPECT_TRUE(b.Press());
    EXPECT_EQ(engine.settings().GetInt("Tutorial"), 1);
    // The beginning of a real action name is not enough; the whole name has to match.
    b.action = "Finish";
    EXPECT_FALSE(b.Press()) << "no such action";
}

TEST_F(Script, ZonesAnnounceOnceAndOnlyForThePlayer) {
    Tap();
    Ref<Object> bot = scene.Create("Bot");
    bot->tag = "Bot";
    bot->Add<BotController>();
    Ref<Object> zone = scene.Create("Zone");
    TriggerStadiums& z = zone->Add<TriggerStadiums>();
    z._tutorial = tutorial;
    z._needToOn = 0;
    // The bot goes first to show that a refused entry does not use up the zone: _triggered stays
    // false, and the player can still set it off.
    z.TriggerEntered(Contact{{}, bot});
    EXPECT_FALSE(z._triggered);
    EXPECT_FALSE(Shown(panel2));
    z.TriggerEntered(Contact{{}, playerObject});
    EXPECT_TRUE(z._triggered);
    EXPECT_TRUE(Shown(panel2));
    // Hides the panel and resumes the game, so a second announcement would be visible in both
    // checks below.
    Tap();
    z.TriggerEntered(Contact{{}, playerObject});
    EXPECT_FALSE(Shown(panel2)) << "re-entering does nothing";
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(Script, AZoneOfAnyOtherValueDoesNothing) {
    // The time scale has to be 1 beforehand, or a freeze caused by a zone could not be told from
    // that of stage 1.
    Tap();
    // The values lie on both sides of the two that announce a stage, 0 and 1.
    for (int value : {-1, 2, 7}) {
        EnterZone(value);
        EXPECT_EQ(TimeScale(), 1) << value;
        EXPECT_FALSE(Shown(panel2) || Shown(panel3)) << value;
    }
}

}  // namespace
}  // namespace ca::test
