// The campaign's data, the level scenes made from it, the stored progress and where the
// game starts.
#include <gtest/gtest.h>

#include <string>

#include "app/GameClasses.h"
#include "arena/ClosingRing.h"
#include "arena/FieldConstructions.h"
#include "arena/Spawner.h"
#include "campaign/Campaign.h"
#include "campaign/CampaignScenes.h"
#include "campaign/LevelFlow.h"
#include "campaign/Progress.h"
#include "campaign/StartRouter.h"
#include "leaders/BotController.h"
#include "match/Leaderboard.h"
#include "platform/Engine.h"

namespace ca {
namespace {

// Load answers with an empty string when it succeeds. A function that returns a value cannot use
// ASSERT, so a failed load is reported here and the caller goes on with whatever it got.
Campaign Shipped() {
    Campaign c;
    EXPECT_EQ(c.Load(CA_DATA_DIR), "");
    return c;
}

TEST(CampaignData, TwelveLevelsOrMoreGrowLargerLongerAndHarder) {
    const Campaign c = Shipped();
    ASSERT_GE(c.levels.size(), 12u);
    const LevelSpec* previous = nullptr;
    for (const LevelSpec& l : c.levels) {
        SCOPED_TRACE("level " + std::to_string(l.number));
        EXPECT_GE(l.bots.size(), 1u);
        EXPECT_LE(l.bots.size(), 5u);
        // The player needs a position too, so one spawn per bot is not enough.
        EXPECT_GT(l.spawns.size(), l.bots.size());
        // Neighbours are compared with >=, so two levels may be equal, but none may have a smaller
        // floor, fewer bots or a lower suddenDeath than the one before.
        if (previous) {
            EXPECT_GE(l.floor, previous->floor);
            EXPECT_GE(l.bots.size(), previous->bots.size());
            EXPECT_GE(l.suddenDeath, previous->suddenDeath);
        }
        previous = &l;
    }
    EXPECT_EQ(c.levels.front().bots.size(), 1u);
    EXPECT_EQ(c.levels.back().bots.size(), 5u);
    // Every colour on sale is unlocked by a level, or is the one everyone starts with.
    for (int i = 1; i < static_cast<int>(c.colours.size()); ++i)
        EXPECT_GT(c.UnlockingLevel(i), 0) << c.colours[i].name;
}

TEST(CampaignData, ABrokenFileIsRefusedWithThePlaceOfTheProblem) {
    const std::string colours = R"("colours": [{"name": "Blue", "colour": [0, 0, 1]}])";
    const std::string bot = R"({"name": "Ruby", "colour": [1, 0, 0]})";
    // Wraps one level in an otherwise sound file. The bots go between the list's brackets; extra
    // goes after the list, so it must bring its own leading comma. The level has two spawns,
    // enough for one bot and the player.
    auto level = [&](const std::string& extra, const std::string& bots) {
        return "{" + colours +
               R"(, "levels": [{"floor": 24, "grid": 8, "spawns": [[-8, -8], [8, 8]],
                 "weapons": [0, 0, 0, 0, 0], "bots": [)" +
               bots + "]" + extra + "}]}";
    };
    // Two rows show the order of the checks: with two spawns, two bots called Ruby are refused for
    // the name, while Ruby and Moss get past the names and are refused for the spawns. The grid
    // row repeats a key the level already has, and the later 8.5 is the value that counts.
    const struct {
        std::string text, where;
    } cases[] = {
        {level("", ""), "$.levels[0].bots: expected a list of 1 to 5 bots"},
        {level("", bot + "," + bot), "$.levels[0].bots[1].name: expected a name of its own"},
        {level("", R"({"name": "Player", "colour": [1, 0, 0]})"), "bots[0].name"},
        {level("", bot + "," + R"({"name": "Moss", "colour": [0, 1, 0]})"),
         "$.levels[0].spawns: expected more spawn positions than bots"},
        {level(R"(, "flor": 20)", bot), "$.levels[0].flor: unknown key"},
        {level(R"(, "grid": 8.5)", bot), "$.levels[0].grid: expected a whole number"},
        {level(R"(, "unlocks": "Gold")", bot), "$.levels[0].unlocks: expected the name"},
        {level(R"(, "crowdLimit": 1000)", bot), "$.levels[0].crowdLimit: expected a whole number"},
        {"{" + colours + R"(, "levels": []})", "$.levels: expected a list of 1 to 99 levels"},
        {"[]", "$: expected an object"},
    };
    for (const auto& c : cases) {
        Campaign campaign;
        const std::string error = campaign.LoadText(c.text, "campaign.json");
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(error.rfind("campaign.json: ", 0), 0u) << error;
        EXPECT_TRUE(campaign.levels.empty()) << "a refused file leaves no half campaign";
    }
    // The same level with one good bot loads, so the refusals above come from what the rows
    // changed.
    Campaign fine;
    EXPECT_EQ(fine.LoadText(level("", bot), "campaign.json"), "");
    EXPECT_EQ(fine.levels.size(), 1u);
}

class LevelScenes : public ::testing::Test {
protected:
    // Scene names have to be known before a test asks for a level, so the set-up goes from classes
    // to data folder to build list and then the campaign. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        RegisterGameClasses(e.classes);
        e.dataDir = CA_DATA_DIR;
        ASSERT_EQ(e.LoadBuildList(), "");
        ASSERT_EQ(CampaignScenes::Install(e), "");
    }
    Engine e;
};

TEST_F(LevelScenes, EveryLevelIsMadeFromItsDataWithItsBotsBoardAndRules) {
    const Campaign& c = CampaignScenes::Data();
    for (const LevelSpec& l : c.levels) {
        const std::string name = Campaign::SceneName(l.number);
        SCOPED_TRACE(name);
        EXPECT_TRUE(e.KnowsScene(name));
        ASSERT_EQ(e.LoadSceneNow(name), "");
        EXPECT_EQ(e.ActiveSceneName(), name);
        Ref<Spawner> spawner = e.scene().FindFirst<Spawner>();
        ASSERT_TRUE(spawner);
        ASSERT_EQ(spawner->Bots().size(), l.bots.size());
        for (size_t i = 0; i < l.bots.size(); ++i)
            EXPECT_EQ(spawner->Bots()[i]->name, l.bots[i].name);
        Ref<Leaderboard> board = e.scene().FindFirst<Leaderboard>();
        ASSERT_TRUE(board);
        EXPECT_EQ(board->TopIcons.size(), l.bots.size() + 1);
        int walls = 0;
        e.scene().ForEach<FieldConstructions>([&](FieldConstructions& f) {
            ++walls;
            EXPECT_TRUE(f.GetObject().Get<ClosingRing>()) << "campaign walls close to a ring";
        });
        EXPECT_EQ(walls, 4);
        Ref<LevelFlow> flow = e.scene().FindFirst<LevelFlow>();
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->level, l.number);
        // No frame has run since the load, so the card and the stopped clock must come from
        // loading the scene itself.
        EXPECT_EQ(flow->GetStage(), LevelFlow::kCard);
        EXPECT_EQ(e.clock.TimeScale(), 0) << "the card holds the match";
    }
    EXPECT_FALSE(e.KnowsScene("Level0"));
    EXPECT_FALSE(e.KnowsScene(Campaign::SceneName(static_cast<int>(c.levels.size()) + 1)));
    // Holds while the campaign has fewer than 99 levels; its file may list up to 99, and the last
    // would then be a scene the engine knows.
    EXPECT_FALSE(e.LoadScene("Level99"));
}

