// The pacing rules that only campaign levels switch on: walls that close to a ring, sudden
// death, bots that hunt the weakest crowd, and the truce among bots.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include "app/CommandLine.h"
#include "app/GameClasses.h"
#include "app/GameSetup.h"
#include "arena/ClosingRing.h"
#include "arena/FieldConstructions.h"
#include "arena/SuddenDeath.h"
#include "campaign/LevelFlow.h"
#include "crowd/Roster.h"
#include "leaders/BotController.h"
#include "leaders/BotHunt.h"
#include "leaders/PlayerController.h"
#include "match/Leaderboard.h"
#include "platform/Engine.h"

namespace ca {
namespace {

// The step is one unit and the ring 4. From 5 the wall lands exactly on the ring, which is
// allowed; from 4.5 it would land at 3.5, so it stays. The raised case is 4.9 away across the
// floor but about 8.5 in space, so counting height would wrongly let it step.
TEST(ClosingRing, AWallStepsWhileTheStepKeepsItOutsideTheRing) {
    ClosingRing ring;
    ring.ring = 4;
    const struct {
        Vec3 from;
        bool steps;
    } cases[] = {
        {{10, 0, 0}, true}, {{5, 0, 0}, true},     {{4.5f, 0, 0}, false}, {{4, 0, 0}, false},
        {{0, 0, -5}, true}, {{0, 7, 4.9f}, false},  // across the floor: height does not count
        {{3, 0, 4}, true},                          // 5 away on a slant
    };
    for (const auto& c : cases)
        EXPECT_EQ(ring.MayStep(c.from, Vec3(0), 1), c.steps)
            << c.from.x << " " << c.from.y << " " << c.from.z;
}

// One wall closing on a centre, with or without a ring, for `seconds` of game time.
float ClosedTo(float start, const float* ring, float seconds) {
    // Each call has an engine of its own, so no wall or clock carries over from one distance to
    // the next.
    Engine e;
    RegisterGameClasses(e.classes);
    Ref<Object> centre = e.scene().Create("Centre");
    Ref<Object> wall = e.scene().Create("Wall");
    wall->transform.SetPosition(Vec3(start, 0, 0));
    FieldConstructions& f = wall->Add<FieldConstructions>();
    f.centerPoint = centre;
    f.movementSpeed = 10;
    // With a null `ring` the wall gets no ClosingRing and keeps FieldConstructions' own pause and
    // its seven moves.
    if (ring) {
        ClosingRing& r = wall->Add<ClosingRing>();
        r.ring = *ring;
        r.pause = 2;
    }
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) e.Frame(1.0 / 60.0);
    return wall->transform.Position().x;
}

TEST(ClosingRing, TheWallGoesOnPastSevenStepsToItsRingAndStops) {
    const float four = 4, fourAndAHalf = 4.5f;
    EXPECT_NEAR(ClosedTo(20, nullptr, 200), 13, 1e-3) << "seven steps without a ring";
    // Sixteen steps lead from 20 to 4. At about 2.1 s each, a pause of 2 s and a move of 0.1 s,
    // they take some 34 s, so after 200 s the wall has long been at rest.
    EXPECT_NEAR(ClosedTo(20, &four, 200), 4, 1e-3);
    // From 5 the next step would end at 4, inside a ring of 4.5, so the wall rests at 5.
    EXPECT_NEAR(ClosedTo(20, &fourAndAHalf, 200), 5, 1e-3) << "it stops short, never inside";
    // In 7.5 s steps begin at about 2, 4.1 and 6.2 s, and a fourth would begin only after 8 s: 20
    // less 3 is 17.
    EXPECT_NEAR(ClosedTo(20, &four, 2 * 3 + 1.5f), 17, 1e-3) << "a step every 2 s of pause";
    EXPECT_NEAR(ClosedTo(3, &four, 60), 3, 1e-3) << "already inside: it stays";
}

// A campaign level with its match started, its rules read straight from the scene.
class LevelPacing : public ::testing::Test {
protected:
    // `before` runs on the made scene before its first frame.
    void Start(int level, const std::function<void()>& before = {}) {
        CommandLine cl;
        cl.headless = true;
        cl.dataDir = CA_DATA_DIR;
        cl.level = level;
        cl.seed = 3;
        ASSERT_EQ(SetUpGame(e, cl), "");
        // Settings changed here are in place before any behaviour has had a frame, which is how a
        // test can shorten a rule's delay.
        if (before) before();
        Frames(1);
        flow = e.scene().FindFirst<LevelFlow>();
        ASSERT_TRUE(flow);
        // Until this call the level is set up but its match has not begun, so tests count their
        // frames from here.
        flow->Play();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.0 / 60.0);
    }
    // Living leaders only, the player among them. A dead leader's crowd would distort the search
    // for the smallest one.
    std::vector<Ref<CrowdLeader>> Leaders() {
        std::vector<Ref<CrowdLeader>> all;
        e.scene().ForEach<CrowdLeader>([&](CrowdLeader& l) {
            if (!l.isDead) all.push_back(l.Self<CrowdLeader>());
        });
        return all;
    }
    Engine e;
    Ref<LevelFlow> flow;
};

