// A campaign level played through its screens by taps and keys, as a player would: the
// card, the pause menu and settings, the end panels, the results and where they lead.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "campaign/LevelFlow.h"
#include "campaign/Progress.h"
#include "campaign/SettingsPanel.h"
#include "crowd/Roster.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIText.h"

namespace ca {
namespace {

class LevelFlowRun : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it. The frame at the
    // end gives the scene one update before a test looks at it.
    void Start(int level) {
        CommandLine cl;
        cl.headless = true;
        cl.dataDir = CA_DATA_DIR;
        cl.level = level;
        ASSERT_EQ(SetUpGame(e, cl), "");
        Frames(1);
    }
    // A frame is 1/60 s, so 60 of them are one second of play at normal speed, and add no game
    // time while the match is paused.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.0 / 60.0);
    }
    Ref<LevelFlow> Flow() { return e.scene().FindFirst<LevelFlow>(); }
    // Taps the middle of the button whose object has this name, as a finger would.
    void Tap(const std::string& name) {
        // Hidden buttons are passed over, and where several active ones share the name the last is
        // used. The check on At is needed because TapAt knows only a point: a button lying on top
        // would take the tap instead. The frame after it lets the tap take effect.
        Ref<Object> found;
        for (Object* o : e.scene().Objects())
            if (o->name == name && o->Get<UIButton>() && o->Active()) found = o->Self();
        ASSERT_TRUE(found) << "no button " << name;
        const UIRect r = UIElement::Placing(*found)->Layout();
        ASSERT_TRUE(r.visible) << name;
        const Vec2 middle = r.Corner(Vec2(0.5f));
        ASSERT_EQ(UIButton::At(e.scene(), middle).Get(), found->Get<UIButton>().Get())
            << name << " is covered by another button";
        UIButton::TapAt(e.scene(), middle);
        Frames(1);
    }
    void MenuKey() {
        e.input.PressMenuKey();
        Frames(1);
    }
    // Goes by the first living object of that name. The answer is false both for a hidden object
    // and for a name that is not in the scene.
    bool Shown(const std::string& name) {
        for (Object* o : e.scene().Objects())
            if (o->name == name && !o->IsDestroyed()) return o->Active();
        return false;
    }
    // Passes over objects of that name that carry no text, but reads hidden ones; an empty string
    // can also mean that none was found.
    std::string Text(const std::string& name) {
        for (Object* o : e.scene().Objects())
            if (o->name == name)
                if (Ref<UIText> t = o->Get<UIText>()) return t->text;
        return "";
    }
    Engine e;
};

TEST_F(LevelFlowRun, CardPauseAndSettingsByTapAndKey) {
    Start(1);
    ASSERT_TRUE(Flow());
    EXPECT_TRUE(Shown("LevelCard"));
    EXPECT_EQ(Text("CardTitle"), "Level 1");
    EXPECT_FALSE(Shown("PauseButton"));
    MenuKey();
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kCard) << "the menu key does not skip the card";
    EXPECT_EQ(e.clock.TimeScale(), 0);

    Tap("LevelCard");
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPlaying);
    EXPECT_EQ(e.clock.TimeScale(), 1);
    EXPECT_TRUE(Shown("PauseButton"));
    Frames(60);

    Tap("PauseButton");
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPaused);
    EXPECT_EQ(e.clock.TimeScale(), 0);
    EXPECT_TRUE(Shown("PauseMenu"));
    const double frozen = e.clock.GameTime();
    Frames(30);
    EXPECT_EQ(e.clock.GameTime(), frozen) << "a paused match stands still";

    Tap("Settings");
    EXPECT_TRUE(Shown("SettingsPanel"));
    Tap("Sound");
    Tap("Fps");
    // One tap each turns these to 1; the music key, not tapped, still reads 0, so the switches do
    // not share a setting.
    EXPECT_EQ(e.settings().GetInt(SettingsPanel::kMuteSound), 1);
    EXPECT_EQ(e.settings().GetInt(SettingsPanel::kShowFps), 1);
    EXPECT_EQ(e.settings().GetInt(SettingsPanel::kMuteMusic), 0);
    // The menu key undoes one layer per press: the first closes settings and stays paused, the
    // next resumes, and the one after that pauses again.
    MenuKey();
    EXPECT_FALSE(Shown("SettingsPanel")) << "the menu key closes settings first";
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPaused);
    MenuKey();
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPlaying);
    EXPECT_EQ(e.clock.TimeScale(), 1);
    MenuKey();
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPaused);
    Tap("Resume");
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kPlaying);
    EXPECT_FALSE(Shown("PauseMenu"));

    Tap("PauseButton");
    Tap("Restart");
    EXPECT_EQ(e.ActiveSceneName(), "Level1");
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kCard) << "a restart starts at the card";
}

