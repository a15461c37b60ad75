/*
 * Tests the checker that looks for broken rules in crowds, the free stickman list, bullets,
 * transforms and colliders. Each test starts from a small healthy world, changes it, and runs the
 * check by hand. Healthy changes must give no break, while a deliberate corruption must give a
 * report with a known phrase. The check also depends on the frame: some states are allowed until
 * the frame ends, or just after it, and count as broken later, so where a test calls Step matters
 * as much as what it changes.
 */
#include "app/headless/InvariantCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../../crowd/CrowdWorld.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "platform/physics/Collider.h"

namespace ca::test {
namespace {

// A crowd of 14 in three columns (the capacity has grown once), two free stickmen in the
// spawner's list, and a bullet pool with one bullet flying at the leader.
class SoakWorld : public CrowdWorld {
public:
    // Set by its initializer before the constructor body runs, so the recruiting there already has
    // a leader.
    Ref<TestLeader> leader = AddLeader("Player", "Player");
    std::vector<Ref<Object>> members;
    std::vector<Ref<Object>> free;
    Ref<BulletPool> pool;
    Ref<Object> bullet;

    SoakWorld() {
        members = AddStickmen(14);
        Step();  // their set-up finds the spawner, whose list they leave on joining
        for (auto& m : members) Recruit(*leader, m);
        free = AddStickmen(2, Vec3(5, 0, 5));
        Ref<Object> bulletTemplate = scene.CreateTemplate("Bullet");
        bulletTemplate->tag = "Bullet";
        bulletTemplate->Add<Bullet>();
        scene.BeginBuild();
        Ref<Object> poolObject = scene.Create("BulletPool");
        BulletPool& p = poolObject->Add<BulletPool>();
        p.bulletTemplate = bulletTemplate;
        // Three bullets, of which one is taken out below. The other two stay idle, and the
        // corruption that pulls Bullets()[1] out of the pool needs such an idle one.
        p.initialPoolSize = 3;
        scene.EndBuild();
        pool = poolObject->Get<BulletPool>();
        bullet = pool->GetBullet();
        // The destination has to be set before anything is checked, since a flying bullet without
        // one is itself a broken rule.
        bullet->GetRaw<Bullet>()->Destination = leader.ObjectRef();
        Step();
    }

    // Returns the number of breaks found by this run alone; check.Breaks() adds them up over all
    // runs. The frame count lets the check tell a member that left this frame from one that should
    // be gone by now.
    int Check() { return check.Run(scene, engine.clock.FrameCount(), &engine.physics); }
    // Joins the kept reports, one to a line, so that a phrase can be searched for in all of them
    // at once.
    std::string Reports() const {
        std::string all;
        for (auto& r : check.Reports()) all += r + "\n";
        return all;
    }