// The campaign is installed in this engine as well, so this shows that its rules go into the level
// scenes and leave the arena's walls alone.
TEST_F(LevelScenes, TheArenaKeepsItsSevenStepsAndNoCampaignRules) {
    ASSERT_EQ(e.LoadSceneNow("Arena"), "");
    e.scene().ForEach<FieldConstructions>(
        [](FieldConstructions& f) { EXPECT_FALSE(f.GetObject().Get<ClosingRing>()); });
    EXPECT_FALSE(e.scene().FindFirst<LevelFlow>());
}

TEST(StartRouter, FreshPlayersGoToTheTutorialReturningOnesToTheLevelReached) {
    const Campaign c = Shipped();
    const int last = static_cast<int>(c.levels.size());
    // The tutorial flag decides first: 0 with level 5 reached still gives the tutorial. After that
    // the stored level is held between 1 and the last, so 0 and -3 give Level1 and 999 gives the
    // last level.
    const struct {
        int tutorial, reached;
        std::string scene;
    } cases[] = {
        {0, 0, "Tutorial"}, {0, 5, "Tutorial"}, {1, 0, "Level1"},
        {1, 1, "Level1"},   {1, 5, "Level5"},   {1, 999, Campaign::SceneName(last)},
        {1, -3, "Level1"},
    };
    for (const auto& k : cases) {
        MemorySettings s;
        s.SetInt("Tutorial", k.tutorial);
        s.SetInt(Progress::kLevelReached, k.reached);
        EXPECT_EQ(StartRouter::FirstScene(s, c), k.scene) << k.tutorial << " " << k.reached;
    }
}

