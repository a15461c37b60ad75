/*
 * Builds small arenas as JSON text and checks what the spawner makes of them: where leaders start,
 * which pickups lie where, when free stickmen are topped up, how the grid shrinks and what the
 * pickup labels say. SpawnerScene turns a few switches into the scene text, ArenaWorld loads it,
 * and the tests advance the game with Step and Run before reading the spawner's lists. Where a
 * check hangs on time, the running total of the Run calls decides what it sees.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ArenaWorld.h"
#include "combat/WeaponController.h"
#include "leaders/PlayerController.h"
#include "platform/ui/UIText.h"

namespace ca::test {
namespace {

// What a spawner scene is made of; leaders are plain objects unless `realPlayer` is set.
struct SpawnerScene {
    int positions = 8;
    int bots = 3;
    int placedStickmen = 0;
    // Half the side of the field: things are scattered from -grid to +grid on x and z.
    float grid = 12;
    bool neutrals = true;  // give it the stickman template (top-ups run)
    bool weapons = true;   // give it the five pickup templates
    bool hintMode = false;
    bool realPlayer = false;

    // Commas are placed by hand: every object before the spawner ends in one, and the spawner
    // comes last without. Its lists name the positions and bots by the ids given here.
    std::string Json() const {
        std::string s = R"({"objects": [{"template": "BulletPool"},)";
        // Position i lies at x = 3i - 10, z = 20 + i, so p0 is (-10, 0, 20) and p7 is (11, 0, 27).
        // No two coincide and none has the leaders' z of -60, so a leader's place tells which
        // position it took.
        for (int i = 0; i < positions; ++i)
            s += R"({"id": "p)" + std::to_string(i) + R"(", "name": "SpawnPoint", "position": [)" +
                 std::to_string(3 * i - 10) + ", 0, " + std::to_string(20 + i) + "]},";
        if (realPlayer) {
            s += R"({"template": "PlayerLeader", "id": "player", "name": "You",
                     "position": [0, 0, -60], "behaviours": [{"class": "PlayerController", "speed": 0}]},)";
        } else {
            s += R"({"id": "player", "name": "You", "position": [0, 0, -60]},)";
        }
        std::string botIds;
        for (int i = 0; i < bots; ++i) {
            std::string id = "b" + std::to_string(i);
            s += R"({"id": ")" + id + R"(", "name": "Bot)" + std::to_string(i) +
                 R"(", "position": [)" + std::to_string(40 + 5 * i) + ", 0, -60]},";
            botIds += (i ? ", \"" : "\"") + id + "\"";
        }
        std::string poses;
        for (int i = 0; i < positions; ++i)
            poses += (i ? ", \"p" : "\"p") + std::to_string(i) + "\"";
        s += R"({"name": "Spawner", "behaviours": [{"class": "Spawner", "GridX": )" +
             std::to_string(grid) + R"(, "GridZ": )" + std::to_string(grid) +
             R"(, "_player": "player", "Bots": [)" + botIds + R"(], "_posesToSpawn": [)" + poses +
             "]" + (neutrals ? R"(, "_neutralTemplate": "@Stickman")" : "") +
             (weapons
                  ? R"(, "_weapons": ["@Weapon0", "@Weapon1", "@Weapon2", "@Weapon3", "@Weapon4"])"
                  : "") +
             R"(, "IsTutorial": )" + (hintMode ? "true" : "false") + "}], \"children\": [";
        // Placed stickmen stand at x = -60 and beyond, z = 60, outside the grid, so they cannot be
        // mistaken for ones the spawner scattered.
        for (int i = 0; i < placedStickmen; ++i)
            s += std::string(i ? "," : "") + R"({"template": "Stickman", "position": [)" +
                 std::to_string(-60 - i) + ", 0, 60]}";
        return s + "]}]}";
    }
};

Vec3 PoseAt(ArenaWorld& w, int i) {
    return w.spawner()->_posesToSpawn[i]->transform.Position();
}

class SpawnerPlacement : public testing::TestWithParam<uint64_t> {};

TEST_P(SpawnerPlacement, LeadersTakeDistinctPositionsThePlayersDrawnFirst) {
    ArenaWorld w;
    // The seed has to be set before Load, and nothing else may draw before the leaders do, or the
    // copy of the draws below falls out of step.
    w.engine.random.Seed(GetParam());
    w.Load(SpawnerScene{.neutrals = false, .weapons = false}.Json());
    w.Step();

    // The draws the spawner makes, in its order: the player's, then each bot's until free.
    Random r(GetParam());
    std::vector<int> expected{r.Range(0, 8)};
    for (int b = 0; b < 3; ++b) {
        // A bot that draws a taken position draws again, and the repeats use up random numbers
        // too. If the player has 5 and a bot draws 5 and then 2, three numbers are gone and the
        // bot gets 2.
        int j = r.Range(0, 8);
        while (std::count(expected.begin(), expected.end(), j)) j = r.Range(0, 8);
        expected.push_back(j);
    }
    Ref<Spawner> s = w.spawner();
    EXPECT_EQ(w.Find("You")->transform.Position(), PoseAt(w, expected[0]));
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(s->Bots()[b]->transform.Position(), PoseAt(w, expected[b + 1])) << "bot " << b;
    ASSERT_EQ(s->_usedPoses.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(s->_usedPoses[k] == s->_posesToSpawn[expected[k]]);
    std::set<int> distinct(expected.begin(), expected.end());
    EXPECT_EQ(distinct.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpawnerPlacement, testing::Values(1u, 2u, 7u, 12345u));

struct ShortCase {
    int positions;
    int placed;  // leaders that find a position, the player first
};

class SpawnerShortOfPositions : public testing::TestWithParam<ShortCase> {};

// A scene with no more positions than leaders would keep drawing for ever: the leaders
// that find none stay where the scene put them.
TEST_P(SpawnerShortOfPositions, LeadersWithoutAFreePositionStayPut) {
    const ShortCase c = GetParam();
    ArenaWorld w;
    w.Load(SpawnerScene{.positions = c.positions, .neutrals = false, .weapons = false}.Json());
    w.Step();
    Ref<Spawner> s = w.spawner();
    std::vector<Ref<Object>> leaders{w.Find("You")};
    for (auto& b : s->Bots()) leaders.push_back(b);
    std::set<int> taken;
    for (int k = 0; k < 4; ++k) {
        Vec3 p = leaders[k]->transform.Position();
        // The player is k = 0 and the bots follow in list order, so with two positions the player
        // and the first bot get them and the last two bots stay.
        if (k < c.placed) {
            int found = -1;
            for (int i = 0; i < c.positions; ++i)
                if (p == PoseAt(w, i)) found = i;
            EXPECT_GE(found, 0) << "leader " << k << " is on a spawn position";
            taken.insert(found);
        } else {
            EXPECT_EQ(p.z, -60) << "leader " << k << " stays where it was";
        }
    }
    // A set drops repeats, so the size is right only if no two leaders share a position.
    EXPECT_EQ(static_cast<int>(taken.size()), c.placed);
    EXPECT_EQ(static_cast<int>(s->_usedPoses.size()), c.placed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnerShortOfPositions,
                         testing::Values(ShortCase{4, 4}, ShortCase{2, 2}, ShortCase{1, 1},
                                         ShortCase{0, 0}));

TEST(Spawner, LaysAPistolOnEverySpawnPositionAndScattersTheRest) {
    ArenaWorld w;
    w.Load(SpawnerScene{.neutrals = false}.Json());
    w.Step();
    Ref<Spawner> s = w.spawner();
    // Eight pistols, one per position, then 4, 3, 2 and 1 of types 1 to 4: 18 in all, listed in
    // type order.
    ASSERT_EQ(s->Pickups().size(), 8u + 4 + 3 + 2 + 1);
    const int types[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4};
    for (size_t k = 0; k < s->Pickups().size(); ++k) {
        Ref<Object> pickup = s->Pickups()[k];
        ASSERT_TRUE(pickup);
        EXPECT_EQ(pickup->GetRaw<WeaponController>()->Type, types[k]) << "pickup " << k;
        EXPECT_EQ(pickup->tag.Name(), "Weapon");
        EXPECT_FALSE(pickup->transform.Parent());
        const Vec3 p = pickup->transform.Position();
        EXPECT_FLOAT_EQ(p.y, 0.2f);
        if (k < 8) {
            EXPECT_EQ(Vec3(p.x, 0, p.z), PoseAt(w, static_cast<int>(k)));
        } else {
            EXPECT_LE(std::abs(p.x), 12);
            EXPECT_LE(std::abs(p.z), 12);
        }
    }
}

// A top-up makes one man first and goes on while the count is under the target, so the result is
// the larger of placed + 1 and 20: 15 gives 20, 25 gives 26.
struct TopUpCase {
    int placed;
    int afterFirst;  // free stickmen after the top-up at 0.5 s (target 20)
};

class SpawnerTopUp : public testing::TestWithParam<TopUpCase> {};

TEST_P(SpawnerTopUp, FirstTopUpAddsOneThenFillsToTheTarget) {
    const TopUpCase c = GetParam();
    ArenaWorld w;
    w.Load(SpawnerScene{.placedStickmen = c.placed, .grid = 5, .weapons = false}.Json());
    w.Step();
    Ref<Spawner> s = w.spawner();
    EXPECT_EQ(static_cast<int>(s->FreeStickmen().size()), c.placed) << "the placed ones";
    w.Run(0.4);
    EXPECT_EQ(static_cast<int>(s->FreeStickmen().size()), c.placed) << "not before 0.5 s";
    w.Run(0.2);
    EXPECT_EQ(static_cast<int>(s->FreeStickmen().size()), c.afterFirst);
    // Takes the clock from 0.6 s to about 1.1 s, past the next top-up. The count is already at or
    // over the target, so just one man is added.
    w.Run(0.5);
    EXPECT_EQ(static_cast<int>(s->FreeStickmen().size()), c.afterFirst + 1)
        << "every top-up makes at least one";
    for (size_t k = static_cast<size_t>(c.placed); k < s->FreeStickmen().size(); ++k) {
        Ref<Object> man = s->FreeStickmen()[k];
        ASSERT_TRUE(man);
        EXPECT_TRUE(man->transform.Parent() == s.ObjectRef());
        EXPECT_EQ(man->tag.Name(), "Neutral");
        const Vec3 p = man->transform.Position();
        EXPECT_EQ(p.y, 0);
        EXPECT_LE(std::abs(p.x), 5);
        EXPECT_LE(std::abs(p.z), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, SpawnerTopUp,
                         testing::Values(TopUpCase{15, 20}, TopUpCase{25, 26}, TopUpCase{20, 21},
                                         TopUpCase{0, 20}));

// Each shrink takes 1 off the grid and 2 off the target. From 12 and 20, nine shrinks in 90 s
// reach 3 and 2, and the last row shows that nothing moves after that.
struct ShrinkPoint {
    double at;  // game seconds since the set-up
    float grid;
    int target;
};

TEST(Spawner, GridShrinksEveryTenSecondsAndStopsAtThree) {
    const std::vector<ShrinkPoint> schedule = {{9.9, 12, 20}, {10.1, 11, 18}, {20.1, 10, 16},
                                               {50.1, 7, 10}, {89.9, 4, 4},   {90.1, 3, 2},
                                               {200, 3, 2}};
    ArenaWorld w;
    w.Load(SpawnerScene{.neutrals = false, .weapons = false}.Json());
    w.Step();
    Ref<Spawner> s = w.spawner();
    double now = 0;
    for (const ShrinkPoint& p : schedule) {
        // Run takes a length of time, not a moment, so only the difference from the last check is
        // run: 10.1 - 9.9 = 0.2 s crosses the first shrink.
        w.Run(p.at - now);
        now = p.at;
        EXPECT_EQ(s->GridX, p.grid) << "at " << p.at;
        EXPECT_EQ(s->GridZ, p.grid) << "at " << p.at;
        EXPECT_EQ(s->_targetNeutralCount, p.target) << "at " << p.at;
    }
}

TEST(Spawner, GridOfThreeNeverShrinks) {
    ArenaWorld w;
    w.Load(SpawnerScene{.grid = 3, .neutrals = false, .weapons = false}.Json());
    // Long enough for three shrinks on a larger grid; the target must stay at 20 as well.
    w.Run(30);
    EXPECT_EQ(w.spawner()->GridX, 3);
    EXPECT_EQ(w.spawner()->_targetNeutralCount, 20);
}

TEST(Spawner, HintModeLeavesTheLeadersButRunsEverythingElse) {
    ArenaWorld w;
    w.Load(SpawnerScene{.grid = 4, .hintMode = true}.Json());
    w.Run(0.6);
    Ref<Spawner> s = w.spawner();
    EXPECT_EQ(w.Find("You")->transform.Position(), Vec3(0, 0, -60));
    for (int b = 0; b < 3; ++b) EXPECT_EQ(s->Bots()[b]->transform.Position().z, -60);
    EXPECT_TRUE(s->_usedPoses.empty());
    EXPECT_EQ(s->Pickups().size(), 18u);
    EXPECT_EQ(s->FreeStickmen().size(), 20u);
}

std::string LabelOf(Ref<Object> pickup) {
    return pickup->GetRaw<WeaponController>()->plusText->text;
}

TEST(Spawner, LabelsCompareWithThePlayersWeaponOnceItHasOne) {
    // Unarmed at 0.5 s: nothing to compare with, the labels stay as they are.
    {
        ArenaWorld w;
        w.Load(SpawnerScene{.neutrals = false, .hintMode = true, .realPlayer = true}.Json());
        w.Run(0.6);
        for (const Ref<Object>& p : w.spawner()->Pickups()) EXPECT_EQ(LabelOf(p), "");
    }
    ArenaWorld w;
    w.Load(SpawnerScene{.neutrals = false, .hintMode = true, .realPlayer = true}.Json());
    w.Step();
    Ref<Spawner> s = w.spawner();
    Ref<PlayerController> player = w.Get<PlayerController>("You");
    // A copy, so the indexes below keep meaning the same pickups whatever happens to the spawner's
    // own list.
    const std::vector<Ref<Object>> pickups = s->Pickups();
    player->TriggerEntered(ArenaWorld::Touch(pickups[0]));  // a pistol, range 2
    w.scene().Destroy(pickups[17]);                         // swept away by a wall
    w.Run(0.6);
    // The label is the pickup's range over the held weapon's, less 100 %: 2.5 / 2 = 1.25 gives
    // +25%, 3.5 / 2 = 1.75 gives +75%.
    EXPECT_EQ(LabelOf(pickups[1]), "+0%");    // another pistol
    EXPECT_EQ(LabelOf(pickups[8]), "+25%");   // range 2.5
    EXPECT_EQ(LabelOf(pickups[16]), "+75%");  // range 3.5

    // A swap redoes them half a second later, against the new weapon.
    player->TriggerEntered(ArenaWorld::Touch(pickups[16]));  // range 3.5
    w.Run(0.4);
    EXPECT_EQ(LabelOf(pickups[1]), "+0%");
    w.Run(0.2);
    // 2 / 3.5 = 0.571, and 57.1 - 100 = -42.9; the label cuts toward zero, so it reads -42 and not
    // -43.
    EXPECT_EQ(LabelOf(pickups[1]), "-42%");  // 57.1 %
    EXPECT_EQ(LabelOf(pickups[15]), "+0%");  // the other range-3.5 pickup
}

}  // namespace
}  // namespace ca::test
