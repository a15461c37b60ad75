#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LeadersWorld.h"
#include "match/Leaderboard.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIText.h"

namespace ca::test {
namespace {

// Slot k is where row k stands in the scene: a column of rows 60 units apart.
Vec2 Slot(int k) {
    return Vec2(-500, 300 - 60.0f * k);
}

// Sets the board's bots the way scene data does, by field name.
struct SetBots final : FieldVisitor {
    std::array<Ref<Object>, 3> bots;
    size_t next = 0;
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Vec4&) override {}
    void Field(const char* name, RefBase& r, const RefKind&) override {
        if (!name) r = bots[next++];  // an element of the list being set
    }
    void List(const char* name, ListAccess& list) override {
        if (std::string_view(name) != "_bots") return;
        list.Resize(bots.size());
        for (size_t i = 0; i < bots.size(); ++i) list.VisitElement(*this, i);
    }
};

class LeaderboardWorld : public LeadersWorld {
public:
    std::array<Ref<BotController>, 3> bots;
    std::array<Ref<Object>, 4> rows;
    Ref<Object> boardObject;

    // The bots have `sizes` members; a none entry in `_bots` for a bot named "".
    explicit LeaderboardWorld(std::array<int, 3> sizes, int playerSize = 0,
                              std::array<const char*, 3> names = {"Red", "Green", "Blue"}) {
        Give(P(), playerSize);
        for (int k = 0; k < 3; ++k)
            if (*names[k]) bots[k] = AddBot(names[k], sizes[k]);
        boardObject = scene.Create("Leaderboard");
        Leaderboard& b = boardObject->Add<Leaderboard>();
        for (int i = 0; i < 4; ++i) {
            rows[i] = scene.Create("Row" + std::to_string(i), boardObject);
            UIElement& e = rows[i]->Add<UIElement>();
            e.anchoredPosition = Slot(i);
            // The label sits on a child, as a row's icon and name sit beside it.
            scene.Create("Count", rows[i])->Add<UIText>().text = "?";
            b.TopIcons.push_back(rows[i]);
            b.counts.push_back(0);
        }
        SetBots set;
        for (int k = 0; k < 3; ++k) set.bots[k] = bots[k].ObjectRef();
        b.Fields(set);
        for (int n = 0; n < 3; ++n) b.NumPans.push_back(scene.Create("Num" + std::to_string(n)));
        Step();
    }

    Leaderboard& Board() { return *boardObject->GetRaw<Leaderboard>(); }
    // The slot each row stands in, -1 for a removed row.
    std::array<int, 4> Slots() {
        std::array<int, 4> out{-1, -1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            if (!rows[i]) continue;
            Vec2 p = rows[i]->GetRaw<UIElement>()->anchoredPosition;
            for (int k = 0; k < 4; ++k)
                if (p == Slot(k)) out[i] = k;
        }
        return out;
    }
    std::string Text(int row) { return rows[row]->GetInChildren<UIText>()->text; }

    // What a bot's death does to the board's world: its crowd is empty, its object goes
    // two game seconds later, and the manager schedules the tidy-up.
    void Kill(int k) {
        bots[k]->ManGo.clear();
        scene.Destroy(bots[k].ObjectRef(), 2);
        Board().ScheduleRowRemoval();
    }
    void RunGame(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5)); }
};

using Slots = std::array<int, 4>;

TEST(Leaderboard, RanksByCrowdSizeWithTiesToTheLowerRow) {
    struct Case {
        int player;
        std::array<int, 3> bots;
        Slots slots;  // slot of rows 0 to 3
    };
    for (Case c : {Case{0, {0, 0, 0}, {0, 1, 2, 3}},  // all equal: every row in its own slot
                   Case{3, {1, 2, 3}, {0, 3, 2, 1}},  // the player ahead of a bot with as many
                   Case{1, {5, 2, 9}, {3, 1, 2, 0}},
                   Case{4, {4, 7, 4}, {1, 2, 0, 3}},  // two bots tied: the lower row first
                   Case{12, {0, 0, 0}, {0, 1, 2, 3}}}) {
        LeaderboardWorld w(c.bots, c.player);
        EXPECT_EQ(w.Slots(), c.slots) << c.player << " " << c.bots[0] << c.bots[1] << c.bots[2];
        EXPECT_EQ(w.Text(0), std::to_string(c.player));
        EXPECT_EQ(w.Text(3), std::to_string(c.bots[2]));
        for (int s = 0; s < 4; ++s) EXPECT_EQ(c.slots[w.Board().RowInSlot(s)], s);
    }
}

