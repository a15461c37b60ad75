// The barrel hint zones of the arena: who sets them off, for how long, how often, and what
// happens when the barrel goes up around its hint.
#include <gtest/gtest.h>

#include <fstream>

#include "TutorialWorld.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "tutorial/CheckBarrellTutor.h"

namespace ca::test {
namespace {

// Drives one hint zone by calling its trigger handler directly, so no leader has to walk into it.
// SetUp prepares a match in hint mode and looks up the zone, its barrel, its hint and the player;
// the tests then call Enter and let real time pass. Results are read from the hint's active state,
// the stored "TutBarrell" value and the zone's _shown flag.
class BarrelZone : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the Match is made from the same path. StartTut=1 alone gives hint mode
        // without the start panel, so no test begins frozen.
        std::ofstream(file.path()) << "StartTut=1\n";
        m = std::make_unique<Match>(file.path(), HintArenaPath());
        m->Frames(1);
        zone = m->Get("BarrelHintZone");
        hint = m->Get("BarrelHint");
        barrel = m->Get("Barrel");
        player = m->scene().FindFirst<PlayerController>();
    }
    void Enter(Ref<Object> who) {
        zone->Get<CheckBarrellTutor>()->TriggerEntered(ContactWith(who));
    }
    // The reference turns false once the hint is destroyed, which then counts as not shown.
    bool HintShown() { return hint && hint->ActiveSelf(); }

    // Declared before m, so the match is destroyed first, while this object still exists.
    SettingsFile file;
    std::unique_ptr<Match> m;
    Ref<Object> zone, hint, barrel;
    Ref<PlayerController> player;
};

TEST_F(BarrelZone, LeavesItsBarrelWhereItStood) {
    EXPECT_FALSE(zone->transform.Parent());
    EXPECT_EQ(zone->transform.Position(), Vec3(6, 0, 6));
    EXPECT_TRUE(zone->Get<CheckBarrellTutor>()->_hintParent == barrel);
    EXPECT_TRUE(barrel->transform.Child(barrel->transform.ChildCount() - 1) == hint);
}

TEST_F(BarrelZone, PlayerInHintModeSeesTheHintForOneRealSecondWithoutAPause) {
    Enter(player.ObjectRef());
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(m->TimeScale(), 1);
    m->RealSeconds(0.9);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(m->Stored("TutBarrell"), 0);
    m->RealSeconds(0.2);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(m->Stored("TutBarrell"), 1);
}

TEST_F(BarrelZone, TheSecondRunsOutWhileTheGameIsFrozen) {
    Enter(player.ObjectRef());
    // With game time stopped, only a wait counted in real time can end the hint.
    m->engine.clock.SetTimeScale(0);
    m->RealSeconds(1.1);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(m->Stored("TutBarrell"), 1);
}

TEST_F(BarrelZone, ShowsAtMostOncePerMatch) {
    Enter(player.ObjectRef());
    m->RealSeconds(1.1);
    Enter(player.ObjectRef());
    EXPECT_FALSE(HintShown());
    m->RealSeconds(1.1);
    EXPECT_FALSE(HintShown());
}

TEST_F(BarrelZone, ReenteringDuringTheHintStartsNoSecondOne) {
    Enter(player.ObjectRef());
    m->RealSeconds(0.5);
    Enter(player.ObjectRef());
    // This is 1.1 s after the first entry but 0.6 s after the second, so a restarted wait would
    // still show the hint.
    m->RealSeconds(0.6);
    EXPECT_FALSE(HintShown()) << "the first second is what counts";
}

TEST_F(BarrelZone, BotsAndPlayersOutOfHintModeSeeNothing) {
    Ref<Object> bot = m->scene().Create("Red");
    bot->tag = "Bot";
    bot->Add<BotController>();
    // The player is still in hint mode here, so the refusal cannot come from the player's flag.
    Enter(bot);
    EXPECT_FALSE(HintShown());
    player->IsTutorial = false;
    Enter(player.ObjectRef());
    EXPECT_FALSE(HintShown());
    m->RealSeconds(1.1);
    EXPECT_EQ(m->Stored("TutBarrell"), 0);
    EXPECT_FALSE(zone->Get<CheckBarrellTutor>()->_shown);
}

// The zone outlives its barrel; with the barrel its hint is gone too.
TEST_F(BarrelZone, ABarrelGoneBeforeTheEntryShowsAndRecordsNothing) {
    m->scene().Destroy(barrel);
    m->Frames(1);
    ASSERT_TRUE(zone);
    Enter(player.ObjectRef());
    m->RealSeconds(1.1);
    EXPECT_EQ(m->Stored("TutBarrell"), 0);
    EXPECT_FALSE(zone->Get<CheckBarrellTutor>()->_shown);
}

TEST_F(BarrelZone, ABarrelGoneWhileItsHintIsUpStillCountsAsSeen) {
    Enter(player.ObjectRef());
    m->Frames(10);
    m->scene().Destroy(barrel);
    m->RealSeconds(1);
    EXPECT_FALSE(hint);
    EXPECT_EQ(m->Stored("TutBarrell"), 1);
}

}  // namespace
}  // namespace ca::test
