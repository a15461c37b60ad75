/*
 * Plays out the end of a match and the kill notices on the manager, checking what is shown at
 * which moment and whether time runs. The two endings wait on different clocks: losing freezes
 * game time at once and counts real seconds, while winning counts game seconds and freezes only
 * when its panel appears. Many tests therefore stop just short of a deadline, check, and then step
 * over it. The last two go through a scene reload and look everything up again afterwards.
 */
#include <gtest/gtest.h>

#include "MatchWorld.h"
#include "platform/ui/UIButton.h"

namespace ca {
namespace {

using test::MatchWorld;

struct GameManagerTest : ::testing::Test, MatchWorld {
    double GameTime() { return engine.clock.GameTime(); }
    double TimeScale() { return engine.clock.TimeScale(); }
};

TEST_F(GameManagerTest, ALevelStartsAtTimeScaleOneUnlessItIsTheFrozenFirstRun) {
    EXPECT_EQ(TimeScale(), 1) << "the world loaded its level at time scale 0";

    // A level whose manager is told it is the first run keeps the start panel's freeze.
    engine.clock.SetTimeScale(0);
    Ref<Object> o = scene().Create("SecondManager");
    // The flag is set before Step runs the manager's set-up; without it the time scale would go
    // back to 1.
    o->Add<GameManager>().IsTutorial = true;
    Step();
    EXPECT_EQ(TimeScale(), 0);
}

TEST_F(GameManagerTest, LoseFreezesAtOnceAndShowsThePanelAfterTwoRealSeconds) {
    Step(10);
    // Taken after ten frames, so the comparison at the end is with a clock that has really run.
    const double diedAt = GameTime();
    Manager().Lose();
    EXPECT_EQ(TimeScale(), 0);
    RunReal(1.96);
    EXPECT_FALSE(Shown("LosePanel"));
    RunReal(0.04);
    EXPECT_TRUE(Shown("LosePanel"));
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_DOUBLE_EQ(GameTime(), diedAt) << "game time stood still all along";
}

TEST_F(GameManagerTest, TheLastKillShowsItsNoticeAndTheWinPanelTwoGameSecondsLater) {
    Manager().ShowLastKill();
    EXPECT_TRUE(Shown("KillNotice"));
    EXPECT_EQ(KillText(), "Last kill!");
    RunReal(1.98);
    EXPECT_FALSE(Shown("WinPanel"));
    // The match goes on during the wait, which is what lets the player still die in the next test.
    EXPECT_EQ(TimeScale(), 1);
    RunReal(0.02);
    EXPECT_TRUE(Shown("WinPanel"));
    EXPECT_EQ(TimeScale(), 0) << "no hits or deaths after the win";
    EXPECT_TRUE(Shown("KillNotice")) << "the win sequence leaves the notice up";
    EXPECT_FALSE(Shown("LosePanel"));
}

TEST_F(GameManagerTest, ThePlayerDyingDuringTheWinWaitGetsOnlyTheLosePanel) {
    Manager().ShowLastKill();
    RunReal(1);
    // One of the win's two game seconds is still to go here, and with time frozen it stays that
    // way however long the real wait.
    Manager().Lose();
    RunReal(2);
    EXPECT_TRUE(Shown("LosePanel"));
    RunReal(10);
    EXPECT_FALSE(Shown("WinPanel")) << "frozen game time never ends the win wait";
    EXPECT_EQ(TimeScale(), 0);
}

TEST_F(GameManagerTest, TheFirstKillEverShowsTheLeaderboardHintThenTheOrdinaryNotice) {
    ASSERT_EQ(HintSeen(), 0);
    Manager().ShowKill();
    EXPECT_TRUE(Shown("LeaderboardHint"));
    EXPECT_FALSE(Shown("KillNotice"));
    RunReal(0.98);
    EXPECT_TRUE(Shown("LeaderboardHint"));
    RunReal(0.02);
    EXPECT_FALSE(Shown("LeaderboardHint"));
    // The hint goes on record when its second ends, not when it appears; the next test depends on
    // that.
    EXPECT_EQ(HintSeen(), 1);

    Manager().ShowKill();
    EXPECT_TRUE(Shown("KillNotice"));
    EXPECT_FALSE(Shown("LeaderboardHint"));
    EXPECT_EQ(KillText(), "Kill!") << "the scene's own notice";
    RunReal(1);
    EXPECT_FALSE(Shown("KillNotice"));
}

TEST_F(GameManagerTest, AHintHiddenBeforeItsSecondIsUpComesAgainAtTheNextKill) {
    Manager().ShowKill();
    Panel("Canvas")->SetActive(false);  // a parent hidden meanwhile
    RunReal(1);
    Panel("Canvas")->SetActive(true);
    EXPECT_EQ(HintSeen(), 0);
    EXPECT_TRUE(Shown("LeaderboardHint")) << "it was not active in the scene, so it stays";
    // Hidden by hand, so that if it shows again below, only the new kill can have done it.
    Panel("LeaderboardHint")->SetActive(false);
    Manager().ShowKill();
    EXPECT_TRUE(Shown("LeaderboardHint"));
    EXPECT_FALSE(Shown("KillNotice"));
}

TEST_F(GameManagerTest, AKillNoticeStillPendingCutsTheNextNoticesShort) {
    // Marks the hint as seen, so the kills here bring up the ordinary notice.
    engine.settings().SetInt("LeaderboardTutorial", 1);
    Manager().ShowKill();
    RunReal(0.5);
    Manager().ShowKill();
    RunReal(0.5);
    EXPECT_FALSE(Shown("KillNotice")) << "the first routine hides the second notice";

    // A pending notice also takes down "Last kill!", but the win panel still follows.
    Manager().ShowKill();
    RunReal(0.5);
    // Counted from the first kill, this call comes at 1.5 s. The third kill's routine hides the
    // notice at 2.0 s, and the win panel follows at 3.5 s.
    Manager().ShowLastKill();
    RunReal(0.5);
    EXPECT_FALSE(Shown("KillNotice"));
    EXPECT_EQ(KillText(), "Last kill!");
    RunReal(1.5);
    EXPECT_TRUE(Shown("WinPanel"));
}

TEST_F(GameManagerTest, EveryKillNoticeAsksTheLeaderboardToTidyUp) {
    // The hint is not on record yet, so this also shows that kills which bring up the hint
    // schedule a tidy-up. Each call takes one rank number.
    Manager().ShowKill();
    Manager().ShowKill();
    EXPECT_EQ(Board().NumPans.size(), 2u);
    RunReal(2.1);
    EXPECT_TRUE(Board().NumPans.empty());
    EXPECT_FALSE(Panel("Num1"));
    EXPECT_FALSE(Panel("Num2"));
}

TEST_F(GameManagerTest, RetryFromTheLosePanelGivesAFreshMatchAtTimeScaleOne) {
    Manager().Lose();
    RunReal(2);
    ASSERT_TRUE(Shown("LosePanel"));
    // The address is kept only to tell the scenes apart; after the reload, objects have to be
    // looked up in the new scene.
    const Scene* before = &scene();

    Ref<UIButton> retry = Panel("Retry")->Get<UIButton>();
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->Press());
    Step();  // the load happens at the end of this frame
    EXPECT_NE(&scene(), before);
    EXPECT_EQ(engine.ActiveSceneName(), "Match");
    EXPECT_FALSE(Shown("LosePanel"));
    // The new manager needs a frame of its own to lift the freeze left by the loss.
    Step();
    EXPECT_EQ(TimeScale(), 1);
    const double t = GameTime();
    Step(5);
    EXPECT_GT(GameTime(), t) << "the match runs again";
}

TEST_F(GameManagerTest, RetryAfterAWinAlsoStartsAgain) {
    Manager().ShowLastKill();
    RunReal(2);
    ASSERT_TRUE(Shown("WinPanel"));
    EXPECT_TRUE(Manager().Action("RetryLevel"));
    // An action name this manager does not answer to returns false.
    EXPECT_FALSE(Manager().Action("FinishTutorial"));
    // The first frame ends with the load, the second sets up the new scene.
    Step(2);
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_FALSE(Shown("KillNotice"));
    EXPECT_EQ(KillText(), "Kill!") << "the notice's text comes from the scene again";
    EXPECT_EQ(TimeScale(), 1);
}

}  // namespace
}  // namespace ca
