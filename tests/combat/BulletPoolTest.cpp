/*
 * Checks that the pool lends out its lowest-indexed idle bullet, grows by one when none is idle,
 * and gives team names their own layers. The lending tests build a fresh CombatWorld, take bullets
 * with GetBullet, give them back with ReturnBullet and compare the handles with the Bullets()
 * list. Activity is what marks a bullet as taken, so the outcome of a call depends on the calls
 * before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "CombatWorld.h"

namespace ca::test {
namespace {

TEST(BulletPool, TeamsGetTheirOwnLayersInTheOrderTheyAsk) {
    CombatWorld w;
    BulletPool& p = *w.pool;
    const int first = BulletPool::kFirstTeamLayer;
    EXPECT_EQ(p.TeamLayer("Player"), first);
    EXPECT_EQ(p.TeamLayer("Red"), first + 1);
    EXPECT_EQ(p.TeamLayer("Player"), first) << "a team keeps its layer";
    EXPECT_EQ(p.TeamLayer(""), -1) << "no team, no layer";
    // Player and Red hold the first two layers, so the count starts at 2 and uses up the rest.
    for (int i = 2; i < BulletPool::kTeamLayers; ++i)
        EXPECT_EQ(p.TeamLayer("Team" + std::to_string(i)), first + i);
    EXPECT_EQ(p.TeamLayer("OneTooMany"), -1) << "past the last layer a team gets none";
    // A bullet ignores its own team's layer and keeps the template's other ignores.
    const int bullets = 1 << 1;
    EXPECT_EQ(p.BulletIgnores("Red", bullets), bullets | 1 << (first + 1));
    EXPECT_EQ(p.BulletIgnores("Player", bullets | 1 << (first + 1)), bullets | 1 << first)
        << "a bullet fired by another team forgets the last team's layer";
    // A team without a layer adds no bit of its own, yet the bit left by Player is still cleared.
    EXPECT_EQ(p.BulletIgnores("OneTooMany", bullets | 1 << first), bullets);
}

TEST(BulletPool, FillsItselfWhenCreated) {
    CombatWorld w;
    const auto& bullets = w.pool->Bullets();
    ASSERT_EQ(bullets.size(), 50u);
    for (const Ref<Object>& b : bullets) {
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->ActiveSelf()) << "a new bullet is idle";
        EXPECT_EQ(b->tag.Name(), "Bullet");
        EXPECT_TRUE(b->transform.Parent() == w.pool.ObjectRef());
        EXPECT_TRUE(b->Get<Bullet>()->bulletPool == w.pool);
    }
}

TEST(BulletPool, HandsOutTheEarliestIdleBullet) {
    CombatWorld w;
    const auto& bullets = w.pool->Bullets();
    Ref<Object> first = w.pool->GetBullet();
    Ref<Object> second = w.pool->GetBullet();
    Ref<Object> third = w.pool->GetBullet();
    EXPECT_TRUE(first == bullets[0]);
    EXPECT_TRUE(second == bullets[1]);
    EXPECT_TRUE(third == bullets[2]);
    EXPECT_TRUE(first->ActiveSelf()) << "a reused bullet comes back active";
    w.pool->ReturnBullet(second);
    EXPECT_FALSE(second->ActiveSelf());
    // Bullets 0 and 2 still fly, so the returned 1 goes out before the untouched 3.
    EXPECT_TRUE(w.pool->GetBullet() == bullets[1]);
    EXPECT_TRUE(w.pool->GetBullet() == bullets[3]);
}

TEST(BulletPool, EarliestIdleAmongManyInFlight) {
    // Bullets returned out of order, on both sides of the pool's 64-bullet words, and
    // bullets the pool made while every other flew: the earliest idle one comes first.
    CombatWorld w(130);
    // 130 bullets span three words: 0 to 63, 64 to 127, and 128 to 129. The reference stays bound
    // to the pool's own list, so later growth shows through it.
    const auto& bullets = w.pool->Bullets();
    for (int i = 0; i < 130; ++i) ASSERT_TRUE(w.pool->GetBullet() == bullets[i]);
    // The return order is the reverse of the order expected back, so a pool that reused the latest
    // or the first returned bullet would fail here.
    for (int i : {129, 70, 64, 63, 0}) w.pool->ReturnBullet(bullets[i]);
    for (int i : {0, 63, 64, 70, 129}) EXPECT_TRUE(w.pool->GetBullet() == bullets[i]) << i;
    Ref<Object> made = w.pool->GetBullet();
    ASSERT_EQ(bullets.size(), 131u);
    EXPECT_TRUE(made == bullets[130]);
    // Until its caller activates it, the bullet the pool made is the next one handed out.
    EXPECT_TRUE(w.pool->GetBullet() == bullets[130]);
    // All 131 bullets fly at this point. Index 127 is the last of the second word and goes back
    // first, yet 1 must still win.
    w.pool->ReturnBullet(bullets[127]);
    w.pool->ReturnBullet(bullets[1]);
    EXPECT_TRUE(w.pool->GetBullet() == bullets[1]);
    EXPECT_TRUE(w.pool->GetBullet() == bullets[127]);
    w.pool->GetBullet();
    EXPECT_EQ(bullets.size(), 132u);
}

TEST(BulletPool, GrowsByOneWhenEveryBulletFliesAndKeepsIt) {
    CombatWorld w;
    for (int i = 0; i < 50; ++i) w.pool->GetBullet();
    Ref<Object> extra = w.pool->GetBullet();
    ASSERT_TRUE(extra);
    EXPECT_EQ(w.pool->Bullets().size(), 51u);
    EXPECT_FALSE(extra->ActiveSelf()) << "a bullet the pool had to make comes back inactive";
    EXPECT_TRUE(extra->transform.Parent() == w.pool.ObjectRef());
    // The caller has to activate a bullet that was just made; until then it counts as idle.
    extra->SetActive(true);

    for (const Ref<Object>& b : w.pool->Bullets()) w.pool->ReturnBullet(b);
    w.Run(1);
    for (int i = 0; i < 51; ++i) EXPECT_TRUE(w.pool->GetBullet() == w.pool->Bullets()[i]);
    EXPECT_EQ(w.pool->Bullets().size(), 51u) << "the 51st bullet stays for good";
    w.pool->GetBullet();
    EXPECT_EQ(w.pool->Bullets().size(), 52u);
}

TEST(BulletPool, ReturnLeavesEverythingElseAsItWas) {
    CombatWorld w;
    Ref<Object> b = w.pool->GetBullet();
    // A position away from the origin shows that ReturnBullet does not move the bullet. The move
    // to the origin seen after a finished flight is not its work.
    b->transform.SetPosition(Vec3(4, 1, 2));
    b->Get<Bullet>()->ComandTag = "Bot1";
    w.pool->ReturnBullet(b);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(b->transform.Position(), Vec3(4, 1, 2));
    EXPECT_EQ(b->Get<Bullet>()->ComandTag, "Bot1");
}

}  // namespace
}  // namespace ca::test
