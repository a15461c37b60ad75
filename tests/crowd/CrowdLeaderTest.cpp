#include <gtest/gtest.h>

#include <string>

#include "CrowdWorld.h"
#include "platform/ui/UIText.h"

namespace ca::test {
namespace {

// One run of recruits and the record expected after the last of them. Columns 1 and 2 count their
// anchor as an entry, so sizes {5, 5, 2} hold 5 + 4 + 1 = 10 recruits.
struct GrowthCase {
    int capacity;
    int recruits;
    std::vector<int> sizes;  // entries per column, anchors included
    // Goes up by one when a recruit finds all three columns full: from 5, recruit 14 makes it 6
    // and recruit 17 makes it 7.
    int finalCapacity;
    int lastColumn;  // where the last recruit went
};

class CrowdGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(CrowdGrowth, PlacesRecruitsInColumnsAndWidensThem) {
    const GrowthCase& g = GetParam();
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    leader->_maxColumnAmount = g.capacity;
    Ref<Object> last;
    for (Ref<Object> o : w.AddStickmen(g.recruits)) {
        CrowdWorld::Recruit(*leader, o);
        last = o;
    }
    EXPECT_EQ(ColumnSizes(*leader), g.sizes);
    EXPECT_EQ(leader->_maxColumnAmount, g.finalCapacity);
    // The current column is the last one opened, not the one that took the last recruit: after 14
    // recruits it is 2, though that recruit went to column 0.
    EXPECT_EQ(leader->_currentColumn, static_cast<int>(g.sizes.size()) - 1);
    EXPECT_EQ(Man(last).ColumnNum, g.lastColumn);
    EXPECT_EQ(leader->ManGo.size(), static_cast<size_t>(g.recruits));
    ExpectChains(*leader);
}

// With capacity 1 a side column still opens with its anchor and one member, so 2 recruits give {1,
// 2}. The fourth finds {1, 2, 2} full and widens to 2, the fifth widens to 3, and the sixth joins
// column 1, giving {3, 3, 2}.
INSTANTIATE_TEST_SUITE_P(
    WorkedGrowth, CrowdGrowth,
    testing::Values(GrowthCase{5, 1, {1}, 5, 0}, GrowthCase{5, 5, {5}, 5, 0},
                    GrowthCase{5, 6, {5, 2}, 5, 1}, GrowthCase{5, 9, {5, 5}, 5, 1},
                    GrowthCase{5, 10, {5, 5, 2}, 5, 2}, GrowthCase{5, 13, {5, 5, 5}, 5, 2},
                    GrowthCase{5, 14, {6, 5, 5}, 6, 0}, GrowthCase{5, 16, {6, 6, 6}, 6, 2},
                    GrowthCase{5, 17, {7, 6, 6}, 7, 0}, GrowthCase{1, 1, {1}, 1, 0},
                    GrowthCase{1, 2, {1, 2}, 1, 1}, GrowthCase{1, 3, {1, 2, 2}, 1, 2},
                    GrowthCase{1, 4, {2, 2, 2}, 2, 0}, GrowthCase{1, 6, {3, 3, 2}, 3, 1}),
    [](const testing::TestParamInfo<GrowthCase>& i) {
        return "Capacity" + std::to_string(i.param.capacity) + "Recruits" +
               std::to_string(i.param.recruits);
    });

TEST(CrowdRecord, MemberLeavingMidColumnIsReplacedByItsFollower) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    auto men = w.AddStickmen(7);
    for (auto& o : men) CrowdWorld::Recruit(*leader, o);
    ASSERT_EQ(ColumnSizes(*leader), (std::vector<int>{5, 3}));
    // men[1] is entry 1 of column 0; men[2] follows it.
    Man(men[1]).RemoveFromCrowd();
    EXPECT_EQ(leader->left, 1) << "the leader hears of the loss once";
    // No frame has run since the removal, so RemoveFromCrowd itself has to join the two
    // neighbours, and in both directions.
    EXPECT_TRUE(Man(men[2])._targetToFollow == men[0]);
    EXPECT_TRUE(Man(men[0]).TargetFollowing == men[2]);
    EXPECT_EQ(ColumnSizes(*leader), (std::vector<int>{4, 3}));
    EXPECT_EQ(leader->ManGo.size(), 6u);
    w.Step();
    EXPECT_FALSE(men[1]) << "the member is destroyed at the end of the frame";
    ExpectChains(*leader);

