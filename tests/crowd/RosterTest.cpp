// The roster's nearest-enemy search over the bots' crowds gives what testing every bot's
// crowd in turn gives (its leader, LastMan, then CentralMan), ties and exclusions included, also
// after the crowds' markers move, a bot leaves and another takes its place.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "CrowdWorld.h"

namespace ca::test {
namespace {

struct Found {
    Ref<Object> best;
    float distance = std::numeric_limits<float>::infinity();
};

// The search as every leader made it before the roster kept its bots' leaders: each
// crowd's leader, LastMan and CentralMan in turn, the strictly nearer winning.
Found EachCrowdInTurn(Roster& roster, Vec3 from, Ref<Object> except) {
    Found f;
    auto consider = [&](Ref<Object> candidate) {
        if (!candidate) return;
        const float d = Distance(from, candidate->transform.Position());
        if (d < f.distance) f = {candidate, d};
    };
    for (const Ref<Object>& bot : roster.Bots()) {
        if (!bot || (except && bot == except)) continue;
        consider(bot);
        if (const CrowdLeader* leader = bot->GetRaw<CrowdLeader>()) {
            consider(leader->LastMan);
            consider(leader->CentralMan);
        }
    }
    return f;
}

Found FromRoster(Roster& roster, Vec3 from, Ref<Object> except) {
    Found f;
    roster.ConsiderBotCrowds(from, except, f.best, f.distance);
    return f;
}

class BotCrowds : public ::testing::Test {
protected:
    CrowdWorld w;
    std::vector<Ref<TestLeader>> bots;

    Ref<TestLeader> AddBot(const char* name, Vec3 at, Vec3 last, Vec3 central) {
        Ref<TestLeader> l = w.AddLeader(name, "Bot", at);
        l->LastMan = w.scene.Create("Last");
        l->LastMan->transform.SetPosition(last);
        l->CentralMan = w.scene.Create("Central");
        l->CentralMan->transform.SetPosition(central);
        w.spawner->AddBot(l.ObjectRef());
        bots.push_back(l);
        return l;
    }
    void ExpectSame(Vec3 from, Ref<Object> except = {}) {
        const Found expected = EachCrowdInTurn(*w.spawner, from, except);
        const Found got = FromRoster(*w.spawner, from, except);
        EXPECT_TRUE(got.best.SameAs(expected.best))
            << "from " << from.x << ", " << from.z << ": " << (got.best ? got.best->name : "none")
            << " for " << (expected.best ? expected.best->name : "none");
        EXPECT_EQ(got.distance, expected.distance);
    }
};

TEST_F(BotCrowds, FindWhatTestingEachCrowdInTurnFinds) {
    // Leaders 2 m either side of the origin (a tie), a LastMan as near as its own leader,
    // and a crowd without markers.
    AddBot("A", Vec3(-2, 0, 0), Vec3(-2, 0, -4), Vec3(-2, 0, -2));
    AddBot("B", Vec3(2, 0, 0), Vec3(2, 0, 4), Vec3(6, 0, 0));
    Ref<TestLeader> c = AddBot("C", Vec3(0, 0, 10), Vec3(0, 0, 12), Vec3(0, 0, 11));
    c->LastMan = {};
    c->CentralMan = {};
    const Vec3 froms[] = {Vec3(0),       Vec3(0, 0, 2), Vec3(-2, 0, -3),
                          Vec3(0, 0, 9), Vec3(4, 0, 0), Vec3(100, 0, 100)};
    for (Vec3 from : froms) {
        ExpectSame(from);
        for (const Ref<TestLeader>& bot : bots) ExpectSame(from, bot.ObjectRef());
    }
    // The tie at the origin goes to the earlier bot, and the excluded one is passed by.
    EXPECT_TRUE(FromRoster(*w.spawner, Vec3(0), {}).best.SameAs(bots[0].ObjectRef()));
    EXPECT_TRUE(
        FromRoster(*w.spawner, Vec3(0), bots[0].ObjectRef()).best.SameAs(bots[1].ObjectRef()));
}

TEST_F(BotCrowds, FollowMovedMarkersAndBotsThatLeaveOrArrive) {
    AddBot("A", Vec3(-2, 0, 0), Vec3(-2, 0, -4), Vec3(-2, 0, -2));
    AddBot("B", Vec3(2, 0, 0), Vec3(2, 0, 4), Vec3(6, 0, 0));
    ExpectSame(Vec3(0, 0, 5));
    // A's markers move on to other members, one of them nearer than anything of B's.
    bots[0]->LastMan = w.scene.Create("NewLast");
    bots[0]->LastMan->transform.SetPosition(Vec3(0, 0, 5.5f));
    ExpectSame(Vec3(0, 0, 5));
    EXPECT_EQ(FromRoster(*w.spawner, Vec3(0, 0, 5), {}).best->name, "NewLast");
    // A dies and goes; a new bot comes in its place in the list's order.
    w.spawner->RemoveBot(bots[0].ObjectRef());
    w.scene.Destroy(bots[0].ObjectRef());
    w.Step();
    ExpectSame(Vec3(0, 0, 5));
    AddBot("D", Vec3(0, 0, 6), Vec3(0, 0, 8), Vec3(0, 0, 7));
    ExpectSame(Vec3(0, 0, 5));
    EXPECT_EQ(FromRoster(*w.spawner, Vec3(0, 0, 5), {}).best->name, "D");
    // A bot destroyed but still listed is passed by, as its handle tests false.
    w.scene.Destroy(bots[1].ObjectRef());
    w.Step();
    ExpectSame(Vec3(2, 0, 0));
}

}  // namespace
}  // namespace ca::test