TEST_F(LevelFlowRun, ALossLeadsFromTheLosePanelToResultsAndARetry) {
    Start(1);
    Flow()->Play();
    Frames(30);
    Ref<PlayerController> player = e.scene().FindFirst<PlayerController>();
    while (!player->isDead) player->TakeHit();
    Frames(1);
    EXPECT_FALSE(Shown("PauseButton")) << "no pause once the match is being settled";
    // 122 frames are just over two seconds. The first wait ends with the lose panel up, and the
    // second, equally long, brings the results.
    Frames(2 * 60 + 2);
    EXPECT_TRUE(e.scene().FindFirst<GameManager>()->LosePanel()->Active());
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kEnded);
    Frames(2 * 60 + 2);
    ASSERT_EQ(Flow()->GetStage(), LevelFlow::kResults);
    EXPECT_FALSE(e.scene().FindFirst<GameManager>()->LosePanel()->Active());
    EXPECT_EQ(Flow()->Placement(), 2);
    EXPECT_EQ(Text("Place"), "Place  2 of 2");
    EXPECT_FALSE(Shown("Next")) << "a loss opens no next level";
    EXPECT_EQ(e.settings().GetInt(Progress::BestKey(1)), 2);
    // A loss stores the best place but not a level, so this key still reads 0, which Progress
    // takes as level 1.
    EXPECT_EQ(e.settings().GetInt(Progress::kLevelReached), 0);
    Tap("Retry");
    EXPECT_EQ(e.ActiveSceneName(), "Level1");
    EXPECT_EQ(Flow()->GetStage(), LevelFlow::kCard);
}

TEST_F(LevelFlowRun, AWinPaysOpensTheNextLevelAndNextGoesThere) {
    Start(1);
    Flow()->Play();
    Frames(30);
    Ref<Roster> roster = e.scene().FindFirst<Roster>();
    ASSERT_EQ(roster->Bots().size(), 1u);
    Ref<BotController> bot = roster->Bots()[0]->Get<BotController>();
    while (!bot->isDead) bot->TakeHit();
    Frames(2 * 60 + 2);
    EXPECT_TRUE(e.scene().FindFirst<GameManager>()->WinPanel()->Active());
    Tap("Results");  // the win panel's button goes to the results at once
    ASSERT_EQ(Flow()->GetStage(), LevelFlow::kResults);
    EXPECT_TRUE(Flow()->Won());
    EXPECT_EQ(Flow()->Placement(), 1);
    EXPECT_EQ(Flow()->Kills(), 0) << "a bot that bled out was nobody's kill";
    // The pay is the bare reward because no kill adds to it.
    EXPECT_EQ(Flow()->CoinsEarned(), Flow()->reward);
    EXPECT_EQ(e.settings().GetInt(Progress::kCoins), Flow()->reward);
    EXPECT_EQ(e.settings().GetInt(Progress::kLevelReached), 2);
    EXPECT_EQ(Text("ResultTitle"), "You win!");
    EXPECT_NE(Text("Coins").find("+" + std::to_string(Flow()->reward)), std::string::npos);
    Tap("Next");
    EXPECT_EQ(e.ActiveSceneName(), "Level2");
    EXPECT_EQ(Text("CardTitle"), "Level 2");
}

TEST_F(LevelFlowRun, HomeShowsTheCoinsAndTheLevelAndPlaysIt) {
    Start(1);
    Flow()->Play();
    Tap("PauseButton");
    Tap("Home");
    EXPECT_EQ(e.ActiveSceneName(), "Home");
    EXPECT_EQ(e.clock.TimeScale(), 0) << "nothing runs behind the home screen";
    // The home screen is already up when these are written, so it is loaded again for its labels
    // to show the new values.
    e.settings().SetInt(Progress::kCoins, 45);
    e.settings().SetInt(Progress::kLevelReached, 3);
    ASSERT_EQ(e.LoadSceneNow("Home"), "");
    Frames(1);
    EXPECT_EQ(Text("Coins"), "45 coins");
    // The 12 is the number of levels in the shipped campaign, so adding a level changes this text.
    EXPECT_EQ(Text("Level"), "Level 3 of 12");
    Tap("Settings");
    EXPECT_TRUE(Shown("SettingsPanel"));
    Tap("Back");
    EXPECT_FALSE(Shown("SettingsPanel"));
    Tap("Play");
    EXPECT_EQ(e.ActiveSceneName(), "Level3");
}

TEST(LevelFlow, CoinsAndPlaceNames) {
    // The winner gets the whole reward of 30. The others' figures fit half of it times (leaders -
    // place) / (leaders - 1): second of four is 15 * 2 / 3 = 10, second of six 15 * 4 / 5 = 12,
    // and last place 0. A kill adds 5 at any place, so first with three kills is 30 + 15 = 45 and
    // last with two is 10.
    const struct {
        int placement, leaders, kills, coins;
    } cases[] = {
        {1, 2, 0, 30}, {1, 6, 3, 45}, {2, 2, 0, 0},  {2, 2, 1, 5},
        {2, 4, 0, 10}, {3, 4, 0, 5},  {4, 4, 2, 10}, {2, 6, 0, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelFlow::CoinsFor(c.placement, c.leaders, c.kills, 30), c.coins)
            << c.placement << " of " << c.leaders << ", " << c.kills << " kills";
    EXPECT_EQ(LevelFlow::Ordinal(1), "1st");
    EXPECT_EQ(LevelFlow::Ordinal(2), "2nd");
    EXPECT_EQ(LevelFlow::Ordinal(3), "3rd");
    EXPECT_EQ(LevelFlow::Ordinal(4), "4th");
    // 11 takes "th" although it ends in 1, while 22 takes "nd", so the last digit alone does not
    // decide.
    EXPECT_EQ(LevelFlow::Ordinal(11), "11th");
    EXPECT_EQ(LevelFlow::Ordinal(22), "22nd");
}

}  // namespace
}  // namespace ca