TEST(Leaderboard, FollowsTheCrowdsEveryFrame) {
    LeaderboardWorld w({2, 2, 2}, 1);
    EXPECT_EQ(w.Slots(), (Slots{3, 0, 1, 2}));
    w.Give(w.P(), 4);
    w.Give(*w.bots[2], 1);
    w.Step();
    EXPECT_EQ(w.Slots(), (Slots{0, 2, 3, 1}));
    EXPECT_EQ(w.Board().counts, (std::vector<int>{5, 2, 2, 3}));
    EXPECT_EQ(w.Text(0), "5");
}

TEST(Leaderboard, ADeadBotShowsZeroThenItsRowAndOneRankNumberGo) {
    LeaderboardWorld w({3, 1, 2}, 4);
    w.Kill(0);
    w.Step();
    EXPECT_EQ(w.Text(1), "0");
    EXPECT_EQ(w.Slots(), (Slots{0, 3, 2, 1}));
    w.RunGame(2.06);
    EXPECT_FALSE(w.bots[0]) << "the bot's object is gone";
    EXPECT_TRUE(w.rows[1]) << "its row waits for the tidy-up";
    EXPECT_EQ(w.Board().NumPans.size(), 3u);
    w.RunGame(0.04);
    EXPECT_FALSE(w.rows[1]);
    EXPECT_FALSE(w.Board().TopIcons[1]);
    EXPECT_EQ(w.Board().counts[1], -1);
    EXPECT_EQ(w.Board().NumPans.size(), 2u);
    EXPECT_FALSE(w.scene.Find("Num2")) << "the last rank number went";
    EXPECT_EQ(w.Slots(), (Slots{0, -1, 2, 1}));
    EXPECT_EQ(w.Board().RowInSlot(3), -1) << "slot 3 stays empty";
}

TEST(Leaderboard, TwoKillsOneSecondApartEachRemoveTheirOwnRow) {
    LeaderboardWorld w({3, 1, 2}, 4);
    w.Kill(0);
    w.RunGame(1);
    w.Kill(1);
    w.RunGame(1.1);
    EXPECT_FALSE(w.rows[1]);
    EXPECT_TRUE(w.rows[2]) << "the second bot still stood when the first tidy-up ran";
    EXPECT_EQ(w.Board().NumPans.size(), 2u);
    w.RunGame(1);
    EXPECT_FALSE(w.rows[2]);
    EXPECT_EQ(w.Board().NumPans.size(), 1u);
    EXPECT_EQ(w.Slots(), (Slots{0, -1, -1, 1}));
}

TEST(Leaderboard, TwoKillsInOneFrameAreTidiedByTheFirstRunAndEachTakesARankNumber) {
    LeaderboardWorld w({3, 1, 2}, 4);
    w.Kill(0);
    w.Kill(2);
    w.RunGame(2.1);
    EXPECT_FALSE(w.rows[1]);
    EXPECT_FALSE(w.rows[3]);
    EXPECT_EQ(w.Board().NumPans.size(), 1u);
    EXPECT_EQ(w.Slots(), (Slots{0, -1, 1, -1}));
    // More removals than rank numbers: nothing is left to take.
    w.Board().ScheduleRowRemoval();
    w.Board().ScheduleRowRemoval();
    w.RunGame(2.2);
    EXPECT_TRUE(w.Board().NumPans.empty());
    EXPECT_TRUE(w.rows[0]) << "the player's row is never removed";
}

TEST(Leaderboard, AnEmptyBotEntryKeepsItsSceneCountUntilTheFirstTidyUp) {
    LeaderboardWorld w({3, 0, 2}, 1, {"Red", "", "Blue"});
    w.Board().counts[2] = 7;
    w.Step();
    EXPECT_EQ(w.Text(2), "7");
    EXPECT_EQ(w.Slots(), (Slots{3, 1, 0, 2}));
    w.Board().ScheduleRowRemoval();
    w.RunGame(2.1);
    EXPECT_FALSE(w.rows[2]);
    EXPECT_TRUE(w.rows[1]);
    EXPECT_TRUE(w.rows[3]);
}

TEST(Leaderboard, FrozenTimeStillRanksButHoldsTheTidyUp) {
    LeaderboardWorld w({3, 1, 2}, 4);
    w.Kill(0);
    w.engine.clock.SetTimeScale(0);
    w.Give(*w.bots[1], 9);
    w.RunGame(5);
    EXPECT_EQ(w.Slots(), (Slots{1, 3, 0, 2}));
    EXPECT_EQ(w.Text(2), "10");
    EXPECT_TRUE(w.rows[1]);
    EXPECT_EQ(w.Board().NumPans.size(), 3u);
}

}  // namespace
}  // namespace ca::test