// The values fit 1 + crowd / 10 + rounds / 20 in whole-number division. A crowd of 35 loses 1 + 3
// = 4, and a crowd of 100 after 60 rounds loses 1 + 10 + 3 = 14.
TEST(SuddenDeath, LossesGrowWithTheCrowdAndTheRounds) {
    EXPECT_EQ(SuddenDeath::Losses(0, 0), 1);
    EXPECT_EQ(SuddenDeath::Losses(9, 0), 1);
    EXPECT_EQ(SuddenDeath::Losses(10, 0), 2);
    EXPECT_EQ(SuddenDeath::Losses(35, 0), 4);
    EXPECT_EQ(SuddenDeath::Losses(5, 19), 1);
    EXPECT_EQ(SuddenDeath::Losses(5, 20), 2);
    EXPECT_EQ(SuddenDeath::Losses(100, 60), 14);
}

TEST_F(LevelPacing, SuddenDeathComesOnTimeAndBleedsOnlyTheSmallestCrowds) {
    Ref<SuddenDeath> sd;
    Start(5, [&] {
        sd = e.scene().FindFirst<SuddenDeath>();
        ASSERT_TRUE(sd);
        // Shortened so that the start falls between the two checks below, at 3 s and at 5 s.
        sd->after = 4;
    });
    Frames(60 * 3);
    EXPECT_FALSE(sd->Started());
    Frames(60 * 2);
    EXPECT_TRUE(sd->Started()) << "4 game seconds after the card";
    // One round by hand, from crowds as the match left them.
    for (int round = 0; round < 3; ++round) {
        // Sizes are noted right before the bleed and compared right after it with no frame
        // between, so fighting and gathering cannot account for a change.
        std::map<const CrowdLeader*, size_t> before;
        size_t fewest = std::numeric_limits<size_t>::max();
        for (const Ref<CrowdLeader>& l : Leaders()) {
            before[l.Get()] = l->ManGo.size();
            fewest = std::min(fewest, l->ManGo.size());
        }
        // With fewer than two leaders alive there is no larger crowd left to compare with.
        if (before.size() < 2) break;
        sd->Bleed();
        for (auto [leader, size] : before) {
            // Crowds that tie for the smallest all bleed, so the check goes by size and not by a
            // single chosen leader.
            if (size != fewest) {
                EXPECT_EQ(leader->ManGo.size(), size) << "a larger crowd is spared";
            } else if (size == 0) {
                EXPECT_TRUE(leader->isDead) << "an empty crowd's leader dies";
            } else {
                EXPECT_LT(leader->ManGo.size(), size);
            }
        }
        Frames(1);
    }
}

TEST_F(LevelPacing, IdleMatchesEndOnEveryLevel) {
    // Whatever happens on the way, sudden death ends a match that nobody plays.
    for (int level : {1, 6, 12}) {
        // Each level gets a fresh engine in place of the fixture's, so that no match starts from
        // what the one before it left.
        Engine fresh;
        CommandLine cl;
        cl.headless = true;
        cl.dataDir = CA_DATA_DIR;
        cl.level = level;
        ASSERT_EQ(SetUpGame(fresh, cl), "");
        fresh.Frame(1.0 / 60.0);
        fresh.scene().FindFirst<LevelFlow>()->Play();
        int frames = 0;
        // The limit is 36000 frames, ten minutes of game time. `frames` reaches it only if the
        // results stage never came, which is what the check after the loop tells.
        for (; frames < 600 * 60; ++frames) {
            fresh.Frame(1.0 / 60.0);
            if (fresh.scene().FindFirst<LevelFlow>()->GetStage() == LevelFlow::kResults) break;
        }
        EXPECT_LT(frames, 600 * 60) << "level " << level << " never ended";
    }
}