    // The next recruit fills the gap in the lowest column with room.
    Ref<Object> next = w.AddStickman(Vec3(3, 0, 3));
    // Column 0 holds 4 of its 5 entries, so the recruit goes there and follows its tail, men[4],
    // although column 1 was opened later.
    CrowdWorld::Recruit(*leader, next);
    EXPECT_EQ(Man(next).ColumnNum, 0);
    EXPECT_TRUE(Man(next)._targetToFollow == men[4]);
    ExpectChains(*leader);
}

TEST(CrowdRecord, FollowerClosesTheGapBehindTheMemberInFront) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    auto men = w.AddStickmen(3, Vec3(0, 0, -5));
    for (auto& o : men) CrowdWorld::Recruit(*leader, o);
    // A member covers only part of the remaining way in each step, so 120 frames, or 2.4 s, let
    // the column settle before it is measured.
    w.Step(120);
    ASSERT_NEAR(men[2]->transform.Position().z, -1.8f, 0.01f) << "three gaps of 0.6";
    Man(men[1]).RemoveFromCrowd();
    w.Step(120);
    EXPECT_NEAR(men[2]->transform.Position().z, -1.2f, 0.01f);
    EXPECT_NEAR(men[2]->transform.Position().x, 0, 0.05f);
}

TEST(CrowdRecord, RemovingTheSameMemberTwiceCountsOneLoss) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    auto men = w.AddStickmen(2);
    for (auto& o : men) CrowdWorld::Recruit(*leader, o);
    Man(men[0]).RemoveFromCrowd();
    // No frame has ended, so the object still exists and this call reaches a stickman that has
    // already left the record.
    Man(men[0]).RemoveFromCrowd();
    EXPECT_EQ(leader->left, 1);
    EXPECT_EQ(leader->ManGo.size(), 1u);
    EXPECT_TRUE(Man(men[1])._targetToFollow == leader.ObjectRef());
}

TEST(CrowdRecord, EmptiedColumnZeroRefillsBehindTheLeader) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    leader->_maxColumnAmount = 2;
    auto men = w.AddStickmen(5);  // columns: [m0 m1] [anchor m2] [anchor m3]; m4 widens
    for (auto& o : men) CrowdWorld::Recruit(*leader, o);
    ASSERT_EQ(ColumnSizes(*leader), (std::vector<int>{3, 2, 2}));
    // Marks men[4] as the tail and men[1] as the middle, both of which leave on the next line.
    leader->UpdateCrowdMarkers();
    for (int i : {0, 1, 4}) Man(men[i]).RemoveFromCrowd();
    w.Step();
    EXPECT_EQ(ColumnSizes(*leader), (std::vector<int>{0, 2, 2}));
    leader->UpdateCrowdMarkers();
    EXPECT_FALSE(leader->LastMan) << "markers keep their destroyed members";
    // An empty column 0 does not hand the search over to members of the side columns.
    EXPECT_FALSE(Man(men[2]).CanSearch);
    EXPECT_FALSE(Man(men[3]).CanSearch);

    Ref<Object> next = w.AddStickman(Vec3(1, 0, 1));
    CrowdWorld::Recruit(*leader, next);
    EXPECT_EQ(Man(next).ColumnNum, 0);
    EXPECT_TRUE(Man(next)._targetToFollow == leader.ObjectRef());
    leader->UpdateCrowdMarkers();
    EXPECT_TRUE(leader->LastMan == next);
    EXPECT_TRUE(Man(next).CanSearch);
}

TEST(CrowdRecord, MarkersAreTheTailAndMiddleOfColumnZero) {
    struct Case {
        int entries, last, central;
    };
    // The middle is entry (entries - 1) / 2, rounded down: 7 entries give 3, and 8 give 7 / 2 = 3
    // as well.
    for (Case c : {Case{1, 0, 0}, Case{2, 1, 0}, Case{7, 6, 3}, Case{8, 7, 3}}) {
        CrowdWorld w;
        Ref<TestLeader> leader = w.AddLeader("Player", "Player");
        leader->_maxColumnAmount = 10;
        auto men = w.AddStickmen(c.entries);
        for (auto& o : men) CrowdWorld::Recruit(*leader, o);
        EXPECT_FALSE(leader->LastMan) << "set only by the marker update";
        leader->UpdateCrowdMarkers();
        EXPECT_TRUE(leader->LastMan == men[c.last]) << c.entries;
        EXPECT_TRUE(leader->CentralMan == men[c.central]) << c.entries;
        int searching = 0;
        for (auto& o : men) searching += Man(o).CanSearch;
        // With one entry the tail and the middle are the same man, so the count is 1.
        EXPECT_EQ(searching, c.entries == 1 ? 1 : 2) << "only the two markers search";
    }
}

