// Two armed crowds fight it out in the combat_field scene, as the headless runner plays
// it: real physics, real bullets, the bot walking towards the player's crowd on the
// navigation mesh. A probe counts, every frame, the members killed by a bullet (their
// health has run out; members lost to a hit on their leader keep theirs) and the reward
// stickmen each leader recruits, so the test can hold the two against each other.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/GameClasses.h"
#include "combat/Bullet.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"

namespace ca::test {
namespace {

// Runs after every frame hook and before the frame's destroys take effect, so a member
// killed in this frame is still there to be seen.
struct CombatProbe : BehaviourOf<CombatProbe> {
    static constexpr const char* kClass = "CombatProbe";
    // Index 0 is the player's side, 1 the bot's; one entry per frame, running totals.
    std::vector<int> kills[2], gains[2];
    std::set<std::pair<uint32_t, uint32_t>> dead, joined;  // (index, generation)

    static std::pair<uint32_t, uint32_t> Key(const Object& o) {
        return {o.Id().index, o.Id().generation};
    }

    void AfterFrame() override {
        int k[2] = {kills[0].empty() ? 0 : kills[0].back(), kills[1].empty() ? 0 : kills[1].back()};
        int g[2] = {gains[0].empty() ? 0 : gains[0].back(), gains[1].empty() ? 0 : gains[1].back()};
        for (Object* o : GetObject().GetScene().Objects()) {
            const NeutralMan* man = o->GetRaw<NeutralMan>();
            if (!man || !man->IsParented) continue;
            const int side = man->Leader && man->Leader->IsPlayer() ? 0 : 1;
            // The killer is the other side; a reward stickman is a fresh clone of the
            // template, the scene's own stickmen are named after their crowd.
            if (man->HealthPoints <= 0 && dead.insert(Key(*o)).second) ++k[1 - side];
            if (o->name == "Stickman" && joined.insert(Key(*o)).second) ++g[side];
        }
        for (int s = 0; s < 2; ++s) {
            kills[s].push_back(k[s]);
            gains[s].push_back(g[s]);
        }
    }
};

TEST(CombatField, ArmedCrowdsInRangeShootLoseMembersAndGainOneForEveryKill) {
    Engine engine;
    engine.dataDir = CA_DATA_DIR;
    RegisterGameClasses(engine.classes);
    engine.random.Seed(1);
    ASSERT_EQ(engine.LoadSceneFile(std::string(CA_DATA_DIR) + "/scenes/combat_field.json",
                                   "combat_field"),
              "");
    CombatProbe& probe = engine.scene().Create("Probe")->Add<CombatProbe>();
    Ref<CombatProbe> probeRef = probe.Self<CombatProbe>();
    Ref<PlayerController> player = engine.scene().FindFirst<PlayerController>();
    Ref<BotController> bot = engine.scene().FindFirst<BotController>();
    ASSERT_TRUE(player && bot);
    // The scene's own stickmen are named after the crowd they are placed for.
    auto placed = [&](const char* prefix) {
        size_t n = 0;
        for (Object* o : engine.scene().Objects())
            if (o->name.rfind(prefix, 0) == 0 && o->GetRaw<NeutralMan>()) ++n;
        return n;
    };
    const size_t startPlayer = placed("Blue"), startBot = placed("Red");
    ASSERT_GT(startPlayer, 0u);
    ASSERT_GT(startBot, 0u);

    const int frames = 5 * 60;
    for (int f = 0; f < frames; ++f) engine.Frame(1.0 / 60.0);

    ASSERT_TRUE(player && bot);
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(bot->isDead);
    EXPECT_TRUE(player->Weapon && bot->Weapon);
    EXPECT_TRUE(player->Shooted && bot->Shooted);

    int inFlight[2] = {0, 0};
    for (Object* o : engine.scene().Objects())
        if (const Bullet* b = o->GetRaw<Bullet>(); b && o->ActiveSelf())
            ++inFlight[b->ComandTag == "Player" ? 0 : 1];
    EXPECT_GT(inFlight[0], 0) << "the player's bullets in flight";
    EXPECT_GT(inFlight[1], 0) << "the bot's bullets in flight";

    // Members lost to hits: of the crowds the scene started with, some are gone.
    auto survivors = [&](const CrowdLeader& l, const char* prefix) {
        size_t n = 0;
        for (const Ref<Object>& m : l.ManGo)
            if (m && m->name.rfind(prefix, 0) == 0) ++n;
        return n;
    };
    EXPECT_LT(survivors(*player, "Blue"), startPlayer);
    EXPECT_LT(survivors(*bot, "Red"), startBot);

    const CombatProbe& p = *probeRef;
    constexpr int kLag = 5;
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(p.kills[s].size(), static_cast<size_t>(frames));
        EXPECT_GT(p.kills[s].back(), 0) << "side " << s << " killed members";
        // One stickman for every member killed: never more than the kills so far, and never
        // further behind than the reward takes to appear and join (a frame, a physics step
        // and a frame; at 60 frames a second not every frame has a physics step).
        for (int f = 0; f < frames; ++f) {
            EXPECT_LE(p.gains[s][f], p.kills[s][f]) << "side " << s << " frame " << f;
            if (f >= kLag) {
                EXPECT_GE(p.gains[s][f], p.kills[s][f - kLag]) << "side " << s << " frame " << f;
            }
        }
    }
    // Every member ever in either crowd is one the scene placed, the bot's lure, or a reward.
    EXPECT_EQ(player->ManGo.size(), survivors(*player, "Blue") + survivors(*player, "Stickman") +
                                        survivors(*player, "Lure"));
}

}  // namespace
}  // namespace ca::test
