/*
 * Covers a weapon's life from pickup to firing: spinning and label on the ground, placement in the
 * hand, firing routines, target fallback and the range comparison. StartShooting fires at once and
 * then leaves a routine that fires once per game second until StopShooting or until both targets
 * are gone. The tests see shots through the pool, counting active bullets that still sit at the
 * weapon, which works because a bullet leaves that spot at the next physics step. Checks on fresh
 * shots must therefore come before another frame runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatWorld.h"
#include "platform/physics/Collider.h"

namespace ca::test {
namespace {

// A stickman at the origin holding a rifle for the player, and a target far enough away
// that no bullet reaches it within its lifetime.
struct Armed : CombatWorld {
    // The holder must exist before the weapon, which is created as its child. The target is 40
    // units off, while a bullet covers 15 in its one-second lifetime.
    Armed() {
        holder = MakeObject("Man", Vec3(0));
        weapon = MakeWeapon(2, 7, holder);
        weapon->Equip("Player");
        target = MakeObject("Target", Vec3(0, 0, 40));
        e.Frame(kFrame);  // first updates
    }
    // Runs frames for `gameSeconds` and returns the game time of every shot fired. Time
    // must run: a frozen frame moves no bullet, so the last shot would still look fresh.
    std::vector<double> ShotTimes(double gameSeconds) {
        std::vector<double> times;
        // Adding a half rounds to the nearest frame, so a quotient just under 150 still gives 150
        // frames rather than 149.
        int frames = static_cast<int>(gameSeconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            e.Frame(kFrame);
            // One entry is added per shot, so two routines firing in the same frame give two equal
            // times.
            for (int n = FreshShots(weapon); n > 0; --n) times.push_back(e.clock.GameTime());
        }
        return times;
    }
    // Runs frozen frames; a shot in them would have to take one more bullet from the pool.
    bool FiresWhileFrozen(double realSeconds) {
        // Comparing totals works because lifetimes stop as well: no bullet goes back during the
        // freeze and hides a new shot. Normal speed is restored before returning, so the caller
        // can go on measuring.
        e.clock.SetTimeScale(0);
        int before = ActiveBullets();
        Run(realSeconds);
        e.clock.SetTimeScale(1);
        return ActiveBullets() != before;
    }
    // Gives the first match in pool order, so with several shots in one frame it is the
    // lowest-indexed bullet, not necessarily the last fired. The result is empty once a step has
    // moved the bullets on.
    Ref<Bullet> NewestBullet() {
        Vec3 at = weapon->GetTransform().Position();
        for (const Ref<Object>& b : pool->Bullets())
            if (b->ActiveSelf() && Distance(b->transform.Position(), at) < 1e-5f)
                return b->Get<Bullet>();
        return {};
    }
    Ref<Object> holder, target;
    Ref<WeaponController> weapon;
};

TEST(WeaponController, FirstShotLeavesAtOnceThenOnePerGameSecondAndNoneWhileFrozen) {
    Armed w;
    double start = w.e.clock.GameTime();
    w.weapon->StartShooting(w.target, w.target);
    EXPECT_EQ(w.FreshShots(w.weapon), 1) << "the first shot leaves inside StartShooting";
    Ref<Bullet> b = w.NewestBullet();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Destination == w.target);
    EXPECT_EQ(b->ComandTag, "Player");
    Vec3 from = w.weapon->GetTransform().Position();
    EXPECT_LT(Distance(b->GetTransform().Position(), from), 1e-6f) << "it leaves from the weapon";
    Vec3 aim = glm::normalize(w.target->transform.Position() - from);
    // The dot product of two unit vectors is 1 when they point the same way.
    EXPECT_NEAR(glm::dot(b->GetTransform().Forward(), aim), 1, 1e-5)
        << "the bullet is turned to look at its target";

    std::vector<double> times = w.ShotTimes(3);
    // The shot fired inside StartShooting is not among these, since its bullet moved in the first
    // frame. The three counted ones leave at 1, 2 and 3 seconds after the start.
    ASSERT_EQ(times.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i], start + i + 1, 1e-6);

    EXPECT_FALSE(w.FiresWhileFrozen(5)) << "frozen time fires nothing";
    // The freeze began right after the third shot, so a full second of waiting remains, and the
    // fourth shot comes at start + 4 however long the freeze took.
    times = w.ShotTimes(1);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], start + 4, 1e-6) << "the wait resumes where it stopped";
}

TEST(WeaponController, PlaysItsMuzzleEffectAtEveryShot) {
    Armed w;
    // Moves the clock on first, so a start time equal to the present cannot be left over from the
    // weapon's creation.
    w.Run(0.5);
    w.weapon->StartShooting(w.target, w.target);
    // MakeWeapon adds the marker, the label and the muzzle in that order, which makes the effect
    // child 2.
    Ref<ParticleEffect> muzzle = w.weapon->GetObject().transform.Child(2)->Get<ParticleEffect>();
    EXPECT_NEAR(muzzle->StartedAt(), w.e.clock.GameTime(), 1e-9);
    w.Run(1);
    EXPECT_NEAR(muzzle->StartedAt(), w.e.clock.GameTime(), 1e-9);
}

TEST(WeaponController, SwitchesToTheFallbackForGoodThenEndsQuietly) {
    Armed w;
    Ref<Object> fallback = w.MakeObject("Fallback", Vec3(0, 0, -40));
    w.weapon->StartShooting(w.target, fallback);
    EXPECT_TRUE(w.NewestBullet()->Destination == w.target);

    // The destroy takes effect at the end of the next frame, well before the next shot is due one
    // second after the first.
    w.e.scene().Destroy(w.target);
    std::vector<Ref<Object>> aimedAt;
    for (int i = 0; i < 2; ++i) {
        // A whole second ends on the very frame in which a shot leaves, so NewestBullet can still
        // find it at the weapon.
        w.Run(1);
        ASSERT_TRUE(w.NewestBullet());
        aimedAt.push_back(w.NewestBullet()->Destination);
    }
    EXPECT_TRUE(aimedAt[0] == fallback);
    // The second shot shows that the switch lasts, and is not made for one shot only.
    EXPECT_TRUE(aimedAt[1] == fallback);

    w.e.scene().Destroy(fallback);
    EXPECT_TRUE(w.ShotTimes(3).empty());
    // A routine that merely skipped its shots would pass the check above but still be waiting
    // here.
    EXPECT_EQ(w.e.routines.Waiting(), 0u) << "with both targets gone the routine has ended";
    EXPECT_EQ(w.ActiveBullets(), 0) << "bullets whose destination is gone went back";
}

TEST(WeaponController, EachStartShootingAddsAFiringRoutine) {
    Armed w;
    w.weapon->StartShooting(w.target, w.target);
    w.weapon->StartShooting(w.target, w.target);
    EXPECT_EQ(w.FreshShots(w.weapon), 2);
    // Each routine keeps its own one-second wait: two routines over three seconds give six shots,
    // besides the two fired at the start.
    EXPECT_EQ(w.ShotTimes(3).size(), 6u) << "two shots per second";
}

TEST(WeaponController, StopShootingEndsEveryRoutineAndBulletsFlyOn) {
    Armed w;
    w.weapon->StartShooting(w.target, w.target);
    w.weapon->StartShooting(w.target, w.target);
    // Half a second is inside the one-second lifetime, so neither bullet can have ended by itself
    // when the routines are stopped.
    w.Run(0.5);
    w.weapon->StopShooting();
    EXPECT_EQ(w.ActiveBullets(), 2) << "bullets already in flight fly on";
    EXPECT_TRUE(w.ShotTimes(3).empty());
    // It can be started again.
    w.weapon->StartShooting(w.target, w.target);
    // One shot and not three: the stopped routines do not come back when a new one starts.
    EXPECT_EQ(w.FreshShots(w.weapon), 1);
}

TEST(WeaponController, EquipAndStopShootingPlaceTheWeaponByType) {
    struct Case {
        int type;
        Vec3 position;
        float scale;
        float restYaw;
    };
    // Differs from every placement in the table, so a weapon that Equip failed to move cannot pass
    // by chance.
    const Vec3 unplaced(0.5f, 0.25f, -0.75f);
    // Type 7 has no placement of its own: it keeps the position and the scale of 2 it had before,
    // but is still turned straight by Equip and gets the same resting yaw as types 1 to 4.
    const Case cases[] = {
        {0, {0.1f, 1.1f, 0.7f}, 1, 0},        {1, {0.3f, 0.95f, 0.5f}, 1, 330},
        {2, {0.35f, 0.95f, 0.5f}, 1, 330},    {3, {0.1f, 0.6f, 0.25f}, 1.5f, 330},
        {4, {0.15f, 0.5f, 0.25f}, 1.5f, 330}, {7, unplaced, 2, 330},
    };
    for (const Case& c : cases) {
        CombatWorld w;
        // The man stands off the origin, so a placement written in world space instead of relative
        // to him would show up.
        Ref<Object> man = w.MakeObject("Man", Vec3(3, 0, 1));
        Ref<WeaponController> gun = w.MakeWeapon(c.type, 6, man);
        Transform& t = gun->GetTransform();
        t.SetLocalPosition(unplaced);
        t.SetLocalScale(Vec3(2));
        t.SetLocalEuler(Vec3(10, 20, 30));
        gun->Equip("Bot2");

        SCOPED_TRACE(c.type);
        EXPECT_EQ(gun->GetObject().tag.Name(), "Untagged");
        EXPECT_EQ(gun->ParentObj, "Bot2");
        EXPECT_TRUE(gun->IsEquipped());
        EXPECT_LT(glm::length(t.LocalPosition() - c.position), 1e-6f);
        EXPECT_LT(glm::length(t.LocalScale() - Vec3(c.scale)), 1e-6f);
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), Identity())), 1, 1e-6);
        EXPECT_FALSE(t.Child(0)->ActiveSelf()) << "the pickup marker goes once held";

        // Works without a preceding StartShooting. The resting yaw of 330 is 30 degrees the other
        // way round, and type 0 stays straight.
        gun->StopShooting();
        Vec3 rest = t.LocalEuler();
        EXPECT_NEAR(rest.x, 0, 1e-3);
        EXPECT_NEAR(rest.y, c.restYaw, 1e-3);
        EXPECT_NEAR(rest.z, 0, 1e-3);
    }
}

TEST(WeaponController, APickupSpinsAndShowsItsLabelAHeldWeaponDoesNeither) {
    CombatWorld w;
    Ref<WeaponController> pickup = w.MakeWeapon(1, 6, {}, Vec3(2, 0.2f, 2));
    Ref<WeaponController> held = w.MakeWeapon(1, 6, w.MakeObject("Man", Vec3(0)));
    held->Equip("Player");
    w.e.Frame(CombatWorld::kFrame);
    EXPECT_TRUE(pickup->canvasGO->ActiveSelf());
    EXPECT_FALSE(held->canvasGO->ActiveSelf());
    // Read after one frame has already run, so the ten frames that follow account for exactly ten
    // degrees. The spin goes by frames, not by game time.
    float yaw = pickup->GetTransform().Euler().y;
    for (int i = 0; i < 10; ++i) w.e.Frame(CombatWorld::kFrame);
    EXPECT_NEAR(pickup->GetTransform().Euler().y, yaw + 10, 1e-3) << "one degree per frame";
    EXPECT_NEAR(std::abs(glm::dot(held->GetTransform().LocalRotation(), Identity())), 1, 1e-6);
}

TEST(WeaponController, AWallRemovesAPickupButNotAHeldWeapon) {
    CombatWorld w;
    Ref<WeaponController> pickup = w.MakeWeapon(0, 5, {}, Vec3(5, 0.2f, 0));
    Ref<WeaponController> held = w.MakeWeapon(0, 5, w.MakeObject("Man", Vec3(5, 0, 0)));
    held->Equip("Player");
    Ref<Object> wall = w.MakeObject("Wall", Vec3(5, 0, 0));
    wall->tag = "Wall";
    Contact touch{wall->Add<Collider>().Self<Collider>(), wall};
    // The object's handle is kept to test whether it is gone, since a Ref turns false once its
    // object is destroyed.
    Ref<Object> pickupObject = pickup.ObjectRef();
    // The contact is handed over directly, so the outcome depends on the weapon's own handling and
    // not on the colliders meeting.
    pickup->TriggerEntered(touch);
    held->TriggerEntered(touch);
    Ref<Object> stranger = w.MakeObject("Man", Vec3(5, 0, 0));
    stranger->tag = "Neutral";
    Ref<WeaponController> other = w.MakeWeapon(0, 5, {}, Vec3(5, 0.2f, 0));
    other->TriggerEntered(Contact{{}, stranger});
    // Destruction waits for the end of the frame, so the handles can be judged only after one has
    // run.
    w.e.Frame(CombatWorld::kFrame);
    EXPECT_FALSE(pickupObject);
    EXPECT_TRUE(held);
    EXPECT_TRUE(other) << "only walls sweep pickups away";
}

TEST(WeaponController, RangeLabelComparesWithThePlayersRange) {
    struct Case {
        float range, playerRange;
        const char* text;
        Color color;
    };
    // The starting colour is neither red nor green, which makes an untouched label distinguishable
    // from a recoloured one.
    const Color keep(0.2f, 0.4f, 0.9f, 1), red(1, 0, 0, 1), green(0, 1, 0, 1);
    const Case cases[] = {
        {6, 6, "+0%", keep},          // equal ranges keep the colour
        {9, 6, "+50%", green},        // 150 %
        {6, 8, "-25%", red},          // 75 %
        {5, 9, "-44%", red},          // 55.6 %: the fraction is cut off, not rounded
        {99.5f, 100, "0%", red},      // between 99 % and 100 %
        {100.5f, 100, "+0%", green},  // between 100 % and 101 %
        {9, 5, "+80%", green},
    };
    // The text shows the difference cut towards zero, while the colour follows the ranges
    // themselves. 5 against 9 is -44.4 % and reads -44%; 99.5 against 100 is -0.5 % and reads 0%
    // without a sign, but is still red.
    for (const Case& c : cases) {
        CombatWorld w;
        Ref<WeaponController> pickup = w.MakeWeapon(0, c.range);
        pickup->plusText->color = keep;
        pickup->ShowRangeComparison(c.playerRange);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pickup->plusText->text, c.text);
        EXPECT_EQ(pickup->plusText->color, c.color);
    }
}

TEST(WeaponController, NoRangeToCompareWithLeavesTheLabelAsItIs) {
    CombatWorld w;
    Ref<WeaponController> pickup = w.MakeWeapon(0, 5);
    pickup->plusText->text = "+20%";
    // A player range of 0 would be the divisor of the percentage, so the call must leave the
    // earlier text in place.
    pickup->ShowRangeComparison(0);
    EXPECT_EQ(pickup->plusText->text, "+20%");
}

TEST(WeaponController, AWeaponStartedBeforeItsFirstUpdateStillFindsThePool) {
    CombatWorld w;
    Ref<WeaponController> gun = w.MakeWeapon(0, 5, w.MakeObject("Man", Vec3(0)));
    gun->Equip("Player");
    // No frame has run, so the pool cannot have been looked up by an update. The empty fallback
    // does no harm while the main target exists.
    gun->StartShooting(w.MakeObject("Target", Vec3(0, 0, 30)), {});
    EXPECT_EQ(w.FreshShots(gun), 1);
}

}  // namespace
}  // namespace ca::test
