// What the leaders announce to crowd listeners, and how the roster keeps its listeners:
// the player's crowd on the small test world, with a recording listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../leaders/PlayerWorld.h"
#include "TeamBullet.h"
#include "combat/Bullet.h"
#include "crowd/CrowdEvents.h"

namespace ca::test {
namespace {

struct Recorder : BehaviourOf<Recorder>, CrowdListener {
    static constexpr const char* kClass = "Recorder";
    std::vector<std::string> heard;

    static std::string Name(const Ref<CrowdLeader>& l) { return l ? l->GetObject().name : "-"; }
    void StickmanTouched(CrowdLeader& l, Ref<Object>) override { Hear("touched", l, {}); }
    void Recruited(CrowdLeader& l, Ref<Object>) override { Hear("recruited", l, {}); }
    void WeaponTaken(CrowdLeader& l, int type) override {
        Hear("weapon " + std::to_string(type), l, {});
    }
    void MemberHit(CrowdLeader& l, Ref<CrowdLeader> by) override { Hear("member hit", l, by); }
    void LeaderHit(CrowdLeader& l, Ref<CrowdLeader> by) override { Hear("leader hit", l, by); }
    void LeaderDied(CrowdLeader& l, Ref<CrowdLeader> by) override { Hear("died", l, by); }
    void Hear(const std::string& what, CrowdLeader& l, Ref<CrowdLeader> by) {
        heard.push_back(what + " " + l.GetObject().name + (by.IsNone() ? "" : " by " + Name(by)));
    }
};

Ref<Recorder> AddRecorder(PlayerWorld& w) {
    Ref<Object> o = w.scene.Create("Recorder");
    o->Add<Recorder>();
    Ref<Recorder> r = o->Get<Recorder>();
    w.spawner->Subscribe(r);
    w.spawner->Subscribe(r);  // twice is once
    return r;
}

TEST(CrowdEvents, ThePlayersCrowdTellsRecruitsPickupsHitsAndItsDeathWithTheKiller) {
    PlayerWorld w;
    w.AddLeader("BotA", "Bot", Vec3(30, 0, 0));  // the shooter
    Ref<Recorder> r = AddRecorder(w);
    w.RecruitNew(2);
    w.P().TriggerEntered(CrowdWorld::Touch(w.AddPickup(2, 5)));
    // A bullet of BotA's team hits a member, then the leader itself.
    Ref<Object> member = w.P().ManGo[0];
    member->Get<NeutralMan>()->TriggerEntered(CrowdWorld::Touch(MakeBullet(w.scene, "BotA")));
    w.P().TriggerEntered(CrowdWorld::Touch(MakeBullet(w.scene, "BotA")));
    const std::vector<std::string> expected = {"touched Player",
                                               "touched Player",
                                               "recruited Player",
                                               "recruited Player",
                                               "weapon 2 Player",
                                               "member hit Player by BotA",
                                               "leader hit Player by BotA",
                                               "died Player by BotA"};
    EXPECT_EQ(r->heard, expected);
}

TEST(CrowdEvents, ABlastNamesNoKillerAndAGoneListenerIsPassedBy) {
    PlayerWorld w;
    Ref<Recorder> gone = AddRecorder(w);
    Ref<Recorder> r = AddRecorder(w);
    w.scene.Destroy(gone.ObjectRef());
    w.Step();
    w.RecruitNew(1);
    r->heard.clear();
    w.P().SetLastShooter({});
    w.P().TakeHit();
    EXPECT_EQ(r->heard, (std::vector<std::string>{"leader hit Player", "died Player"}));
    EXPECT_FALSE(gone);
}

// A listener is told only the hooks it overrides, here one it inherits from a base of its
// own, and is passed by for the rest; a listener of every hook beside it hears them all.
struct HitCounter : CrowdListener {
    int hits = 0;
    void MemberHit(CrowdLeader&, Ref<CrowdLeader>) override { ++hits; }
};
struct InheritedHitCounter : BehaviourOf<InheritedHitCounter>, HitCounter {
    static constexpr const char* kClass = "InheritedHitCounter";
};

TEST(CrowdEvents, AListenerIsToldTheHooksItOrItsBaseOverrides) {
    PlayerWorld w;
    w.AddLeader("BotA", "Bot", Vec3(30, 0, 0));
    Ref<Object> o = w.scene.Create("Counter");
    o->Add<InheritedHitCounter>();
    Ref<InheritedHitCounter> counter = o->Get<InheritedHitCounter>();
    w.spawner->Subscribe(counter);
    Ref<Recorder> r = AddRecorder(w);
    w.RecruitNew(2);
    Ref<Object> member = w.P().ManGo[0];
    member->Get<NeutralMan>()->TriggerEntered(CrowdWorld::Touch(MakeBullet(w.scene, "BotA")));
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(r->heard.back(), "member hit Player by BotA");
}

}  // namespace
}  // namespace ca::test
