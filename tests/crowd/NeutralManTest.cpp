/*
 * Follows a stickman through its life: standing free, joining a crowd, walking behind its target,
 * meeting walls, bullets and other stickmen, searching for enemies, holding a weapon and
 * dissolving with its leader. Most tests build a CrowdWorld, run a frame so that new objects get
 * their set-up, and recruit; then they run more frames or hand a contact straight to
 * TriggerEntered. Results are read from the stickman and from the TestLeader's counters. A loss is
 * counted at once, but the handle empties only when the frame ends. Tests of contacts between
 * overlapping bodies step the physics world alone, so that nobody walks away first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../combat/WeaponTemplate.h"
#include "CrowdWorld.h"
#include "TeamBullet.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"

namespace ca::test {
namespace {

// Hangs a weapon under the holder and makes it the holder's Weapon. The template supplies the pose
// and placements, while the range comes from the argument, so a test fixes its own firing
// distance.
Ref<WeaponController> GiveWeapon(CrowdWorld& w, Ref<Object> holder, int type, float range = 5) {
    Ref<Object> o = w.scene.Create("Weapon", holder);
    WeaponController& wc = o->Add<WeaponController>();
    UseWeaponTemplate(wc, type);
    wc.FireDistance = range;
    Ref<WeaponController> ref = o->Get<WeaponController>();
    Man(holder).Weapon = ref;
    return ref;
}

TEST(NeutralMan, FreeStickmanNeverMovesTurnsOrSearches) {
    CrowdWorld w;
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(1, 0, 0));
    w.spawner->AddBot(bot.ObjectRef());
    Ref<Object> free = w.AddStickman(Vec3(0, 0, 0));
    // The search flag, a weapon with range 5 and a bot 1 away are all in place, so only its being
    // free keeps the stickman from acting.
    Man(free).CanSearch = true;
    GiveWeapon(w, free, 0);
    free->transform.SetEuler(Vec3(0, 40, 0));
    w.Step(10);
    EXPECT_EQ(free->transform.Position(), Vec3(0));
    EXPECT_NEAR(free->transform.Euler().y, 40, 1e-3);
    EXPECT_FALSE(Man(free)._nearestEnemy);
    EXPECT_EQ(bot->shots, 0);
}

TEST(NeutralMan, MemberCoversThirtyPercentOfTheWayToItsPlace) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    Ref<Object> o = w.AddStickman(Vec3(0, 0, -3));
    // Facing away at the start makes the turn visible: Forward().z has to go from -1 to 1 in a
    // single step.
    o->transform.SetEuler(Vec3(0, 180, 0));
    CrowdWorld::Recruit(*leader, o);
    w.Step();
    // Goal 0.6 short of the leader at z = -0.6; 30 % of the 2.4 still to go.
    EXPECT_NEAR(o->transform.Position().z, -3 + 2.4f * 0.3f, 1e-5);
    EXPECT_NEAR(o->transform.Forward().z, 1, 1e-5) << "it turns to look at what it follows";

    Ref<Object> on = w.AddStickman(Vec3(0));
    CrowdWorld::Recruit(*leader, on);  // follows `o`; standing on the leader it is pulled back
    w.Step();
    EXPECT_LT(on->transform.Position().z, 0);
}

// Compares without tolerance; unlike a float comparison, it also tells 0 from -0.
bool SameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(NeutralMan, LeaderMovesItsCrowdAsMembersFollowingOneByOne) {
    // The leader turns its members four at a time; each member following on its own, front
    // to back, turns and moves at once. Both must leave every member with the same bits, in
    // columns filled one after another and then in turn, with a member standing on the
    // anchor it follows, whose moves have no turn.
    auto play = [](bool leader) {
        // Both ways of moving start from a fresh world built with the same numbers, so a
        // difference in the poses can come only from how the members were moved.
        CrowdWorld w;
        Ref<TestLeader> lead = w.AddLeader("Player", "Player", Vec3(0.3f, 0, 0.2f));
        std::vector<Ref<Object>> men;
        for (int i = 0; i < 22; ++i) {
            Vec3 at(0.37f * float(i % 5) - 1.2f, 0, -0.8f - 0.55f * float(i));
            men.push_back(w.AddStickman(at));
            CrowdWorld::Recruit(*lead, men.back());
        }
        w.engine.Frame(0);  // first updates, no step
        // The capacity starts at 5 and has grown to 8: with an anchor in each side column, 8 + 7 +
        // 7 = 22 members fill all three exactly.
        EXPECT_EQ(ColumnSizes(*lead), (std::vector<int>{8, 8, 8}));
        const std::vector<Ref<Object>>& second = lead->snakeLists[1];
        // Entry 0 of a side column is its anchor, so this puts the column's first member right on
        // the point it follows.
        second[1]->transform.SetPosition(second[0]->transform.Position());
        std::vector<std::pair<Quat, Vec3>> poses;
        for (int step = 0; step < 4; ++step) {
            if (leader) {
                w.Step();
            } else {
                // Runs without an engine frame, or the leader would move the members too. The
                // order within a column matters: each member aims at where the one ahead stands
                // after its own move in this step.
                for (const auto& column : lead->snakeLists)
                    for (const Ref<Object>& entry : column) {
                        NeutralMan* m = entry->GetRaw<NeutralMan>();
                        if (!m) continue;  // an anchor
                        const NeutralMan::Step s =
                            m->FollowStep(m->_targetToFollow->transform.Position());
                        if (s.turns) entry->transform.SetRotation(LookRotation(s.facing));
                        entry->transform.SetPosition(s.position);
                    }
            }
            // Poses are stored step by step in recruit order, 4 x 22 = 88 in all, so index 45 is
            // member 1 in step 2. The messages below undo this with % 22 and / 22.
            for (auto& m : men)
                poses.emplace_back(m->transform.LocalRotation(), m->transform.Position());
        }
        return poses;
    };
    const auto led = play(true), alone = play(false);
    // Must stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(led.size(), alone.size());
    for (size_t i = 0; i < led.size(); ++i) {
        EXPECT_TRUE(SameBits(led[i].first, alone[i].first))
            << "turn " << i % 22 << " in step " << i / 22;
        EXPECT_EQ(std::memcmp(&led[i].second, &alone[i].second, sizeof(Vec3)), 0)
            << "place " << i % 22 << " in step " << i / 22;
    }
}

TEST(NeutralMan, CrowdOfAGoneLeaderFollowsOnItsOwnUntilItDissolves) {
    CrowdWorld w;
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot");
    std::vector<Ref<Object>> men;
    for (int i = 0; i < 3; ++i) {
        men.push_back(w.AddStickman(Vec3(0, 0, -1.0f - float(i))));
        CrowdWorld::Recruit(*bot, men.back());
    }
    w.Step();
    w.scene.Destroy(bot.ObjectRef());
    w.Step();  // the leader moves its crowd a last time and goes at the end of the frame
    // Taken once the leader has gone, so any later gain in z is the member's own walking and not
    // the leader's last move.
    const Vec3 before = men[2]->transform.Position();
    w.Step();  // the first member has nothing to follow; the others close up on their own
    EXPECT_FALSE(men[0]) << "the first member dissolves";
    ASSERT_TRUE(men[2]);
    EXPECT_GT(men[2]->transform.Position().z, before.z) << "the last one still follows";
    // The loss passes down the column: when the member in front has gone, the next one has nothing
    // to follow either. Three frames are enough for the remaining two.
    w.Step(3);
    EXPECT_FALSE(men[1]);
    EXPECT_FALSE(men[2]);
}

TEST(NeutralMan, JoiningLeavesTheFreeListAndWearsTheCrowdColour) {
    CrowdWorld w;
    // Away from the origin, local and world positions differ: a detach that kept the local
    // position would leave the first stickman at x = 1 - 5 = -4.
    w.spawnerObject->transform.SetPosition(Vec3(5, 0, 5));
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    Ref<Object> first = w.AddStickman(Vec3(1, 0, 2));
    Ref<Object> second = w.AddStickman(Vec3(2, 0, 2));
    w.Step();  // set-up: the default colour and the spawner
    EXPECT_TRUE(first->GetRaw<MeshRenderer>()->material == w.neutralMaterial);
    EXPECT_EQ(first->GetRaw<Animator>()->speed, 2);

    // JoinCrowd is called directly, so no column or member list takes part. Passing the first
    // stickman as the second's target is what sets the first one's TargetFollowing.
    Man(first).JoinCrowd(w.crowdMaterial, leader.ObjectRef());
    Man(second).JoinCrowd(w.crowdMaterial, first);
    EXPECT_EQ(w.spawner->FreeStickmen().size(), 0u);
    EXPECT_FALSE(first->transform.Parent()) << "detached from the spawner";
    EXPECT_NEAR(first->transform.Position().x, 1, 1e-5) << "keeping its world position";
    EXPECT_TRUE(first->GetRaw<MeshRenderer>()->material == w.crowdMaterial);
    EXPECT_TRUE(first->GetRaw<Animator>()->GetBool("IsRunning"));
    EXPECT_TRUE(Man(first).IsParented);
    EXPECT_TRUE(Man(first).TargetFollowing == second);
    EXPECT_FALSE(Man(second).TargetFollowing);
}

TEST(NeutralMan, WallTakesOnlyFreeStickmen) {
    CrowdWorld w;
    Ref<TestLeader> leader = w.AddLeader("Player", "Player");
    Ref<Object> wall = w.scene.Create("Wall");
    wall->tag = "Wall";
    Ref<Object> free = w.AddStickman(Vec3(1, 0, 0));
    Ref<Object> member = w.AddStickman(Vec3(2, 0, 0));
    w.Step();
    CrowdWorld::Recruit(*leader, member);
    Man(free).TriggerEntered(CrowdWorld::Touch(wall));
    Man(member).TriggerEntered(CrowdWorld::Touch(wall));
    // Both are off the list before the frame ends, the member because it was recruited and the
    // free one because of the wall; only the latter is destroyed.
    EXPECT_EQ(w.spawner->FreeStickmen().size(), 0u);
    w.Step();
    EXPECT_FALSE(free);
    EXPECT_TRUE(member);
}

TEST(NeutralMan, MembersPassOnlyFreeStickmenToTheirOwnLeader) {
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(10, 0, 0));
    Ref<Object> ours = w.AddStickman(Vec3(0, 0, -1));
    Ref<Object> theirs = w.AddStickman(Vec3(10, 0, -1));
    Ref<Object> free = w.AddStickman(Vec3(5, 0, 5));
    Ref<Object> otherFree = w.AddStickman(Vec3(6, 0, 5));
    w.Step();
    CrowdWorld::Recruit(*player, ours);
    CrowdWorld::Recruit(*bot, theirs, false);

    // Neither contact may reach a leader: in the first the other stickman already has a crowd, in
    // the second the one touched has no leader to tell.
    Man(ours).TriggerEntered(CrowdWorld::Touch(theirs));
    Man(free).TriggerEntered(CrowdWorld::Touch(otherFree));
    EXPECT_TRUE(player->contacts.empty()) << "a member of another crowd is nobody's recruit";
    EXPECT_TRUE(bot->contacts.empty());

    Man(ours).TriggerEntered(CrowdWorld::Touch(free));
    Man(theirs).TriggerEntered(CrowdWorld::Touch(otherFree));
    ASSERT_EQ(player->contacts.size(), 1u);
    EXPECT_TRUE(player->contacts[0] == free);
    ASSERT_EQ(bot->contacts.size(), 1u);
    EXPECT_TRUE(bot->contacts[0] == otherFree);
}

// A member of the player's crowd and one of a bot's, standing in one another at the origin.
struct TwoCrowds {
    // The leaders stand at z = 40, well clear of the overlap at the origin. After construction a
    // test must not run a whole frame before it looks at contacts: the player's member would cover
    // 30 % of the 39.4 to its place, almost 12 units.
    explicit TwoCrowds(CrowdWorld& w)
        : player(w.AddLeader("Player", "Player", Vec3(0, 0, 40))),
          bot(w.AddLeader("BotA", "Bot", Vec3(10, 0, 40))),
          ours(w.AddStickman(Vec3(0, 0, 0))),
          theirs(w.AddStickman(Vec3(0.1f, 0, 0))) {
        w.Step();
        CrowdWorld::Recruit(*player, ours);
        CrowdWorld::Recruit(*bot, theirs, false);
        ours->transform.SetPosition(Vec3(0, 0, 0));
        theirs->transform.SetPosition(Vec3(0.1f, 0, 0));
    }
    Ref<TestLeader> player, bot;
    Ref<Object> ours, theirs;
};

// Whether the physics world's last step found a and b touching.
bool Touching(CrowdWorld& w, Ref<Object> a, Ref<Object> b) {
    // Both orders of a pair are tried, so a caller can name the two objects either way round.
    for (auto& [x, y] : w.engine.physics.Touching())
        if ((x.ObjectRef() == a && y.ObjectRef() == b) ||
            (x.ObjectRef() == b && y.ObjectRef() == a))
            return true;
    return false;
}

TEST(NeutralMan, MembersNeverTouchOneAnotherButStillTouchFreeStickmen) {
    CrowdWorld w;
    TwoCrowds c(w);
    // Members of any crowds stand in one another: their contact would do nothing.
    Ref<Object> free = w.AddStickman(Vec3(-0.1f, 0, 0));
    // Steps physics alone so that the members stay put. The free stickman is 0.1 from one member
    // and 0.2 from the other, well within two radii of 0.25, so a missing contact is due to the
    // rules and not to distance.
    w.engine.physics.Step(w.scene, 0.02f);
    EXPECT_FALSE(Touching(w, c.ours, c.theirs));
    EXPECT_TRUE(Touching(w, c.ours, free));
    EXPECT_TRUE(Touching(w, c.theirs, free));
}

// Whether or not the teams still find a physics layer of their own: past the last one, the
// team number keeps a crowd's bullets off its members.
TEST(NeutralMan, ACrowdsOwnBulletsPassItsMembersByAndOtherTeamsTouchThem) {
    for (bool layersUsedUp : {false, true}) {
        SCOPED_TRACE(layersUsedUp ? "team layers used up" : "a layer for each team");
        CrowdWorld w;
        Ref<Object> bulletTemplate = w.scene.CreateTemplate("Bullet");
        bulletTemplate->tag = "Bullet";
        bulletTemplate->Add<Bullet>();
        Collider& round = bulletTemplate->Add<Collider>();
        round.isTrigger = true;
        round.radius = 0.15f;
        // Bullets sit on layer 1 and ignore that same layer, which is why the two shots do not
        // touch each other below.
        round.layer = 1;
        round.ignoreLayers = 1 << 1;
        BulletPool& pool = w.scene.Create("BulletPool")->Add<BulletPool>();
        pool.bulletTemplate = bulletTemplate;
        // With nothing made in advance, the pool's list holds just the bullets fired here, and
        // they can be picked out by index.
        pool.initialPoolSize = 0;
        // Has to come before the first shot of the two crowds: each new name takes up a team
        // layer, so none is left for the teams under test.
        if (layersUsedUp)
            for (int i = 0; i < BulletPool::kTeamLayers; ++i)
                pool.TeamLayer("Earlier" + std::to_string(i));

        TwoCrowds c(w);
        Ref<Object> far = w.scene.Create("Far");
        far->transform.SetPosition(Vec3(0, 0, -50));

        // One shot of each team from a weapon standing in both members.
        for (const Ref<TestLeader>& leader : {c.player, c.bot}) {
            Ref<Object> gun = w.scene.Create("Gun" + leader->GetObject().name);
            gun->Add<WeaponController>().Equip(std::string(leader->TeamTag()), leader->Team(),
                                               leader);
            // Halfway between the members at x = 0 and x = 0.1, so each shot overlaps both and
            // only its team decides whom it touches.
            gun->transform.SetPosition(Vec3(0.05f, 0, 0));
            gun->GetRaw<WeaponController>()->StartShooting(far, {});
        }
        ASSERT_EQ(pool.Bullets().size(), 2u);
        w.engine.physics.Step(w.scene, 0.02f);
        // The player's gun fires first in the loop above, so its bullet is the first in the pool.
        Ref<Object> playerShot = pool.Bullets()[0], botShot = pool.Bullets()[1];
        EXPECT_FALSE(Touching(w, playerShot, c.ours));
        EXPECT_TRUE(Touching(w, playerShot, c.theirs));
        EXPECT_TRUE(Touching(w, botShot, c.ours));
        EXPECT_FALSE(Touching(w, botShot, c.theirs));
        EXPECT_FALSE(Touching(w, playerShot, botShot));
    }
}

// A bullet against a member and what should follow. The team tag is matched with a leader's name,
// so one that no leader bears still harms but rewards nobody.
struct BulletCase {
    const char* owner;  // "Player" or "BotA"
    const char* team;   // the bullet's team tag
    bool harmed;
    const char* rewarded;  // whose leader gains a stickman, or ""
};

class NeutralManBullets : public testing::TestWithParam<BulletCase> {};

TEST_P(NeutralManBullets, OnlyOtherTeamsHarmAndTheShooterIsRewarded) {
    const BulletCase& c = GetParam();
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<TestLeader> botA = w.AddLeader("BotA", "Bot", Vec3(10, 0, 0));
    Ref<TestLeader> botB = w.AddLeader("BotB", "Bot", Vec3(-10, 0, 0));
    Ref<Object> pool = w.scene.Create("BulletPool");
    pool->Add<BulletPool>();
    Ref<Object> bullet = w.scene.Create("Bullet");
    bullet->tag = "Bullet";
    MakeTeamBullet(w.scene, bullet->Add<Bullet>(), c.team);
    Ref<Object> member = w.AddStickman(Vec3(0, 0, -1));
    Ref<TestLeader> owner = std::string(c.owner) == "Player" ? player : botA;
    bullet->GetRaw<Bullet>()->Destination = member;  // a bullet with nowhere to go is returned
    // Gives the new objects their set-up before the hit. The member is still free here, so it
    // stays where it was put.
    w.Step();
    CrowdWorld::Recruit(*owner, member, owner == player);

    Man(member).TriggerEntered(CrowdWorld::Touch(bullet));
    EXPECT_EQ(owner->left, c.harmed ? 1 : 0);
    EXPECT_EQ(bullet->ActiveSelf(), !c.harmed) << "a harming bullet goes back to the pool";
    std::string rewarded = c.rewarded;
    // All three counters are checked, so a reward that goes to the wrong leader fails as well. For
    // a player's member hit by BotA they read 0, 1 and 0.
    EXPECT_EQ(player->spawns, rewarded == "Player" ? 1 : 0);
    EXPECT_EQ(botA->spawns, rewarded == "BotA" ? 1 : 0);
    EXPECT_EQ(botB->spawns, rewarded == "BotB" ? 1 : 0);
    // The dead member is destroyed at the end of a frame, so its handle can be tested only after
    // this step.
    w.Step();
    EXPECT_EQ(static_cast<bool>(member), !c.harmed);
}

INSTANTIATE_TEST_SUITE_P(TeamTable, NeutralManBullets,
                         testing::Values(BulletCase{"Player", "Player", false, ""},
                                         BulletCase{"Player", "BotA", true, "BotA"},
                                         BulletCase{"Player", "Gone", true,
                                                    ""},  // the firing bot no longer exists
                                         BulletCase{"BotA", "Player", true, "Player"},
                                         BulletCase{"BotA", "BotA", false, ""},
                                         BulletCase{"BotA", "BotB", true, "BotB"}),
                         [](const testing::TestParamInfo<BulletCase>& i) {
                             // Builds names such as PlayerMemberHitByBotA; the pair of owner and
                             // team is different in each row, which keeps the names unique.
                             return std::string(i.param.owner) + "MemberHitBy" + i.param.team;
                         });

TEST(NeutralMan, HealthPointsCountHits) {
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<Object> bullet = w.scene.Create("Bullet");
    bullet->tag = "Bullet";
    MakeTeamBullet(w.scene, bullet->Add<Bullet>(), "BotA");
    Ref<Object> member = w.AddStickman(Vec3(0, 0, -1));
    Man(member).HealthPoints = 2;
    w.Step();
    CrowdWorld::Recruit(*player, member);
    // Health runs 2, 1, 0 over the first two hits, and the loss is counted on the second. The
    // third finds a member that is already dead but not yet destroyed.
    Man(member).TriggerEntered(CrowdWorld::Touch(bullet));
    EXPECT_EQ(player->left, 0);
    EXPECT_EQ(Man(member).HealthPoints, 1);
    Man(member).TriggerEntered(CrowdWorld::Touch(bullet));
    Man(member).TriggerEntered(CrowdWorld::Touch(bullet));
    EXPECT_EQ(player->left, 1) << "a third hit in the same step loses nothing more";
    // Each of the two hits that counted flashes where the member stood, for a moment, the
    // member gone or not.
    int lit = 0;
    // No frame has run since the hits, so this is the very moment at which both flashes began.
    const double now = w.engine.clock.GameTime();
    w.engine.hitFlashes.ForEachLit(now, [&](const HitFlashes::Flash& f, float) {
        ++lit;
        EXPECT_NEAR(f.at.z, -1, 1e-4f);
    });
    EXPECT_EQ(lit, 2);
    lit = 0;
    // The end of the lit time is exclusive: at exactly kSeconds after the hit a flash no longer
    // counts as lit.
    w.engine.hitFlashes.ForEachLit(now + HitFlashes::kSeconds, [&](auto&, float) { ++lit; });
    EXPECT_EQ(lit, 0) << "and is gone";
}

TEST(NeutralMan, ASecondBulletInTheStepOfTheKillPassesTheDeadMemberBy) {
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(10, 0, 0));
    Ref<Object> pool = w.scene.Create("BulletPool");
    pool->Add<BulletPool>();
    Ref<Object> member = w.AddStickman(Vec3(0, 0, -1));
    std::vector<Ref<Object>> bullets;
    for (int i = 0; i < 2; ++i) {
        Ref<Object> b = w.scene.Create("Bullet");
        b->tag = "Bullet";
        MakeTeamBullet(w.scene, b->Add<Bullet>(), "BotA");
        // Gives the bullet somewhere to go, as one without a destination would be returned during
        // the set-up step and be inactive before the test begins.
        b->GetRaw<Bullet>()->Destination = bot.ObjectRef();
        bullets.push_back(b);
    }
    w.Step();
    CrowdWorld::Recruit(*player, member);
    // Both contacts arrive before the frame ends, while the member's object still exists, so the
    // death has to be remembered on the member itself.
    for (auto& b : bullets) Man(member).TriggerEntered(CrowdWorld::Touch(b));
    EXPECT_EQ(player->left, 1);
    EXPECT_EQ(bot->spawns, 1) << "one kill, one stickman";
    EXPECT_FALSE(bullets[0]->ActiveSelf());
    EXPECT_TRUE(bullets[1]->ActiveSelf()) << "the second bullet flies on";
}

// The searcher stands at the origin, so the length of each position is its distance. Positions
// left as {} put the player at the origin, which matters only where the player is an enemy.
struct SearchCase {
    const char* name;
    bool botMember;  // the searcher belongs to BotA, else to the player
    Vec3 botA, botALast, botB, player;
    const char* expected;  // name of the object found
};

TEST(NeutralMan, SearchFindsTheNearestEnemyAndTiesKeepTheEarlier) {
    // Rows one, three and four are ties at distance 5, won by whoever is looked at first: a bot
    // before its LastMan, bots in list order, the player last. Row two has the LastMan at 5
    // against its bot at 6, and row five the player at 5 against BotB at 6.
    const SearchCase cases[] = {
        {"bot before its LastMan", false, {5, 0, 0}, {0, 0, 5}, {50, 0, 0}, {}, "BotA"},
        {"LastMan nearer", false, {6, 0, 0}, {0, 0, 5}, {50, 0, 0}, {}, "BotALast"},
        {"bots in list order", false, {5, 0, 0}, {50, 0, 0}, {-5, 0, 0}, {}, "BotA"},
        {"own bot skipped, player last", true, {1, 0, 0}, {1, 0, 1}, {5, 0, 0}, {0, 0, 5}, "BotB"},
        {"player nearer", true, {1, 0, 0}, {1, 0, 1}, {6, 0, 0}, {0, 0, 5}, "Player"},
    };
    for (const SearchCase& c : cases) {
        CrowdWorld w;
        Ref<TestLeader> player = w.AddLeader("Player", "Player", c.player);
        Ref<TestLeader> botA = w.AddLeader("BotA", "Bot", c.botA);
        Ref<TestLeader> botB = w.AddLeader("BotB", "Bot", c.botB);
        w.spawner->AddBot(botA.ObjectRef());
        w.spawner->AddBot(botB.ObjectRef());
        Ref<Object> last = w.scene.Create("BotALast");
        last->transform.SetPosition(c.botALast);
        botA->LastMan = last;
        Ref<Object> searcher = w.AddStickman(Vec3(0, 0, -1));
        w.Step();
        TestLeader& owner = c.botMember ? *botA : *player;
        CrowdWorld::Recruit(owner, searcher, !c.botMember);
        searcher->transform.SetPosition(Vec3(0));
        // An empty target does not dissolve the searcher here, because its owner is alive in each
        // case.
        Man(searcher)._targetToFollow = {};  // stay at the origin
        Man(searcher).CanSearch = true;
        w.Step();
        Ref<Object> found = Man(searcher)._nearestEnemy;
        // Must end the test when nothing was found, since the next line reads the name through the
        // handle.
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->name, c.expected) << c.name;
    }
}

TEST(NeutralMan, SearcherSwitchesFireAtMostOncePerSecond) {
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(0, 0, -5));
    w.spawner->AddBot(bot.ObjectRef());
    Ref<Object> searcher = w.AddStickman(Vec3(0, 0, -1));
    w.Step();
    CrowdWorld::Recruit(*player, searcher);
    NeutralMan& man = Man(searcher);
    // Set by hand in place of the leader's marker update, which this test does not call.
    man.CanSearch = true;

    w.Step();
    EXPECT_FALSE(man._nearestEnemy == Ref<Object>()) << "it searches without a weapon";
    EXPECT_EQ(player->shots, 0) << "but never switches fire";

    // The searcher is between z = -1 and its place at -0.6, so the bot at -5 is less than 4.4 away
    // and within the range of 5.
    GiveWeapon(w, searcher, 0, 5);
    w.Step();
    EXPECT_EQ(player->shots, 1);
    EXPECT_TRUE(player->Shooted);
    EXPECT_TRUE(man._fireSwitchCooldown);

    bot->GetTransform().SetPosition(Vec3(0, 0, -30));
    // 20 frames are 0.4 s, less than the one second cooldown, so the fire stays on although the
    // bot is now about 29 away.
    w.Step(20);
    EXPECT_EQ(player->stops, 0) << "the cooldown holds the fire on";
    w.engine.clock.SetTimeScale(0);
    w.Step(200);
    w.engine.clock.SetTimeScale(1);
    EXPECT_TRUE(man._fireSwitchCooldown) << "frozen time does not run the cooldown out";
    // Together with the 20 frames before the freeze this makes 51, or 1.02 s of game time, just
    // past the cooldown. The 200 frozen frames add nothing.
    w.Step(31);
    EXPECT_EQ(player->stops, 1);
    EXPECT_FALSE(player->Shooted);
}

struct HoldCase {
    int type;
    const char* pose;
    Vec3 position;
    float yaw;
    float scale;  // after HoldWeapon, from 1.5 before
};

TEST(NeutralMan, HoldWeaponPosesAndPlacesByType) {
    const HoldCase cases[] = {
        {0, "Pistol", {0.045f, 0.7f, 0.45f}, 0, 1.5f}, {1, "Ak", {0.1f, 0.55f, 0.3f}, 330, 1.5f},
        {2, "Ak", {0.15f, 0.6f, 0.25f}, 330, 1.5f},    {3, "Rocket", {0.15f, 0.5f, 0.12f}, 330, 1},
        {4, "Rocket", {0.15f, 0.5f, 0.12f}, 330, 1},
    };
    for (const HoldCase& c : cases) {
        CrowdWorld w;
        Ref<Object> man = w.AddStickman(Vec3(0));
        Ref<WeaponController> weapon = GiveWeapon(w, man, c.type);
        // Starting from 1.5 shows which types set a scale: 0 to 2 keep it, while 3 and 4 bring it
        // to 1.
        weapon->GetTransform().SetLocalScale(Vec3(1.5f));
        Animator& anim = *man->GetRaw<Animator>();
        anim.SetBool("IsRunning", true);
        Man(man).HoldWeapon();
        EXPECT_FALSE(anim.GetBool("IsRunning")) << c.type;
        // Checks all three flags, so a pose set in addition to the right one fails too.
        for (const char* pose : {"Pistol", "Ak", "Rocket"})
            EXPECT_EQ(anim.GetBool(pose), std::string(pose) == c.pose) << c.type << " " << pose;
        Transform& t = weapon->GetTransform();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(t.LocalPosition()[i], c.position[i], 1e-6) << c.type;
        EXPECT_NEAR(t.LocalEuler().y, c.yaw, 1e-3) << c.type;
        EXPECT_NEAR(t.LocalScale().x, c.scale, 1e-6) << c.type;
    }

    CrowdWorld w;
    Ref<Object> man = w.AddStickman(Vec3(0));
    Ref<WeaponController> weapon = GiveWeapon(w, man, 7);
    // A position no template in the table uses, so that any placement by HoldWeapon would show.
    weapon->GetTransform().SetLocalPosition(Vec3(1, 2, 3));
    man->GetRaw<Animator>()->SetBool("IsRunning", true);
    Man(man).HoldWeapon();
    EXPECT_TRUE(man->GetRaw<Animator>()->GetBool("IsRunning")) << "an unknown type changes nothing";
    EXPECT_EQ(weapon->GetTransform().LocalPosition(), Vec3(1, 2, 3));
}

TEST(NeutralMan, CrowdOfADeadBotDissolves) {
    CrowdWorld w;
    Ref<TestLeader> player = w.AddLeader("Player", "Player");
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(10, 0, 0));
    Ref<TestLeader> gone = w.AddLeader("BotB", "Bot", Vec3(-10, 0, 0));
    auto men = w.AddStickmen(3);
    w.Step();
    CrowdWorld::Recruit(*bot, men[0], false);
    CrowdWorld::Recruit(*gone, men[1], false);
    CrowdWorld::Recruit(*player, men[2]);
    // With nothing to follow, whether a member stays depends on its leader alone, which is the
    // rule under test.
    for (auto& o : men) Man(o)._targetToFollow = {};
    w.Step(3);
    EXPECT_TRUE(men[0]) << "a living bot's member waits";
    // Covers both ways to lose a bot: this one is marked dead but its object remains, while the
    // other's object is destroyed.
    bot->isDead = true;
    w.scene.Destroy(gone.ObjectRef());
    // The destroyed bot goes at the end of the first frame, so its member can notice only in the
    // second.
    w.Step(2);
    EXPECT_FALSE(men[0]) << "its bot is dead";
    EXPECT_FALSE(men[1]) << "its bot no longer exists";
    EXPECT_TRUE(men[2]) << "the player's members never dissolve";
}

}  // namespace
}  // namespace ca::test
