// What keeps a crowd's weapons and bullets cheap for the physics world: a held weapon's
// pickup volume takes part in nothing, and bullets never touch one another, however many
// pile up on one target.
#include <gtest/gtest.h>

#include "app/GameClasses.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace ca {
namespace {

struct ShippedTemplates : ::testing::Test {
    void SetUp() override {
        e.dataDir = CA_DATA_DIR;
        RegisterGameClasses(e.classes);
        ASSERT_EQ(e.LoadSceneFile(CA_TEST_DIR "/combat/CombatScene.json", "CombatScene"), "");
        e.Frame(0.02);
    }
    Engine e;
};

TEST_F(ShippedTemplates, AHeldWeaponsPickupVolumeTakesPartInNothing) {
    std::vector<Ref<WeaponController>> pickups;
    e.scene().ForEach<WeaponController>(
        [&](WeaponController& w) { pickups.push_back(w.Self<WeaponController>()); });
    ASSERT_EQ(pickups.size(), 5u);
    // Two stickmen side by side, each with its own clone of every weapon in the hand.
    for (const auto& pickup : pickups) {
        std::vector<Ref<Object>> held;
        for (float x : {20.0f, 20.3f}) {
            Ref<Object> man = e.scene().Create("Man");
            man->transform.SetPosition(Vec3(x, 0, 0));
            Ref<Object> w = e.scene().CloneAsChild(pickup.ObjectRef(), man);
            w->GetRaw<WeaponController>()->Equip("Player");
            held.push_back(w);
        }
        e.Frame(0.02);
        for (const auto& [a, b] : e.physics.Touching())
            for (const Ref<Object>& w : held)
                EXPECT_FALSE(a.ObjectRef() == w || b.ObjectRef() == w)
                    << "type " << pickup->Type << ": a held weapon touched something";
        EXPECT_FALSE(held[0]->GetRaw<Collider>()->enabled);
        EXPECT_TRUE(pickup->GetObject().GetRaw<Collider>()->enabled) << "the pickup keeps its";
    }
}

TEST_F(ShippedTemplates, BulletsOnOneTargetNeverTouchOneAnother) {
    Ref<BulletPool> pool = e.scene().FindFirst<BulletPool>();
    ASSERT_TRUE(pool);
    Ref<Object> target = e.scene().Create("Target");
    target->transform.SetPosition(Vec3(0, 5, 30));
    for (int i = 0; i < 10; ++i) {
        Ref<Object> b = pool->GetBullet();
        b->transform.SetPosition(Vec3(0, 5, 30));
        b->GetRaw<Bullet>()->Destination = target;
    }
    e.Frame(0.02);
    EXPECT_EQ(pool->Bullets()[9]->ActiveSelf(), true) << "still in flight";
    EXPECT_TRUE(e.physics.Touching().empty()) << e.physics.Touching().size() << " pairs";
}

}  // namespace
}  // namespace ca