TEST_F(LevelPacing, ABotHuntsTheWeakestOnlyWithNoStickmanNearAndALeadOverIt) {
    Start(3);
    Frames(2);
    Ref<BotHunt> hunt = e.scene().FindFirst<BotHunt>();
    Ref<Roster> roster = e.scene().FindFirst<Roster>();
    ASSERT_TRUE(hunt && roster);
    ASSERT_EQ(roster->Bots().size(), 2u);
    Ref<BotController> bot = roster->Bots()[0]->Get<BotController>();
    // The settings are opened up one at a time, so each refusal has one cause: first a reach that
    // takes in free stickmen, then no reach but a lead too large to have, and last neither.
    hunt->reach = 1000;
    EXPECT_FALSE(hunt->Quarry(*bot)) << "a free stickman in reach keeps the bot gathering";
    hunt->reach = 0;
    hunt->margin = 1000;
    EXPECT_FALSE(hunt->Quarry(*bot)) << "no crowd is that much smaller";
    hunt->margin = 0;
    Ref<CrowdLeader> quarry = hunt->Quarry(*bot);
    ASSERT_TRUE(quarry);
    EXPECT_NE(quarry.Get(), static_cast<CrowdLeader*>(bot.Get()));
    size_t fewest = std::numeric_limits<size_t>::max();
    // The bot itself is left out, as it may have the smallest crowd of all. Sizes are compared
    // rather than leaders because several may tie for the fewest.
    for (const Ref<CrowdLeader>& l : Leaders())
        if (l.Get() != static_cast<CrowdLeader*>(bot.Get()))
            fewest = std::min(fewest, l->ManGo.size());
    EXPECT_EQ(quarry->ManGo.size(), fewest) << "the weakest of the others";
}

TEST_F(LevelPacing, TheTruceSparesBotsUntilItEndsAndFullCrowdsSpareEachOther) {
    Start(3);
    ASSERT_GT(flow->truce, 0);
    Ref<BotController> bot = e.scene().FindFirst<Roster>()->Bots()[0]->Get<BotController>();
    Ref<PlayerController> player = e.scene().FindFirst<PlayerController>();
    EXPECT_TRUE(bot->InTruce());
    EXPECT_FALSE(bot->FightsBots());
    EXPECT_FALSE(player->InTruce()) << "the player is always fair game and always fights";
    EXPECT_TRUE(player->FightsBots());
    // The product is cut to whole frames, so two more make sure that the end of the truce has
    // passed.
    Frames(static_cast<int>(flow->truce * 60) + 2);
    EXPECT_FALSE(bot->InTruce());
    const size_t limit = bot->crowdLimit;
    // Setting the limit to the present size makes the crowd full without having to gather anyone.
    // The old limit is put back for the last check.
    bot->crowdLimit = bot->ManGo.size();
    EXPECT_FALSE(bot->FightsBots()) << "a full crowd has nothing to gain";
    bot->crowdLimit = limit;
    // A crowd that has already reached its real limit would still spare bots, so the check applies
    // only below it.
    if (bot->ManGo.size() < limit) {
        EXPECT_TRUE(bot->FightsBots());
    }
}

TEST_F(LevelPacing, TheArenaHasNoneOfTheseRules) {
    CommandLine cl;
    cl.headless = true;
    cl.dataDir = CA_DATA_DIR;
    // The arena is chosen by scene name with no level given, and no frame is run: the rules are
    // read from the scene as it was set up.
    cl.scene = "Arena";
    ASSERT_EQ(SetUpGame(e, cl), "");
    EXPECT_FALSE(e.scene().FindFirst<SuddenDeath>());
    EXPECT_FALSE(e.scene().FindFirst<BotHunt>());
    e.scene().ForEach<CrowdLeader>([](CrowdLeader& l) {
        EXPECT_FALSE(l.InTruce());
        EXPECT_FALSE(l.fullSparesBots);
        EXPECT_EQ(l.crowdLimit, 100u);
    });
}

TEST_F(LevelPacing, TheBoardRanksSixLeaders) {
    Start(12);
    // Five seconds of play give the crowds time to differ, so the order has something to show.
    Frames(60 * 5);
    Ref<Leaderboard> board = e.scene().FindFirst<Leaderboard>();
    ASSERT_EQ(board->TopIcons.size(), 6u);
    std::vector<int> rows;
    for (int slot = 0; slot < 6; ++slot) rows.push_back(board->RowInSlot(slot));
    // RowInSlot gives the row shown at a rank. Sorted, the six answers must be 0 to 5, which rules
    // out a row shown twice or left out.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "every row has a slot of its own";
    // Counts must not rise from one slot to the next; equal crowds may stand in either order.
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_GE(board->counts[board->RowInSlot(slot - 1)], board->counts[board->RowInSlot(slot)]);
}

}  // namespace
}  // namespace ca
