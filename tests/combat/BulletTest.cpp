/*
 * Follows single bullets from launch to return: homing, orientation, loss of the destination and
 * the one-second lifetime. Fire prepares a pooled bullet and starts its flight, then Run or single
 * frames move the clock by 0.02 s steps, in which a bullet covers 0.3 units. A flight ends by its
 * lifetime, a lost destination or an outside ReturnBullet, and the same object may then fly again,
 * so state from one flight must not reach the next.
 */
#include <gtest/gtest.h>

#include "CombatWorld.h"

namespace ca::test {
namespace {

// Fires one bullet from the pool the way a weapon does, from `from` at `destination`.
Ref<Bullet> Fire(CombatWorld& w, Vec3 from, Ref<Object> destination) {
    Ref<Object> o = w.pool->GetBullet();
    o->transform.SetPosition(from);
    Ref<Bullet> b = o->Get<Bullet>();
    b->Destination = destination;
    b->ComandTag = "Player";
    // A reused bullet is active already, but one the pool had to make is not, so this call covers
    // both cases.
    o->SetActive(true);
    // Needed for every flight, because a lifetime does not survive the bullet's return to the
    // pool.
    b->StartLifetime();
    return b;
}

TEST(Bullet, HomesAtFifteenUnitsPerGameSecondAndLandsOnItsDestination) {
    CombatWorld w;
    Ref<Object> target = w.MakeObject("Target", Vec3(0, 0, 9));
    Ref<Bullet> b = Fire(w, Vec3(0), target);
    w.Run(0.2);  // ten physics steps
    EXPECT_NEAR(b->GetTransform().Position().z, 3, 1e-4);
    // Twenty more steps of 0.3 add 6 to the 3 already covered, just enough to reach z = 9.
    w.Run(0.4);
    EXPECT_LT(Distance(b->GetTransform().Position(), Vec3(0, 0, 9)), 1e-5f)
        << "a destination within one step's reach is landed on exactly";
    // It follows a moving destination.
    target->transform.SetPosition(Vec3(3, 0, 9));
    w.e.Frame(CombatWorld::kFrame);
    EXPECT_NEAR(b->GetTransform().Position().x, 0.3, 1e-4);
    EXPECT_TRUE(b->GetObject().ActiveSelf()) << "it stays on its destination until it ends";
}

TEST(Bullet, KeepsTheOrientationItWasFiredWith) {
    CombatWorld w;
    Ref<Object> target = w.MakeObject("Target", Vec3(5, 0, 5));
    Ref<Bullet> b = Fire(w, Vec3(0), target);
    b->GetTransform().SetRotation(FromEuler(Vec3(0, 45, 0)));
    // The target jumps to the other side, at a yaw of 315, so a bullet that turned while homing
    // would lose its 45 degrees.
    target->transform.SetPosition(Vec3(-5, 0, 5));
    w.Run(0.3);
    EXPECT_NEAR(b->GetTransform().Euler().y, 45, 1e-3);
}

TEST(Bullet, GoesBackAtTheNextStepOnceItsDestinationIsGone) {
    CombatWorld w;
    Ref<Object> target = w.MakeObject("Target", Vec3(0, 0, 9));
    // The start is off the origin, so the final position check can tell a reset from a bullet that
    // never moved.
    Ref<Bullet> b = Fire(w, Vec3(1, 1, 1), target);
    w.Run(0.1);
    w.e.scene().Destroy(target);
    w.e.Frame(CombatWorld::kFrame);  // the destroy takes effect at the end of this frame
    EXPECT_TRUE(b->GetObject().ActiveSelf());
    w.e.Frame(CombatWorld::kFrame);
    EXPECT_FALSE(b->GetObject().ActiveSelf());
    EXPECT_EQ(b->GetTransform().Position(), Vec3(0)) << "returned bullets wait at the origin";
}

TEST(Bullet, ItsLifetimeIsOneGameSecondAndStopsWhileTimeIsFrozen) {
    CombatWorld w;
    Ref<Bullet> b = Fire(w, Vec3(0), w.MakeObject("Far", Vec3(0, 0, 100)));
    // 49 frames, one short of the full second. The single frame after the freeze is the fiftieth
    // and ends the flight.
    w.Run(0.98);
    EXPECT_TRUE(b->GetObject().ActiveSelf());
    w.e.clock.SetTimeScale(0);
    w.Run(3);
    EXPECT_TRUE(b->GetObject().ActiveSelf());
    w.e.clock.SetTimeScale(1);
    w.e.Frame(CombatWorld::kFrame);
    EXPECT_FALSE(b->GetObject().ActiveSelf());
    EXPECT_EQ(b->GetTransform().Position(), Vec3(0));
    EXPECT_EQ(w.ActiveBullets(), 0);
}

TEST(Bullet, ABulletReturnedEarlyIsEndedOnlyByItsNewLifetime) {
    CombatWorld w;
    Ref<Object> far = w.MakeObject("Far", Vec3(0, 0, 100));
    Ref<Bullet> b = Fire(w, Vec3(0), far);
    w.Run(0.5);
    w.pool->ReturnBullet(b.ObjectRef());  // a member was hit
    w.Run(0.1);
    Ref<Bullet> again = Fire(w, Vec3(0), far);
    ASSERT_TRUE(again == b) << "the earliest idle bullet is the same one";
    // The first lifetime would have ended at 1.0 s. The second flight began at 0.6 s, so at 1.1 s
    // it must still be going, and at 1.6 s it is over.
    w.Run(0.5);  // past the end of the first flight's lifetime
    EXPECT_TRUE(b->GetObject().ActiveSelf());
    w.Run(0.5);
    EXPECT_FALSE(b->GetObject().ActiveSelf());
}

TEST(Bullet, ABulletReactivatedWithoutANewLifetimeKeepsFlying) {
    CombatWorld w;
    Ref<Object> far = w.MakeObject("Far", Vec3(0, 0, 100));
    Ref<Bullet> b = Fire(w, Vec3(0), far);
    w.Run(0.5);
    w.pool->ReturnBullet(b.ObjectRef());
    b->GetObject().SetActive(true);
    EXPECT_FALSE(b->HasLifetime()) << "a lifetime belongs to the flight it was started in";
    w.Run(1);
    EXPECT_TRUE(b->GetObject().ActiveSelf());
}

TEST(Bullet, ABulletThePoolHadToMakeAlsoEndsAfterItsLifetime) {
    CombatWorld w(2);
    Ref<Object> far = w.MakeObject("Far", Vec3(0, 0, 100));
    Ref<Object> gunman = w.MakeObject("Man", Vec3(0));
    Ref<WeaponController> gun = w.MakeWeapon(0, 5, gunman);
    gun->Equip("Player");
    // Each call fires at once, so the third finds both pooled bullets in flight and makes the pool
    // grow.
    for (int i = 0; i < 3; ++i) gun->StartShooting(far, far);
    ASSERT_EQ(w.pool->Bullets().size(), 3u);
    Ref<Object> grown = w.pool->Bullets()[2];
    EXPECT_TRUE(grown->ActiveSelf()) << "the weapon activates the new bullet";
    EXPECT_TRUE(grown->Get<Bullet>()->HasLifetime());
    // Without this the routines would fire again after one second and leave fresh bullets active
    // at the final count.
    gun->StopShooting();
    w.Run(1.02);
    EXPECT_EQ(w.ActiveBullets(), 0);
}

}  // namespace
}  // namespace ca::test