TEST(Progress, WinsOpenTheNextLevelAndKeepTheBestPlace) {
    const Campaign c = Shipped();
    MemorySettings s;
    Progress p(s, c);
    EXPECT_EQ(p.CurrentLevel(), 1);
    EXPECT_EQ(p.Coins(), 0);
    p.RecordMatch(1, 2, 7);  // a second place opens nothing
    EXPECT_EQ(p.CurrentLevel(), 1);
    EXPECT_EQ(p.BestPlacement(1), 2);
    EXPECT_EQ(p.Coins(), 7);
    p.RecordMatch(1, 1, 20);
    EXPECT_EQ(p.CurrentLevel(), 2);
    EXPECT_EQ(p.BestPlacement(1), 1);
    p.RecordMatch(1, 3, 0);
    EXPECT_EQ(p.BestPlacement(1), 1) << "the best place stays";
    EXPECT_EQ(p.CurrentLevel(), 2) << "replaying an old level never goes back";
    p.RecordMatch(99, 1, 50);
    // 7 + 20 + 0 = 27 from the three matches before; the 50 is not added.
    EXPECT_EQ(p.Coins(), 27) << "no such level, nothing recorded";
    // The last level's win has no next level to open.
    const int last = static_cast<int>(c.levels.size());
    s.SetInt(Progress::kLevelReached, last);
    p.RecordMatch(last, 1, 0);
    EXPECT_EQ(s.GetInt(Progress::kLevelReached), last);
    // A purse edited to the brim saturates.
    s.SetInt(Progress::kCoins, 2147483600);
    // 2147483600 + 1000 is 953 more than a 32-bit int can hold, so a plain addition would
    // overflow; the purse stops at the largest value.
    p.RecordMatch(1, 1, 1000);
    EXPECT_EQ(p.Coins(), 2147483647);
}

TEST(Progress, ColoursAreWornOwnedBoughtOnceOnSaleOrRefused) {
    const Campaign c = Shipped();
    ASSERT_GE(c.colours.size(), 3u);
    MemorySettings s;
    Progress p(s, c);
    EXPECT_EQ(p.Wearing(), 0);
    EXPECT_TRUE(p.Owns(0));
    const int first = c.ColourIndex(c.levels[0].unlocks);
    ASSERT_GT(first, 0);
    EXPECT_FALSE(p.OnSale(first)) << "until level 1 is won";
    // Progress sees coins written straight to the settings at once, and even 1000 of them cannot
    // buy a colour that is not on sale.
    s.SetInt(Progress::kCoins, 1000);
    EXPECT_FALSE(p.Choose(first));
    EXPECT_EQ(p.Coins(), 1000);
    p.RecordMatch(1, 1, 0);
    EXPECT_TRUE(p.OnSale(first));
    s.SetInt(Progress::kCoins, c.colours[first].price - 1);
    EXPECT_FALSE(p.Choose(first)) << "not enough coins";
    // Starting from the price plus 5, the 5 left over shows that exactly the price was taken.
    s.SetInt(Progress::kCoins, c.colours[first].price + 5);
    EXPECT_TRUE(p.Choose(first));
    EXPECT_EQ(p.Coins(), 5);
    EXPECT_EQ(p.Wearing(), first);
    EXPECT_TRUE(p.Choose(0));
    EXPECT_TRUE(p.Choose(first)) << "bought once, worn again for nothing";
    EXPECT_EQ(p.Coins(), 5);
    // One below the list and, on the next line, one past its end: neither may be chosen.
    EXPECT_FALSE(p.Choose(-1));
    EXPECT_FALSE(p.Choose(static_cast<int>(c.colours.size())));
    s.SetInt(Progress::kCrowdColour, 99);
    EXPECT_EQ(p.Wearing(), 0) << "a stored colour that is none wears the first";
}

}  // namespace
}  // namespace ca
