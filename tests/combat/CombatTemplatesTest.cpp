/*
 * Checks the shipped template data rather than hand-built objects: the weapons' fields and child
 * order, cloning, and the pool's contents. The fixture loads a scene through the registered game
 * classes, runs one frame and gathers the weapons into a list that the tests index by weapon type.
 * It complements the tests that build weapons in code, since those rely on the same layout of
 * children and label.
 */
#include <gtest/gtest.h>

#include "app/GameClasses.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace ca {
namespace {

// The shipped bullet, pool and five weapon templates, loaded as a scene would load them.
struct Templates : ::testing::Test {
    void SetUp() override {
        e.dataDir = CA_DATA_DIR;
        // The classes must be registered before the load, which creates the scene's components
        // from them. A fatal failure here makes the test body be skipped.
        RegisterGameClasses(e.classes);
        ASSERT_EQ(e.LoadSceneFile(CA_TEST_DIR "/combat/CombatScene.json", "CombatScene"), "");
        e.Frame(0.02);
        e.scene().ForEach<WeaponController>(
            [&](WeaponController& w) { weapons.push_back(w.Self<WeaponController>()); });
    }
    Engine e;
    std::vector<Ref<WeaponController>> weapons;
};

TEST_F(Templates, FiveWeaponTypesWithRisingRange) {
    ASSERT_EQ(weapons.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const WeaponController& w = *weapons[i];
        SCOPED_TRACE(i);
        // The position in the list has to match the type, because the other tests pick weapons by
        // index.
        EXPECT_EQ(w.Type, i);
        EXPECT_EQ(w.GetObject().tag.Name(), "Weapon");
        if (i > 0) {
            EXPECT_GT(w.FireDistance, weapons[i - 1]->FireDistance);
        }
        EXPECT_GT(w.FireDistance, 0);
        ASSERT_TRUE(w.plusText);
        ASSERT_TRUE(w.canvasGO);
        // Text and label object are one, so switching canvasGO off hides the text too.
        EXPECT_TRUE(w.plusText.ObjectRef() == w.canvasGO);
        EXPECT_TRUE(w.canvasGO->ActiveSelf()) << "a pickup shows its label";
        EXPECT_TRUE(w.canvasGO->transform.Parent() == w.ObjectRef());
        Ref<Collider> volume = w.GetObject().Get<Collider>();
        ASSERT_TRUE(volume);
        EXPECT_TRUE(volume->isTrigger);
        // Equip deactivates child 0. If the label or a part of the gun came first, the wrong thing
        // would vanish from a held weapon.
        Ref<Object> marker = w.GetObject().transform.Child(0);
        ASSERT_TRUE(marker);
        EXPECT_FALSE(marker == w.canvasGO) << "the first child is what only a pickup shows";
    }
    // Together with the strict rise checked above, these two ends keep the middle three ranges
    // between 2 and 4.
    EXPECT_EQ(weapons[0]->FireDistance, 2);
    EXPECT_EQ(weapons[4]->FireDistance, 4);
}

TEST_F(Templates, AClonedPickupBecomesAHeldWeaponThatFires) {
    Ref<Object> man = e.scene().Create("Man");
    Ref<Object> target = e.scene().Create("Target");
    target->transform.SetPosition(Vec3(0, 0, 20));
    Ref<Object> clone = e.scene().CloneAsChild(weapons[3].ObjectRef(), man);
    Ref<WeaponController> held = clone->Get<WeaponController>();
    held->Equip("Bot1");
    e.Frame(0.02);
    EXPECT_FALSE(held->canvasGO->ActiveSelf());
    // Cloning must redirect canvasGO to the copy's own child. If it still pointed at the source,
    // equipping the clone would hide the label of the pickup.
    EXPECT_TRUE(held->canvasGO->transform.Parent() == clone) << "the clone has its own label";
    EXPECT_FALSE(clone->transform.Child(0)->ActiveSelf());
    EXPECT_TRUE(weapons[3]->canvasGO->ActiveSelf()) << "the pickup keeps its own";

    held->StartShooting(target, target);
    Ref<BulletPool> pool = e.scene().FindFirst<BulletPool>();
    // No bullet has been taken yet, so the shot must have used the first one.
    Ref<Object> bullet = pool->Bullets()[0];
    EXPECT_TRUE(bullet->ActiveSelf());
    EXPECT_EQ(bullet->Get<Bullet>()->ComandTag, "Bot1");
}

TEST_F(Templates, ThePoolHoldsFiftyTriggerBullets) {
    Ref<BulletPool> pool = e.scene().FindFirst<BulletPool>();
    ASSERT_TRUE(pool);
    ASSERT_EQ(pool->Bullets().size(), 50u);
    const Object& b = *pool->Bullets()[0];
    EXPECT_EQ(b.tag.Name(), "Bullet");
    EXPECT_FALSE(b.ActiveSelf());
    ASSERT_TRUE(b.Get<Collider>());
    EXPECT_TRUE(b.Get<Collider>()->isTrigger);
}

}  // namespace
}  // namespace ca
