/*
 * Drives one player leader through hand-made situations and checks the state it leaves in the
 * crowd, the weapons, the label and the animator. Contacts don't come from physics here: a test
 * hands a touched object straight to TriggerEntered, or calls TakeHit, and then steps the world.
 * What is checked before the step is the direct effect of the call; what is checked after it
 * needed a frame, such as a recruit joining or a destroyed object's reference turning false. Fifty
 * steps make a second, so tests that wait out a popup or a guard step at least that often.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../crowd/TeamBullet.h"
#include "PlayerWorld.h"
#include "combat/Bullet.h"
#include "leaders/BotController.h"
#include "tutorial/Tutorial.h"

namespace ca::test {
namespace {

// Heading in degrees about the vertical axis. The expected values below run from 0 up to 315, so a
// turn to the left reads as 270, not -90.
float Yaw(Ref<Object> o) {
    return o->transform.Euler().y;
}

TEST(PlayerController, SetUpTakesItsPartsAndARandomWholeDegreeHeading) {
    CrowdWorld plain;  // the heading of a match, before the world resets it
    PlayerWorld w;
    EXPECT_TRUE(w.P()._crowdMaterial == w.crowdMaterial);
    EXPECT_TRUE(w.P()._countHolder == w.label->transform.Parent());
    EXPECT_TRUE(w.P()._animator == w.Leader()->Get<Animator>());
    EXPECT_EQ(w.P()._animator->speed, 2);
    EXPECT_TRUE(w.P()._spawner == w.spawner);

    // The leader is cloned because the world resets the heading of its own. The clone is placed at
    // 10 degrees and its set-up runs in the step that follows, so the yaw read afterwards is the
    // one set-up left.
    for (uint64_t seed : {1, 2, 3}) {
        PlayerWorld m;
        m.engine.random.Seed(seed);
        Ref<Object> o = m.scene.Clone(m.Leader(), Vec3(0), FromEuler(Vec3(0, 10, 0)));
        m.Step();
        float yaw = Yaw(o);
        EXPECT_NEAR(yaw, std::round(yaw), 1e-3) << seed;
    }
    PlayerWorld tutorial(true);
    Ref<Object> o = tutorial.scene.Clone(tutorial.Leader(), Vec3(0), FromEuler(Vec3(0, 10, 0)));
    tutorial.Step();
    EXPECT_NEAR(Yaw(o), 10, 1e-3) << "the tutorial keeps the heading it was placed with";
}

TEST(PlayerController, SteersToTheStickAndKeepsTheHeadingWhenReleased) {
    struct Case {
        Vec2 stick;
        float yaw;
    };
    // The yaw is the angle of the stick from straight up, clockwise: (-0.3, 0.3) lies 45 degrees
    // to the left of up, which reads as 315. Only the direction counts, as the shorter diagonal
    // sticks still give the full speed of 5 below.
    for (Case c : {Case{{1, 0}, 90}, Case{{0, 1}, 0}, Case{{-1, 0}, 270}, Case{{0, -1}, 180},
                   Case{{0.5f, 0.5f}, 45}, Case{{-0.3f, 0.3f}, 315}}) {
        // A new world for each case puts the heading back to 0, which is why the first velocity is
        // 5 along z even when the stick points to the side.
        PlayerWorld w;
        w.Stick(c.stick);
        w.Step();
        EXPECT_NEAR(Yaw(w.Leader()), c.yaw, 1e-3) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(w.Leader()->transform.Euler().x, 0, 1e-3);
        // The velocity of a step uses the heading of the one before.
        EXPECT_NEAR(w.P()._playerRig->velocity.z, 5, 1e-5);
        w.Stick(Vec2(0));
        // Releasing the stick doesn't stop the leader. After these steps the velocity has caught
        // up with the heading: at 270 degrees it is -5 along x and about 0 along z.
        w.Step(5);
        EXPECT_NEAR(Yaw(w.Leader()), c.yaw, 1e-3) << "released: the heading stays";
        Vec3 v = w.P()._playerRig->velocity;
        EXPECT_NEAR(v.x, 5 * std::sin(c.yaw * kDegToRad), 1e-4);
        EXPECT_NEAR(v.z, 5 * std::cos(c.yaw * kDegToRad), 1e-4);
        EXPECT_EQ(v.y, 0);
    }
    PlayerWorld w;
    // If this tiny push counted as steering, the heading would become 90, as for the full stick
    // (1, 0).
    w.Stick(Vec2(1e-6f, 0));
    w.Step();
    EXPECT_NEAR(Yaw(w.Leader()), 0, 1e-3) << "a stick within 1e-5 of the centre is released";
}

TEST(PlayerController, CountLabelKeepsItsOrientation) {
    PlayerWorld w;
    // This turns the leader to 90 degrees; the label's holder must keep its pitch of 30 and yaw of
    // 0 and not turn along.
    w.Stick(Vec2(1, 0));
    w.Step();
    Vec3 e = w.label->transform.Parent()->transform.Euler();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
}

TEST(PlayerController, RecruitsATouchedStickmanOneFrameLaterWithAGreenPlusOne) {
    PlayerWorld w;
    auto men = w.AddStickmen(1, Vec3(0, 0, 2));
    w.Step();
    w.P().TriggerEntered(CrowdWorld::Touch(men[0]));
    EXPECT_TRUE(w.P().ManGo.empty()) << "the recruit waits one frame";
    w.Step();
    ASSERT_EQ(w.P().ManGo.size(), 1u);
    NeutralMan& man = Man(men[0]);
    EXPECT_TRUE(man.Leader == Ref<CrowdLeader>(w.player));
    // The first recruit has no member ahead of it, so it follows the leader's own object.
    EXPECT_TRUE(man._targetToFollow == w.Leader());
    EXPECT_TRUE(men[0]->GetRaw<MeshRenderer>()->material == w.crowdMaterial);
    EXPECT_TRUE(w.spawner->FreeStickmen().empty());
    EXPECT_EQ(w.Label(), "1");
    Color colour{};
    EXPECT_EQ(w.Popups("+1", &colour), 1);
    EXPECT_EQ(colour, Color(0, 1, 0, 1));
    w.Step();
    EXPECT_TRUE(w.P().LastMan == men[0]) << "the markers follow at the next physics step";
    EXPECT_TRUE(man.CanSearch);
    w.Step(50);
    EXPECT_EQ(w.Popups("+1"), 0) << "the popup is gone after a second";
}

TEST(PlayerController, CrowdLimitIsTestedAtTheContact) {
    PlayerWorld w;
    w.RecruitNew(99);
    ASSERT_EQ(w.P().ManGo.size(), 99u);
    // Three in one frame at 99: every contact is below the limit, so all three join.
    auto three = w.AddStickmen(3, Vec3(5, 0, 5));
    w.Step();
    for (auto& o : three) w.P().TriggerEntered(CrowdWorld::Touch(o));
    w.Step();
    EXPECT_EQ(w.P().ManGo.size(), 102u);

    // Over the limit a free stickman disappears; another crowd's member is left alone.
    Ref<TestLeader> bot = w.AddLeader("BotA", "Bot", Vec3(30, 0, 0));
    // One of these stays free and the other joins the bot before the contacts, so the same
    // over-limit touch is tried on both kinds.
    auto more = w.AddStickmen(2, Vec3(-5, 0, 5));
    w.Step();
    CrowdWorld::Recruit(*bot, more[1], false);
    w.P().TriggerEntered(CrowdWorld::Touch(more[0]));
    w.P().TriggerEntered(CrowdWorld::Touch(more[1]));
    // The list is already empty in the frame of the contact: the first stickman is taken off by
    // the touch, the second left it on joining the bot. The first one's object goes later, so it
    // is checked after the steps.
    EXPECT_TRUE(w.spawner->FreeStickmen().empty());
    w.Step(2);
    EXPECT_FALSE(more[0]);
    EXPECT_TRUE(more[1]);
    EXPECT_EQ(w.P().ManGo.size(), 102u);
    EXPECT_EQ(bot->ManGo.size(), 1u);
}

TEST(PlayerController, StickmanTouchedByLeaderAndMemberInOneFrameJoinsOnce) {
    PlayerWorld w;
    auto member = w.RecruitNew(1);
    auto free = w.AddStickmen(1, Vec3(0, 0, 1));
    w.Step();
    // Both contacts arrive before the recruit's frame, so the stickman is still free at the second
    // one. Joining twice would give a crowd of 3, a column of 3 and a label of 3.
    w.P().TriggerEntered(CrowdWorld::Touch(free[0]));
    Man(member[0]).TriggerEntered(CrowdWorld::Touch(free[0]));
    w.Step(2);
    EXPECT_EQ(w.P().ManGo.size(), 2u);
    ASSERT_EQ(w.P().snakeLists.size(), 1u);
    EXPECT_EQ(w.P().snakeLists[0].size(), 2u);
    EXPECT_EQ(w.Label(), "2");
}

TEST(PlayerController, LeaderTouchingItsOwnMemberChangesNothing) {
    PlayerWorld w;
    auto men = w.RecruitNew(2);
    w.P().TriggerEntered(CrowdWorld::Touch(men[1]));
    w.Step(2);
    EXPECT_EQ(w.P().ManGo.size(), 2u);
    // Both popups come from the two recruits made at the start and are still showing after two
    // steps; a third would mean the touch had recruited again.
    EXPECT_EQ(w.Popups("+1"), 2);
}

TEST(PlayerController, TakeHitOnAnEmptyCrowdKills) {
    PlayerWorld w;
    // With no member to give up, the hit falls on the leader itself. Everything below is checked
    // without a step, so death must be complete when the call returns.
    w.P().TakeHit();
    EXPECT_TRUE(w.P().isDead);
    EXPECT_TRUE(w.P()._animator->GetBool("Dead"));
    EXPECT_FLOAT_EQ(w.P()._animator->speed, 0.8f);
    EXPECT_EQ(w.engine.clock.TimeScale(), 0) << "the match manager's Lose stops time";
    EXPECT_TRUE(w.scene.Find("DeadObject"));
    EXPECT_TRUE(w.Leader()) << "the leader keeps its object";
}

TEST(PlayerController, HitTakesOneMemberWithTwoRedPopups) {
    PlayerWorld w;
    auto men = w.RecruitNew(3);
    w.Step(60);  // the +1 popups are gone
    w.P().TakeHit();
    EXPECT_EQ(w.P().ManGo.size(), 2u);
    Color colour{};
    // A hit shows two popups, where a member that leaves by itself shows one.
    EXPECT_EQ(w.Popups("-1", &colour), 2);
    EXPECT_EQ(colour, Color(1, 0, 0, 1));
    EXPECT_EQ(w.Label(), "2");
    EXPECT_FALSE(w.P().isDead);
    w.Step();
    // Which member is lost is left open; the test only asks that one object is gone once the step
    // has carried out the destroy.
    int alive = 0;
    for (auto& o : men) alive += static_cast<bool>(o);
    EXPECT_EQ(alive, 2);
}

TEST(PlayerController, OnlyBulletsOfOtherTeamsCostAMember) {
    PlayerWorld w;
    w.RecruitNew(2);
    // The team name on the bullet decides: one that matches the leader's own is ignored, another
    // costs a member.
    Ref<Object> own = MakeBullet(w.scene, "Player");
    Ref<Object> enemy = MakeBullet(w.scene, "BotA");
    w.P().TriggerEntered(CrowdWorld::Touch(own));
    EXPECT_EQ(w.P().ManGo.size(), 2u);
    w.P().TriggerEntered(CrowdWorld::Touch(enemy));
    EXPECT_EQ(w.P().ManGo.size(), 1u);
    EXPECT_TRUE(enemy->ActiveSelf()) << "a leader leaves the bullet flying";
}

TEST(PlayerController, ExplosionGuardKeepsTheLeaderAliveUntilTheNextHit) {
    PlayerWorld w;
    w.RecruitNew(3);
    w.P().StartBarrelGuard();
    // The first three hits use up the members. The other seven find an empty crowd, and each would
    // kill the leader without the guard.
    for (int i = 0; i < 10; ++i) w.P().TakeHit();
    EXPECT_TRUE(w.P().ManGo.empty());
    EXPECT_FALSE(w.P().isDead);
    w.Step(51);
    EXPECT_FALSE(w.P().IsBarrell) << "the guard lasts a second";
    EXPECT_FALSE(w.P().isDead) << "and its end checks nothing";
    w.P().TakeHit();
    EXPECT_TRUE(w.P().isDead);
}

TEST(PlayerController, MemberLeavingShowsOneRedPopupAndChecksDeath) {
    PlayerWorld w;
    auto men = w.RecruitNew(1);
    w.Step(60);
    // Nothing hits the leader here. Losing the last member by its own departure is enough to bring
    // the count to 0 and kill it.
    Man(men[0]).RemoveFromCrowd();
    EXPECT_EQ(w.Popups("-1"), 1);
    EXPECT_EQ(w.Label(), "0");
    EXPECT_TRUE(w.P().isDead);
}

TEST(PlayerController, WeaponPickupArmsTheWholeCrowdAndASwapReplacesEveryWeapon) {
    PlayerWorld w;
    auto men = w.RecruitNew(2);
    Ref<Object> rifle = w.AddPickup(2, 6);
    w.P().TriggerEntered(CrowdWorld::Touch(rifle));
    ASSERT_TRUE(w.P().Weapon);
    // The held weapon is a separate object from the pickup: it hangs on the leader without the
    // pickup's tag, and it lives on after the pickup is destroyed in the next step.
    Ref<Object> held = w.P().Weapon.ObjectRef();
    EXPECT_TRUE(held->transform.Parent() == w.Leader());
    EXPECT_EQ(held->tag.Name(), "Untagged");
    EXPECT_EQ(w.P().Weapon->ParentObj, "Player");
    // The light's scale follows the range of the weapon: a range of 6 gives 5.9.
    EXPECT_NEAR(w.light->transform.LocalScale().x, 5.9f, 1e-5);
    EXPECT_TRUE(w.P()._animator->GetBool("Ak"));
    for (auto& o : men) {
        NeutralMan& m = Man(o);
        ASSERT_TRUE(m.Weapon);
        EXPECT_TRUE(m.Weapon.ObjectRef()->transform.Parent() == o);
        EXPECT_EQ(m.Weapon->ParentObj, "Player");
        EXPECT_TRUE(o->GetRaw<Animator>()->GetBool("Ak"));
    }
    EXPECT_TRUE(w.spawner->Pickups().empty());
    w.Step();
    EXPECT_FALSE(rifle);

    // A recruit of an armed crowd gets its own clone of the leader's weapon.
    auto recruit = w.RecruitNew(1, Vec3(9, 0, 9));
    ASSERT_TRUE(Man(recruit[0]).Weapon);
    EXPECT_FALSE(Man(recruit[0]).Weapon == w.P().Weapon);
    EXPECT_EQ(Man(recruit[0]).Weapon->Type, 2);

    // Kept from before the swap, so that the old weapons can be shown to be destroyed and not
    // merely replaced in the leader's and the member's fields.
    Ref<WeaponController> oldMember = Man(men[0]).Weapon;
    Ref<Object> rocket = w.AddPickup(4, 8);
    w.P().TriggerEntered(CrowdWorld::Touch(rocket));
    w.Step();
    EXPECT_FALSE(held);
    EXPECT_FALSE(oldMember);
    EXPECT_EQ(w.P().Weapon->Type, 4);
    EXPECT_EQ(Man(men[0]).Weapon->Type, 4);
    EXPECT_TRUE(w.P()._animator->GetBool("Rocket"));
    EXPECT_FALSE(w.P()._animator->GetBool("Ak"));
}

TEST(PlayerController, APickupSetsItsPoseAndClearsTheOthers) {
    struct Case {
        int type;
        bool pistol, ak, rocket;
    };
    // Types 1 and 2 share the rifle pose, 3 and 4 the rocket pose. Type 9 has none, so the rifle
    // pose from the first pickup must survive; clearing the poses before matching the type would
    // leave all three false.
    for (Case c :
         {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, true, false},
          Case{3, false, false, true}, Case{4, false, false, true}, Case{9, false, true, false}}) {
        PlayerWorld w;
        w.P().TriggerEntered(CrowdWorld::Touch(w.AddPickup(1, 5)));  // a rifle pose to start
        w.P().TriggerEntered(CrowdWorld::Touch(w.AddPickup(c.type, 5)));
        Animator& a = *w.P()._animator;
        EXPECT_EQ(a.GetBool("Pistol"), c.pistol) << c.type;
        EXPECT_EQ(a.GetBool("Ak"), c.ak) << c.type;
        EXPECT_EQ(a.GetBool("Rocket"), c.rocket) << c.type << ": a weapon with no pose keeps it";
    }
}

// The tutorial hears the player's first recruit and first pickup as a crowd listener.
TEST(PlayerController, TheTutorialHearsTheFirstRecruitAndTheFirstPickupOnce) {
    PlayerWorld w;
    Ref<Object> wall1 = w.scene.Create("Wall1"), wall2 = w.scene.Create("Wall2");
    Tutorial& t = w.scene.Create("Tutorial")->Add<Tutorial>();
    t._wall1 = wall1;
    t._wall2 = wall2;
    t.IsTutorialNeutral = true;
    t.IsTutorialWeapon = true;
    w.Step();  // the tutorial subscribes
    auto man = w.AddStickmen(1, Vec3(0, 0, -1));
    w.Step();
    w.P().TriggerEntered(CrowdWorld::Touch(man[0]));
    EXPECT_TRUE(wall1->ActiveSelf()) << "it waits for the recruit's frame";
    w.Step();
    EXPECT_FALSE(wall1->ActiveSelf());
    EXPECT_FALSE(t.IsTutorialNeutral);
    // The wall is put back by hand so that a second notice would show as the wall vanishing again.
    wall1->SetActive(true);
    w.RecruitNew(1);
    EXPECT_TRUE(wall1->ActiveSelf()) << "only the first recruit";
    // Unlike a recruit, a pickup takes effect within the contact itself, so the second wall is
    // checked without a step.
    w.P().TriggerEntered(CrowdWorld::Touch(w.AddPickup(1, 5)));
    EXPECT_FALSE(wall2->ActiveSelf());
    EXPECT_FALSE(t.IsTutorialWeapon);
}

TEST(PlayerController, SpaceBarClonesOneStickmanAtTheLeaderNextFrame) {
    PlayerWorld w;
    // Away from the origin, so a clone left at a default position would not pass the comparison
    // below.
    w.Leader()->transform.SetPosition(Vec3(3, 0, 4));
    auto count = [&] {
        int n = 0;
        w.scene.ForEach<NeutralMan>([&](NeutralMan&) { ++n; });
        return n;
    };
    w.engine.input.PressSpace();
    // This step only reads the key press; the clone appears in the step after it.
    w.Step();
    EXPECT_EQ(count(), 0);
    w.Step();
    ASSERT_EQ(count(), 1);
    Ref<Object> spawned = w.scene.Find("Stickman");
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->transform.Position(), w.Leader()->transform.Position());
    EXPECT_FALSE(Man(spawned).IsParented);
    w.Step(5);
    EXPECT_EQ(count(), 1) << "one press, one stickman";
}

TEST(PlayerController, NeutralSpawnForAScoredHit) {
    PlayerWorld w;
    w.P().StartNeutralSpawn();
    // One step is enough here, against two for the space bar, because the call starts the spawn
    // directly and no frame is spent reading the key.
    w.Step();
    EXPECT_TRUE(w.scene.Find("Stickman"));
}

TEST(PlayerController, NearestEnemyAndRangeRule) {
    PlayerWorld w;
    auto men = w.RecruitNew(1);
    Ref<Object> a = w.scene.Create("BotA");
    a->Add<BotController>();
    a->transform.SetPosition(Vec3(0, 0, 7));
    Ref<Object> b = w.scene.Create("BotB");
    b->Add<BotController>();
    b->transform.SetPosition(Vec3(7, 0, 0));
    Ref<Object> tail = w.scene.Create("BotBTail");
    tail->transform.SetPosition(Vec3(0, 0, -7));
    // The last member of an enemy crowd is a target of its own beside its leader. Both bots and
    // this tail stand exactly 7 from the origin, which makes a three-way tie.
    b->GetRaw<BotController>()->LastMan = tail;

    w.Step();
    EXPECT_FALSE(w.P()._nearestEnemy) << "no bots listed, no target";
    EXPECT_FALSE(w.P().Shooted);

    // The order matters: the tie goes to the candidate met first, so listing BotB first would
    // change the expected target.
    w.spawner->AddBot(a);
    w.spawner->AddBot(b);
    w.Step();
    ASSERT_TRUE(w.P()._nearestEnemy);
    EXPECT_EQ(w.P()._nearestEnemy->name, "BotA") << "three at 7: the first one met wins";
    EXPECT_FALSE(w.P().Shooted) << "no weapon, no fire";

    Ref<Object> pistol = w.AddPickup(0, 7);
    w.P().TriggerEntered(CrowdWorld::Touch(pistol));
    w.Step();
    EXPECT_TRUE(w.P().Shooted) << "exactly at the range is in range";
    EXPECT_EQ(w.BulletsAt(a), 2) << "an empty enemy crowd: leader and member aim at its leader";

    // All three move out to 14, twice the pistol's range of 7. One left behind at 7 would still be
    // in range and keep the fire going.
    for (auto& o : {a, b, tail}) o->transform.SetPosition(o->transform.Position() * 2.0f);
    w.Step();
    EXPECT_FALSE(w.P().Shooted);
}

TEST(PlayerController, ShootingLoopAimsAtTheEnemyCrowdOneMemberPerFrame) {
    PlayerWorld w;
    auto men = w.RecruitNew(3);
    Ref<Object> pistol = w.AddPickup(0, 10);
    w.P().TriggerEntered(CrowdWorld::Touch(pistol));
    Ref<Object> bot = w.scene.Create("BotA");
    bot->transform.SetPosition(Vec3(0, 0, 5));
    BotController& enemy = bot->Add<BotController>();
    auto theirs = w.AddStickmen(2, Vec3(0, 0, 6));
    w.Step();
    for (auto& o : theirs) CrowdWorld::Recruit(enemy, o, false);
    w.spawner->AddBot(bot);

    w.Step();  // the range rule starts the loop
    ASSERT_TRUE(w.P().Shooted);
    // The test doesn't fix which of the two members is picked, so it adds up the bullets aimed at
    // either.
    EXPECT_EQ(w.BulletsAt(theirs[0]) + w.BulletsAt(theirs[1]), 1)
        << "the leader aims at a member of the enemy crowd";
    // Its members aim at the target, one more each frame.
    EXPECT_EQ(w.BulletsAt(bot), 1);
    w.Step();
    EXPECT_EQ(w.BulletsAt(bot), 2);
    w.Step();
    EXPECT_EQ(w.BulletsAt(bot), 3);
    // That makes six steps since the loop began, far short of the fifty in a second, so no shooter
    // is due for a second shot.
    w.Step(3);
    EXPECT_EQ(w.BulletsAt(bot), 3) << "one shot per second each";
}

}  // namespace
}  // namespace ca::test