    InvariantCheck check;
};

TEST(InvariantCheck, AGrownCrowdWithALeaverFreeStickmenAndBulletsKeepsEveryPromise) {
    SoakWorld w;
    // The sizes add up to 16 for 14 members because columns 1 and 2 each begin with an anchor,
    // which is not a member: 6 + 4 + 4.
    ASSERT_EQ(ColumnSizes(*w.leader), (std::vector<int>{6, 5, 5}));
    EXPECT_EQ(w.Check(), 0) << w.Reports();
    // A member in the middle of column 0 and the last of column 1 leave, as a bullet hit
    // does it: the check right after, with both still standing, and after the frame.
    Man(w.leader->snakeLists[0][2]).RemoveFromCrowd();
    Man(w.leader->snakeLists[1].back()).RemoveFromCrowd();
    EXPECT_EQ(w.Check(), 0) << w.Reports();
    w.Step();
    EXPECT_EQ(w.Check(), 0) << w.Reports();
    EXPECT_EQ(w.check.Runs(), 3u);
    // Breaks are summed over the three runs, so this covers the moment after each change as well
    // as the frame after.
    EXPECT_EQ(w.check.Breaks(), 0u);
}

TEST(InvariantCheck, ADeadLeadersCrowdIsLeftAsItStands) {
    SoakWorld w;
    w.leader->isDead = true;
    // With a living leader, column entries missing from ManGo would be reported, as the table
    // below shows. isDead is what lifts the rule here.
    w.leader->ManGo.clear();  // the columns and links stay
    EXPECT_EQ(w.Check(), 0) << w.Reports();
}

// One way to damage a healthy SoakWorld and a phrase that must turn up in the reports. The phrase
// is matched as a substring, so rewording a report in the checker can fail a case here.
struct Corruption {
    const char* name;
    std::function<void(SoakWorld&)> apply;
    const char* report;  // a phrase of the report it must give
};

TEST(InvariantCheck, EveryBrokenPromiseIsReported) {
    const Corruption cases[] = {
        {"a member out of its column",
         [](SoakWorld& w) { w.leader->snakeLists[0].erase(w.leader->snakeLists[0].begin() + 5); },
         "stands in no column"},
        {"a wrong column number",
         [](SoakWorld& w) { Man(w.leader->snakeLists[2][1]).ColumnNum = 1; }, "with ColumnNum 1"},
        {"a member in two columns",
         [](SoakWorld& w) { w.leader->snakeLists[1].push_back(w.leader->snakeLists[0][0]); },
         "2 times in the columns"},
        {"a member without IsParented", [](SoakWorld& w) { Man(w.members[3]).IsParented = false; },
         "IsParented"},
        {"a member owned by nobody", [](SoakWorld& w) { Man(w.members[3]).Leader = {}; },
         "is owned by"},
        {"a member twice in ManGo", [](SoakWorld& w) { w.leader->ManGo.push_back(w.members[0]); },
         "twice in ManGo"},
        {"a destroyed member in ManGo",
         [](SoakWorld& w) {
             // Destroying takes effect by the end of the frame, so the Step must come before the
             // push for the list to receive a reference to an object already gone.
             Ref<Object> gone = w.scene.Create("Gone");
             w.scene.Destroy(gone);
             w.Step();
             w.leader->ManGo.push_back(gone);
         },
         "is a destroyed object"},
        {"a column entry outside ManGo",
         [](SoakWorld& w) { w.leader->snakeLists[0].push_back(w.free[0]); }, "not in ManGo"},
        {"a column without its anchor",
         [](SoakWorld& w) { w.leader->snakeLists[1][0] = w.leader->_poses[1]; }, "not its anchor"},
        {"a member following the wrong entry",
         [](SoakWorld& w) {
             // Entry 3 should follow entry 2 of its column; pointing it at the leader skips the
             // members between.
             Man(w.leader->snakeLists[0][3])._targetToFollow = w.leader.ObjectRef();
         },
         "not the entry in front of it"},
        {"a broken back link",
         [](SoakWorld& w) { Man(w.leader->snakeLists[0][1]).TargetFollowing = {}; },
         "behind it, not"},
        {"a last member with a member behind it",
         [](SoakWorld& w) { Man(w.leader->snakeLists[0].back()).TargetFollowing = w.members[0]; },
         "its last entry"},
        {"a current column past the last", [](SoakWorld& w) { w.leader->_currentColumn = 3; },
         "_currentColumn is 3"},
        {"a free stickman with an owner", [](SoakWorld& w) { Man(w.free[0]).Leader = w.leader; },
         "has an owner"},
        {"a member in the free list",
         [](SoakWorld& w) { w.spawner->AddFreeStickman(w.members[4]); }, "a crowd member"},
        {"a free stickman twice in the free list",
         [](SoakWorld& w) { w.spawner->AddFreeStickman(w.free[1]); }, "twice"},
        {"a destroyed object in the free list",
         [](SoakWorld& w) {
             // The fourteen recruits left the spawner's list on joining, so free[0] is its entry
             // 0, the index the report has to name. The Step completes the destruction while the
             // list keeps the entry.
             w.scene.Destroy(w.free[0]);
             w.Step();
         },
         "NeutralCharacters entry 0 is a destroyed object"},
        {"a bullet in flight with no destination",
         [](SoakWorld& w) { w.bullet->GetRaw<Bullet>()->Destination = {}; }, "no destination"},
        {"an idle bullet out of the pool",
         [](SoakWorld& w) { w.pool->Bullets()[1]->transform.SetParent({}); }, "not in the pool"},
        {"a bullet stopped behind the pool's back",
         [](SoakWorld& w) { w.bullet->SetActive(false); }, "the pool's search never finds"},
        {"a NaN position",
         [](SoakWorld& w) { w.members[2]->transform.SetPosition(Vec3(std::nanf(""), 0, 0)); },
         "stands outside the world at (nan"},
        {"a position beyond the world",
         [](SoakWorld& w) { w.free[1]->transform.SetPosition(Vec3(0, 0, -2e6f)); },
         "stands outside the world"},
        {"an infinite scale",
         [](SoakWorld& w) { w.members[5]->transform.SetLocalScale(Vec3(INFINITY, 1, 1)); },
         "has the scale (inf"},
        {"a NaN rotation",
         [](SoakWorld& w) { w.free[0]->transform.SetLocalEuler(Vec3(std::nanf(""), 0, 0)); },
         "has a rotation of length"},
        {"a collider out of the physics world",
         [](SoakWorld& w) { w.engine.physics.Remove(*w.members[1]->GetRaw<Collider>()); },
         "is not in the physics world"},
    };
    // Every case gets a new world, so no damage or report carries over from the case before.
    for (const Corruption& c : cases) {
        SoakWorld w;
        c.apply(w);
        // Only more than zero is asked for, because one corruption may break several rules at
        // once; the phrase search below makes sure the intended one is among them.
        EXPECT_GT(w.Check(), 0) << c.name;
        EXPECT_NE(w.Reports().find(c.report), std::string::npos) << c.name << ":\n" << w.Reports();
    }
}

// At the end of a frame, a bullet whose destination was just destroyed is still flying:
// it finds out at its next physics step, where the check holds it to the rule again.
TEST(InvariantCheck, AfterTheFrameABulletMayStillFlyAtADestroyedDestination) {
    SoakWorld w;
    w.bullet->GetRaw<Bullet>()->Destination = {};
    // An emptied reference plays the part of a destroyed destination here.
    EXPECT_EQ(w.check.RunAfterFrame(w.scene, w.engine.clock.FrameCount(), &w.engine.physics), 0)
        << w.Reports();
    // Nothing has stepped or changed in between, so the different answer comes only from Run being
    // stricter than RunAfterFrame.
    EXPECT_GT(w.Check(), 0);
}

TEST(InvariantCheck, AMemberThatLeftButStaysIsCaughtTheNextFrame) {
    SoakWorld w;
    // Out of the lists, as RemoveFromCrowd does it, but never destroyed.
    Ref<Object> m = w.leader->snakeLists[0].back();
    // m is a Ref of its own, not a reference into the column, so it stays valid when the entry is
    // removed. The 0 is the column it is taken from.
    w.leader->RemoveMember(m, 0);
    EXPECT_EQ(w.Check(), 0) << "it may stand until the end of the frame";
    w.Step();
    // Exactly one break: the leaver itself. Taking the last entry of a column leaves the rest of
    // the crowd in order, so nothing else may be reported.
    EXPECT_EQ(w.Check(), 1) << w.Reports();
    EXPECT_NE(w.Reports().find("still exists"), std::string::npos) << w.Reports();
}

TEST(InvariantCheck, KeepsTheFirstReportsAndCountsTheRest) {
    SoakWorld w;
    // The three columns have indices 0 to 2, so 3 is one past the last.
    w.leader->_currentColumn = 3;  // one break a run
    // The world stays the same and no frame passes, yet each run counts its break again: repeats
    // are not merged.
    for (size_t i = 0; i < InvariantCheck::kMaxReports + 5; ++i) w.Check();
    EXPECT_EQ(w.check.Breaks(), InvariantCheck::kMaxReports + 5);
    EXPECT_EQ(w.check.Reports().size(), InvariantCheck::kMaxReports);
    // rfind with position 0 can match only at the start, so this asks whether the report begins
    // with the frame.
    EXPECT_EQ(w.check.Reports()[0].rfind("frame ", 0), 0u) << w.check.Reports()[0];
}

}  // namespace
}  // namespace ca::test