TEST(CrowdRecord, MarkersMoveWithTheTail) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    auto men = w.AddStickmen(2);
    CrowdWorld::Recruit(*leader, men[0]);
    leader->UpdateCrowdMarkers();
    EXPECT_TRUE(Man(men[0]).CanSearch);
    CrowdWorld::Recruit(*leader, men[1]);
    CrowdWorld::Recruit(*leader, w.AddStickman(Vec3(0, 0, 9)));
    // Alone, men[0] was both tail and middle; with three entries it is neither, so the update must
    // also clear its old flag.
    leader->UpdateCrowdMarkers();
    EXPECT_TRUE(Man(men[1]).CanSearch) << "entry 1 of 3 is the middle";
    EXPECT_FALSE(Man(men[0]).CanSearch);
}

TEST(CrowdRecord, CountLabelShowsTheCrowdSize) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    Ref<Object> holder = w.scene.Create("Holder", leader.ObjectRef());
    Ref<Object> label = w.scene.Create("Count", holder);
    label->Add<UIText>().text = "0";
    leader->_stickmanCount = label->Get<UIText>();
    leader->_countHolder = holder;
    for (auto& o : w.AddStickmen(17)) CrowdWorld::Recruit(*leader, o);
    leader->UpdateCountText();
    EXPECT_EQ(label->GetRaw<UIText>()->text, "17");

    // The holder is a child of the leader and turns with it, so the label needs its fixed tilt of
    // 30 and yaw of 0 set again after a turn.
    leader->GetTransform().SetEuler(Vec3(0, 123, 0));
    leader->OrientCountLabel();
    Vec3 e = holder->transform.Euler();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
}

TEST(CrowdRecord, RangeRuleStartsAtTheRangeAndStopsBeyondIt) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    // The arguments are the distance and then the range; the result is true only when the call
    // switches the fire on or off.
    EXPECT_TRUE(leader->ApplyRangeRule(5, 5)) << "exactly at the range is in range";
    EXPECT_TRUE(leader->Shooted);
    EXPECT_FALSE(leader->ApplyRangeRule(1, 5)) << "already firing: nothing new starts";
    EXPECT_EQ(leader->shots, 1);
    EXPECT_TRUE(leader->ApplyRangeRule(5.01f, 5));
    EXPECT_FALSE(leader->Shooted);
    EXPECT_EQ(leader->stops, 1);
    EXPECT_FALSE(leader->ApplyRangeRule(9, 5));
}

TEST(CrowdRecord, RemoveFromListTakesTheFirstEqualEntryOnly) {
    Engine engine;
    Scene& scene = engine.scene();
    Ref<Object> a = scene.Create("a"), b = scene.Create("b"), gone = scene.Create("gone");
    Ref<Object> alsoGone = scene.Create("alsoGone");
    scene.Destroy(gone);
    scene.Destroy(alsoGone);
    // Destroyed objects go at the end of a frame, so one has to run before the two handles count
    // as gone.
    engine.Frame(0.02);
    const std::vector<Ref<Object>> start = {gone, b, a, alsoGone, a};
    struct Case {
        Ref<Object> removed;
        std::vector<Ref<Object>> left;  // compared entry by entry, ids included
    };
    const Case cases[] = {
        {a, {gone, b, alsoGone, a}},           // the first of two
        {b, {gone, a, alsoGone, a}},           // past a gone entry
        {alsoGone, {b, a, alsoGone, a}},       // a gone handle equals every gone entry
        {Ref<Object>(), {b, a, alsoGone, a}},  // and so does none
        {scene.Create("c"), start},            // not in the list
    };
    for (const Case& c : cases) {
        std::vector<Ref<Object>> list = start;
        RemoveFromList(list, c.removed);
        ASSERT_EQ(list.size(), c.left.size()) << c.removed.id.index;
        // Ids are compared because == holds between gone handles and would not show which of them
        // was removed.
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_TRUE(list[i].id == c.left[i].id) << c.removed.id.index << " at " << i;
    }
}

}  // namespace
}  // namespace ca::test
