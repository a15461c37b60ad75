// A new weapon is one template file and a scene entry: the arena with the Marksman
// (data/templates/Weapon5.json) added to its spawner's list scatters it, and a leader who
// takes it holds, poses and fires it as its template says, with no code knowing of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ArenaWorld.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "leaders/PlayerController.h"
#include "platform/animation/Animator.h"

namespace ca::test {
namespace {

std::string ArenaWithMarksman() {
    std::ifstream in(std::string(CA_DATA_DIR) + "/scenes/Arena.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string list = R"("@Weapon3", "@Weapon4"])";
    const size_t at = s.find(list);
    if (at == std::string::npos) return "";
    // The scene entry: the template in the spawner's list, and how many it scatters.
    s.replace(at, list.size(),
              R"("@Weapon3", "@Weapon4", "@Weapon5"], "_scattered": [0, 4, 3, 2, 1, 2])");
    return s;
}

int BulletsAt(ArenaWorld& w, Ref<Object> target) {
    int n = 0;
    for (const Ref<Object>& b : w.scene().FindFirst<BulletPool>()->Bullets())
        n += b->ActiveSelf() && b->GetRaw<Bullet>()->Destination == target;
    return n;
}

TEST(SixthWeapon, IsScatteredHeldPosedAndFiredFromItsTemplateAlone) {
    ArenaWorld w;
    const std::string scene = ArenaWithMarksman();
    ASSERT_FALSE(scene.empty()) << "the arena's pickup list has moved";
    w.engine.settings().SetInt("TutorialNew", 1);  // no first-run freeze
    w.Load(scene);
    w.Step();

    std::vector<Ref<Object>> marksmen;
    for (const Ref<Object>& p : w.spawner()->Pickups())
        if (p && p->Get<WeaponController>()->Type == 5) marksmen.push_back(p);
    ASSERT_EQ(marksmen.size(), 2u) << "scattered as the scene entry says";
    const WeaponController& pickup = *marksmen[0]->Get<WeaponController>();
    EXPECT_EQ(pickup.pose, "Ak");
    EXPECT_EQ(pickup.FireDistance, 4.5f);

    // The player's leader takes it, with one member in its crowd.
    Ref<PlayerController> player = w.scene().FindFirst<PlayerController>();
    Ref<Object> man =
        w.AddStickman(w.spawner()->_neutralTemplate, player->GetTransform().Position());
    w.Step();
    player->TriggerEntered(ArenaWorld::Touch(man));
    w.Step(2);
    ASSERT_EQ(player->ManGo.size(), 1u);
    player->TriggerEntered(ArenaWorld::Touch(marksmen[0]));
    ASSERT_TRUE(player->Weapon);
    EXPECT_EQ(player->Weapon->Type, 5);
    EXPECT_TRUE(player->_animator->GetBool("Ak"));
    EXPECT_FALSE(player->_animator->GetBool("Pistol"));
    const Vec3 held = player->Weapon->GetTransform().LocalPosition();
    EXPECT_NEAR(held.z, 0.55f, 1e-5f) << "where the template puts it in a leader's hand";
    Ref<WeaponController> membersGun = ArenaWorld::Man(man).Weapon;
    ASSERT_TRUE(membersGun);
    EXPECT_NEAR(membersGun->GetTransform().LocalPosition().z, 0.35f, 1e-5f) << "and a member's";
    EXPECT_NEAR(membersGun->GetTransform().LocalEuler().y, 340, 1e-3f);

    // It fires one shot at once and the next after its template's 1.5 s, not 1 s: a shot
    // flies for a second, and the target is far out of its reach.
    Ref<Object> target = w.scene().Create("Target");
    target->transform.SetPosition(player->GetTransform().Position() + Vec3(0, 0, 60));
    membersGun->StartShooting(target, {});
    EXPECT_EQ(BulletsAt(w, target), 1);
    w.Run(1.2);
    EXPECT_EQ(BulletsAt(w, target), 0) << "no second shot after one second";
    w.Run(0.4);
    EXPECT_EQ(BulletsAt(w, target), 1) << "the second came at 1.5 s";
}

}  // namespace
}  // namespace ca::test
