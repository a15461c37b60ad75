#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../arena/ArenaWorld.h"
#include "../crowd/TeamBullet.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "match/Marker.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/ui/UIText.h"

namespace ca::test {
namespace {

// Two bots, Red at the origin and Green far off, the player's leader standing still far
// off the other way, two pickups out of everyone's reach (their ranges pinned here, since
// the distances below are laid out for them and the arena's tuning may change), and a
// spawner in hint mode that
// places nobody and makes no stickmen of its own. `stickmen` go under the spawner.
std::string BotScene(const std::string& stickmen = "", const std::string& redFields = "") {
    return R"({"objects": [
        {"template": "BulletPool"},
        {"name": "GameManager", "behaviours": [{"class": "GameManager"}]},
        {"template": "PlayerLeader", "id": "player", "name": "You", "position": [0, 0, -40],
         "behaviours": [{"class": "PlayerController", "speed": 0}]},
        {"template": "BotLeader", "id": "red", "name": "Red", "position": [0, 0, 0],
         "behaviours": [{"class": "BotController")" +
           redFields + R"(}]},
        {"template": "BotLeader", "id": "green", "name": "Green", "position": [40, 0, 0]},
        {"template": "Weapon0", "name": "Pistol", "position": [-40, 0.2, 40],
         "behaviours": [{"class": "WeaponController", "FireDistance": 5}]},
        {"template": "Weapon3", "name": "Rocket", "position": [-45, 0.2, 40],
         "behaviours": [{"class": "WeaponController", "FireDistance": 8}]},
        {"name": "Spawner", "behaviours": [{"class": "Spawner", "_player": "player",
          "Bots": ["red", "green"], "GridX": 3, "GridZ": 3, "IsTutorial": true}],
         "children": [)" +
           stickmen + R"(]}
    ]})";
}

class BotTest : public testing::Test {
protected:
    void Load(const std::string& stickmen = "", const std::string& redFields = "") {
        w.Load(BotScene(stickmen, redFields));
        w.Step();  // set-ups
        red = w.Get<BotController>("Red");
        green = w.Get<BotController>("Green");
        player = w.Get<PlayerController>("You");
        ASSERT_TRUE(red && green && player);
    }

    // A free stickman far from everyone, so that only the contacts a test makes happen.
    Ref<Object> FreeStickman(Vec3 at = Vec3(100, 0, 100)) {
        return w.AddStickman(red->neutralToSpawn, at);
    }
    // `n` recruits for `bot`, all touched in one frame and joined one frame later.
    std::vector<Ref<Object>> Recruit(Ref<BotController> bot, int n, Vec3 from = Vec3(100, 0, 100)) {
        std::vector<Ref<Object>> men;
        for (int i = 0; i < n; ++i) men.push_back(FreeStickman(from + Vec3(0.01f * i, 0, 0)));
        for (auto& m : men) bot->TriggerEntered(ArenaWorld::Touch(m));
        w.Step();
        return men;
    }
    Ref<Object> Bullet(const std::string& team) {
        Ref<Object> b = w.scene().FindFirst<BulletPool>()->GetBullet();
        MakeTeamBullet(w.scene(), *b->GetRaw<ca::Bullet>(), team);
        return b;
    }
    void Arm(Ref<BotController> bot, const char* pickup) {
        bot->TriggerEntered(ArenaWorld::Touch(w.Find(pickup)));
    }

    ArenaWorld w;
    Ref<BotController> red, green;
    Ref<PlayerController> player;
};

TEST_F(BotTest, ChoosesANewGoalWhenAnotherLeaderTakesIt) {
    Load(R"({"template": "Stickman", "name": "Near", "position": [3, 0, 0]},
            {"template": "Stickman", "name": "Far", "position": [0, 0, 6]})");
    Ref<Object> near = w.Find("Near"), far = w.Find("Far");
    EXPECT_TRUE(red->_goalNeutral == near) << "chosen in the first step";
    EXPECT_NE(red->_agent->Destination(), near->transform.Position()) << "but not yet walked to";
    w.Step();
    EXPECT_EQ(red->_agent->Destination(), near->transform.Position());

    player->TriggerEntered(ArenaWorld::Touch(near));
    w.Step();  // the player's recruit routine takes it after this step's physics
    EXPECT_TRUE(ArenaWorld::Man(near).IsParented);
    w.Step();
    EXPECT_TRUE(red->_goalNeutral == far) << "the next step chooses again";
    EXPECT_NE(red->_agent->Destination(), far->transform.Position());
    w.Step();
    EXPECT_EQ(red->_agent->Destination(), far->transform.Position()) << "and heads there after";
}

TEST_F(BotTest, EqualDistancesGoToTheEarlierStickman) {
    Load(R"({"template": "Stickman", "name": "First", "position": [2, 0, 0]},
            {"template": "Stickman", "name": "Second", "position": [-2, 0, 0]})");
    EXPECT_TRUE(red->_goalNeutral == w.Find("First"));
}

TEST_F(BotTest, WithNoFreeStickmanItKeepsItsLastDestination) {
    Load(R"({"template": "Stickman", "name": "Only", "position": [3, 0, 0]})");
    Ref<Object> only = w.Find("Only");
    w.Step();
    const Vec3 last = red->_agent->Destination();
    EXPECT_EQ(last, only->transform.Position());
    player->TriggerEntered(ArenaWorld::Touch(only));
    w.Step(5);
    EXPECT_FALSE(red->_goalNeutral);
    EXPECT_EQ(red->_agent->Destination(), last);
}

TEST_F(BotTest, RecruitsWhatItTouchesAndLooksForANewGoal) {
    Load(R"({"template": "Stickman", "name": "Goal", "position": [3, 0, 0]})");
    ASSERT_TRUE(red->_goalNeutral);
    std::vector<Ref<Object>> men = Recruit(red, 2);
    ASSERT_EQ(red->ManGo.size(), 2u);
    EXPECT_FALSE(red->_goalNeutral) << "every recruit makes the bot look again";
    for (auto& m : men) {
        EXPECT_TRUE(ArenaWorld::Man(m).Leader == Ref<CrowdLeader>(red));
        EXPECT_TRUE(ArenaWorld::Man(m).IsParented);
    }
    EXPECT_EQ(red->_stickmanCount->text, "2");
    EXPECT_EQ(w.spawner()->FreeStickmen().size(), 1u) << "only the goal is still free";

    // Touching a member of any crowd below the limit only makes it look again.
    w.Step();
    ASSERT_TRUE(red->_goalNeutral);
    red->TriggerEntered(ArenaWorld::Touch(men[0]));
    w.Step();
    EXPECT_FALSE(red->_goalNeutral);
    EXPECT_EQ(red->ManGo.size(), 2u);
}

struct LimitCase {
    int members;
    int touched;  // free stickmen touched in one frame
    size_t after;
};

class BotLimit : public BotTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(BotLimit, TheLimitIsTestedAtTheContact) {
    const LimitCase c = GetParam();
    Load();
    Recruit(red, c.members);
    ASSERT_EQ(red->ManGo.size(), static_cast<size_t>(c.members));
    std::vector<Ref<Object>> touched;
    for (int i = 0; i < c.touched; ++i) touched.push_back(FreeStickman(Vec3(-100, 0, 100 + i)));
    for (auto& m : touched) red->TriggerEntered(ArenaWorld::Touch(m));
    w.Step();
    EXPECT_EQ(red->ManGo.size(), c.after);
    const bool full = c.members >= 100;
    for (auto& m : touched) {
        EXPECT_EQ(static_cast<bool>(m), !full) << "a full crowd makes them disappear";
        if (full) {
            const auto& list = w.spawner()->FreeStickmen();
            EXPECT_TRUE(std::find(list.begin(), list.end(), m) == list.end());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BotLimit,
                         testing::Values(LimitCase{99, 1, 100}, LimitCase{99, 3, 102},
                                         LimitCase{100, 1, 100}, LimitCase{100, 2, 100}));

TEST_F(BotTest, AFullCrowdLeavesOtherCrowdsMembersAlone) {
    Load();
    Recruit(red, 100);
    std::vector<Ref<Object>> greens = Recruit(green, 1, Vec3(100, 0, -100));
    red->TriggerEntered(ArenaWorld::Touch(greens[0]));
    w.Step();
    EXPECT_TRUE(greens[0]);
    EXPECT_EQ(green->ManGo.size(), 1u);
    EXPECT_EQ(red->ManGo.size(), 100u);
}

struct HitCase {
    const char* team;
    bool harms;
};

class BotHit : public BotTest, public testing::WithParamInterface<HitCase> {};

TEST_P(BotHit, ABulletOfAnotherTeamCostsTheEarliestMember) {
    Load();
    std::vector<Ref<Object>> men = Recruit(red, 3);
    Ref<Object> bullet = Bullet(GetParam().team);
    red->TriggerEntered(ArenaWorld::Touch(bullet));
    EXPECT_TRUE(bullet->ActiveSelf()) << "the bullet is left alone";
    w.Step();
    if (GetParam().harms) {
        ASSERT_EQ(red->ManGo.size(), 2u);
        EXPECT_FALSE(men[0]) << "the earliest member goes";
        EXPECT_TRUE(red->ManGo[0] == men[1] && red->ManGo[1] == men[2]);
        EXPECT_EQ(red->_stickmanCount->text, "2");
    } else {
        EXPECT_EQ(red->ManGo.size(), 3u);
    }
    EXPECT_FALSE(red->isDead);
}

INSTANTIATE_TEST_SUITE_P(Teams, BotHit,
                         testing::Values(HitCase{"Red", false}, HitCase{"Green", true},
                                         HitCase{"Player", true}),
                         [](const testing::TestParamInfo<HitCase>& i) {
                             return std::string(i.param.team);
                         });

TEST_F(BotTest, ADyingBotLeavesBotsAndGoesTwoSecondsLater) {
    Load();
    Arm(red, "Pistol");
    Ref<Object> icon = w.scene().Create("RedMarker");
    red->GetObject().Get<Marker>()->PointerIconTransform = icon;
    Ref<Object> redObject = red.ObjectRef(), weapon = red->Weapon.ObjectRef();
    red->TakeHit();  // an empty crowd: the first hit kills
    EXPECT_TRUE(red->isDead);
    EXPECT_EQ(w.spawner()->Bots().size(), 1u);
    EXPECT_TRUE(w.spawner()->Bots()[0] == green.ObjectRef());
    EXPECT_FALSE(red->_agent->Enabled());
    EXPECT_TRUE(red->_animator->GetBool("Dead"));
    EXPECT_FLOAT_EQ(red->_animator->speed, 0.8f);
    w.Step();
    EXPECT_FALSE(weapon) << "its weapon goes at once";
    EXPECT_FALSE(icon) << "and so does its edge marker's icon";
    ASSERT_TRUE(w.Find("DeadObject")) << "its remains appear where it died";

    // Dead, it ignores stickmen and takes no more hits.
    Ref<Object> man = FreeStickman();
    red->TriggerEntered(ArenaWorld::Touch(man));
    red->TakeHit();
    w.Run(1.85);
    EXPECT_TRUE(redObject);
    EXPECT_TRUE(red->ManGo.empty());
    EXPECT_EQ(w.spawner()->Bots().size(), 1u);
    w.Run(0.2);
    EXPECT_FALSE(redObject);
    EXPECT_FALSE(w.Find("DeadObject"));
}

TEST_F(BotTest, AHitOnTheLastMemberKillsUnlessTheGuardIsUp) {
    Load();
    Recruit(red, 1);
    red->TakeHit();
    EXPECT_TRUE(red->ManGo.empty());
    EXPECT_TRUE(red->isDead) << "losing the last member to a hit is death";

    // With the explosion guard up, an empty crowd does not kill until the guard lifts.
    Recruit(green, 2, Vec3(100, 0, -100));
    green->StartBarrelGuard();
    green->TakeHit();
    green->TakeHit();
    EXPECT_TRUE(green->ManGo.empty());
    EXPECT_FALSE(green->isDead);
    w.Run(1.1);
    EXPECT_FALSE(green->IsBarrell);
    EXPECT_FALSE(green->isDead) << "no death check follows the guard";
    green->TakeHit();
    EXPECT_TRUE(green->isDead);
    EXPECT_TRUE(w.spawner()->Bots().empty());
}

TEST_F(BotTest, APickupArmsTheBotAndEveryMemberAndAPoseFollows) {
    Load();
    std::vector<Ref<Object>> men = Recruit(red, 2);
    Ref<Object> pickup = w.Find("Pistol");
    Arm(red, "Pistol");
    w.Step();
    ASSERT_TRUE(red->Weapon);
    EXPECT_EQ(red->Weapon->ParentObj, "Red");
    EXPECT_EQ(red->Weapon->Type, 0);
    EXPECT_TRUE(red->Weapon->GetTransform().Parent() == red.ObjectRef());
    EXPECT_TRUE(red->_animator->GetBool("Pistol"));
    EXPECT_FLOAT_EQ(red->weaponLight->transform.LocalScale().x, 4.9f);
    EXPECT_FALSE(pickup) << "the pickup is gone";
    for (auto& m : men) {
        ASSERT_TRUE(ArenaWorld::Man(m).Weapon);
        EXPECT_EQ(ArenaWorld::Man(m).Weapon->ParentObj, "Red");
        EXPECT_EQ(ArenaWorld::Man(m).Weapon->Type, 0);
    }

    // A recruit of an armed crowd gets its own clone.
    std::vector<Ref<Object>> late = Recruit(red, 1);
    ASSERT_TRUE(ArenaWorld::Man(late[0]).Weapon);
    EXPECT_EQ(ArenaWorld::Man(late[0]).Weapon->ParentObj, "Red");

    // Another pickup replaces every weapon of the crowd.
    Ref<Object> oldWeapon = red->Weapon.ObjectRef();
    Ref<Object> oldMemberWeapon = ArenaWorld::Man(men[0]).Weapon.ObjectRef();
    Arm(red, "Rocket");
    w.Step();
    EXPECT_FALSE(oldWeapon);
    EXPECT_FALSE(oldMemberWeapon);
    EXPECT_EQ(red->Weapon->Type, 3);
    EXPECT_TRUE(red->_animator->GetBool("Rocket"));
    EXPECT_FALSE(red->_animator->GetBool("Pistol"));
    EXPECT_FLOAT_EQ(red->weaponLight->transform.LocalScale().x, 7.9f);
    for (auto& m : red->ManGo) EXPECT_EQ(ArenaWorld::Man(m).Weapon->Type, 3);
}

TEST_F(BotTest, FireStartsAtExactlyTheRangeAndStopsBeyondIt) {
    Load();
    w.Step();
    // Unarmed, it never switches fire, whatever the distance.
    green->GetTransform().SetPosition(Vec3(1, 0, 0));
    w.Step(2);
    EXPECT_FALSE(red->Shooted);

    Arm(red, "Pistol");  // range 5
    green->GetTransform().SetPosition(Vec3(5, 0, 0));
    w.Step();
    EXPECT_TRUE(red->_nearestEnemy == green.ObjectRef());
    EXPECT_TRUE(red->Shooted);
    green->GetTransform().SetPosition(Vec3(5.01f, 0, 0));
    w.Step();
    EXPECT_FALSE(red->Shooted);
}

// Bullets in flight that left since the last call, and where they are headed.
std::vector<Ref<Object>> FlyingTo(ArenaWorld& w) {
    std::vector<Ref<Object>> to;
    for (const Ref<Object>& b : w.scene().FindFirst<BulletPool>()->Bullets())
        if (b->ActiveSelf()) to.push_back(b->GetRaw<Bullet>()->Destination);
    return to;
}

TEST_F(BotTest, ItsMembersAimAtTheLeaderBehindTheTargetOneAFrame) {
    Load();
    // Green's crowd trails from Green towards Red, so its tail is Red's nearest enemy.
    green->GetTransform().SetPosition(Vec3(7, 0, 0));
    Recruit(green, 2, Vec3(2, 0, 0));
    w.Step(30);
    Recruit(red, 3, Vec3(-2, 0, 0));
    w.Step(30);
    Arm(red, "Rocket");  // range 8
    w.Step();
    ASSERT_TRUE(green->LastMan);
    EXPECT_TRUE(red->_nearestEnemy == green->LastMan);
    EXPECT_TRUE(red->Shooted);
    std::vector<Ref<Object>> aims = FlyingTo(w);
    EXPECT_EQ(aims.size(), 1u) << "the first member fires in the step that starts the loop";
    w.Step(2);
    aims = FlyingTo(w);
    ASSERT_EQ(aims.size(), 3u) << "one member a frame, and never the bot's own weapon";
    for (auto& a : aims) EXPECT_TRUE(a == green.ObjectRef()) << "aimed at the leader";
}

TEST_F(BotTest, TheCrowdFallsSilentOnceTheWatchedLeaderIsDead) {
    Load();
    green->GetTransform().SetPosition(Vec3(6, 0, 0));  // every member within range
    Recruit(red, 3, Vec3(-2, 0, 0));
    w.Step(30);
    Arm(red, "Rocket");  // range 8
    w.Step(3);
    ASSERT_TRUE(red->Shooted);
    ASSERT_EQ(FlyingTo(w).size(), 3u);
    // Green's object stays two seconds after its death, but the loop stops the crowd at
    // once: no weapon fires its next shot a second later.
    green->TakeHit();
    ASSERT_TRUE(green->isDead);
    w.Run(1.5);
    EXPECT_TRUE(green.ObjectRef());
    EXPECT_TRUE(FlyingTo(w).empty()) << "no new shots";
}

TEST_F(BotTest, ScoringAHitBringsAStickmanToTheBotNextFrame) {
    Load();
    red->GetTransform().SetPosition(Vec3(0, 0, 20));
    red->StartNeutralSpawn();
    auto countAtRed = [&] {
        int n = 0;
        for (Object* o : w.scene().Objects())
            if (o->tag.Name() == "Neutral" && Distance(o->transform.Position(), Vec3(0, 0, 20)) < 1e-4f)
                ++n;
        return n;
    };
    EXPECT_EQ(countAtRed(), 0);
    w.Step();
    EXPECT_EQ(countAtRed(), 1);
}

TEST_F(BotTest, ATutorialBotHasNoCountLabelAndNoMarkerToRemove) {
    Load("", R"(, "IsTutorial": true)");
    Recruit(red, 2);
    EXPECT_FALSE(red->_countHolder);
    EXPECT_EQ(red->_stickmanCount->text, "0");
    Ref<Object> icon = w.scene().Create("SomeIcon");
    red->GetObject().Get<Marker>()->PointerIconTransform = icon;
    red->TakeHit();
    red->TakeHit();
    w.Step();
    EXPECT_TRUE(red->isDead);
    EXPECT_TRUE(icon);
}

TEST_F(BotTest, RecruitsWearTheMaterialOfTheBotsBody) {
    Load();
    std::vector<Ref<Object>> men = Recruit(red, 1);
    EXPECT_TRUE(red->_crowdMaterial == red->_rend->GetMaterial());
    EXPECT_TRUE(men[0]->GetRaw<NeutralMan>()->_manMesh->GetMaterial() == red->_crowdMaterial);
}

TEST(BotController, WithoutABodyRendererItKeepsTheMaterialTheSceneGave) {
    ArenaWorld w;
    w.Load(BotScene("", R"(, "_rend": null, "_crowdMaterial": "@BotMaterialGreen")"));
    w.Step();
    Ref<BotController> bot = w.Get<BotController>("Red");
    ASSERT_TRUE(bot->_crowdMaterial);
    EXPECT_EQ(bot->_crowdMaterial->GetObject().name, "BotMaterialGreen");
}

}  // namespace
}  // namespace ca::test

namespace ca::test {
namespace {

// The crowd fire loop of either leader class, against the unarmed bot Green: the shooter
// is the player's leader or the bot Red, standing where the scene put it.
class CrowdFire : public BotTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Load();
        const bool isPlayer = std::string(GetParam()) == "Player";
        shooter = isPlayer ? Ref<CrowdLeader>(player) : Ref<CrowdLeader>(red);
        team = isPlayer ? "Player" : "Red";
        // The leader's own weapon fires only in the player's crowd.
        leaderShots = isPlayer ? 1 : 0;
        at = shooter->GetTransform().Position();
    }

    // `n` recruits for `leader`, touched in one frame near `near`, then settled behind it.
    void Gather(Ref<CrowdLeader> leader, int n, Vec3 near) {
        std::vector<Ref<Object>> men;
        for (int i = 0; i < n; ++i) men.push_back(FreeStickman(near + Vec3(0.01f * i, 0, 0)));
        for (auto& m : men) leader->TriggerEntered(ArenaWorld::Touch(m));
        w.Step(30);
    }
    void ArmShooter(const char* pickup) {
        shooter->TriggerEntered(ArenaWorld::Touch(w.Find(pickup)));
    }
    // Bullets of the shooter's team in flight, and those among them headed for `to`.
    int Flying(Ref<Object> to = {}) {
        int n = 0;
        for (const Ref<Object>& b : w.scene().FindFirst<BulletPool>()->Bullets()) {
            const ca::Bullet* bullet = b->GetRaw<ca::Bullet>();
            if (b->ActiveSelf() && bullet->ComandTag == team && (!to || bullet->Destination == to))
                ++n;
        }
        return n;
    }
    Ref<CrowdLeader> shooter;
    std::string team;
    int leaderShots = 0;
    Vec3 at;
};

TEST_P(CrowdFire, TenMembersAreToldOnePerFrameAllFiringNineFramesAfterTheStart) {
    green->GetTransform().SetPosition(at + Vec3(7, 0, 0));
    Gather(green, 5, at + Vec3(7.5f, 0, 0));
    Gather(shooter, 10, at + Vec3(-0.5f, 0, 0));
    ASSERT_EQ(shooter->ManGo.size(), 10u);
    ASSERT_EQ(green->ManGo.size(), 5u);
    ArmShooter("Rocket");
    w.Step();  // the range rule starts the loop
    ASSERT_TRUE(shooter->Shooted);
    if (leaderShots) {
        int atMembers = 0;
        for (const Ref<Object>& m : green->ManGo) atMembers += Flying(m);
        EXPECT_EQ(atMembers, 1) << "the player's leader aims at a member of the enemy crowd";
    }
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(Flying(), leaderShots + k + 1) << "frame " << k << " after the start";
        w.Step();
    }
    w.Step(4);
    EXPECT_EQ(Flying(), leaderShots + 10) << "one shot each, none of them arrived yet";
}

TEST_P(CrowdFire, ShootedStaysSetAfterTheEnemyDiesAndNoOtherEnemyIsFiredAt) {
    green->GetTransform().SetPosition(at + Vec3(6, 0, 0));
    Gather(shooter, 3, at + Vec3(-0.5f, 0, 0));
    ArmShooter("Rocket");
    w.Step(3);
    ASSERT_TRUE(shooter->Shooted);
    ASSERT_EQ(Flying(), leaderShots + 3);
    green->TakeHit();  // an empty crowd: Green dies at once
    ASSERT_TRUE(green->isDead);
    // The other enemy walks into range: with Shooted still set, nothing new starts.
    Ref<Object> other = team == "Player" ? red.ObjectRef() : player.ObjectRef();
    other->transform.SetPosition(at + Vec3(0, 0, 4));
    w.Run(1.5);
    EXPECT_TRUE(shooter->Shooted);
    EXPECT_TRUE(shooter->_nearestEnemy == other);
    EXPECT_EQ(Flying(), 0) << "every weapon of the crowd fell silent";
}

TEST_P(CrowdFire, ASearchingMemberSwitchesTheCrowdsFireOnAndItsLeaderOff) {
    // One member, so that it is both LastMan and CentralMan: the crowd's only searcher.
    Gather(shooter, 1, at + Vec3(0, 0, -0.5f));
    w.Step();
    ASSERT_TRUE(shooter->LastMan);
    const Vec3 tail = shooter->LastMan->transform.Position();
    const Vec3 away = glm::normalize(tail - at);
    // A standing leader's columns bunch up behind it: the tail is one gap away.
    ASSERT_GT(Distance(tail, at), 0.5f);
    // Green stands 4.8 beyond the tail: within its searcher's range, out of the leader's.
    // Its crowd, bunched behind it, keeps it alive through the hits to come.
    green->GetTransform().SetPosition(tail + away * 4.8f);
    Gather(green, 5, tail + away * 5.2f);
    ASSERT_GT(Distance(green->GetTransform().Position(), at), 5.f);
    ArmShooter("Pistol");  // range 5
    w.Step();
    EXPECT_TRUE(shooter->Shooted) << "a searcher started the crowd's fire";
    const Ref<Object> searcher = shooter->LastMan;
    EXPECT_TRUE(ArenaWorld::Man(searcher)._fireSwitchCooldown);
    EXPECT_EQ(Flying(), leaderShots + 1);
    EXPECT_EQ(Flying(green.ObjectRef()), 1) << "its member aims at the leader's own target";
    w.Step();
    EXPECT_FALSE(shooter->Shooted) << "the leader's own range rule stops it again";
    w.Run(0.9);
    EXPECT_FALSE(shooter->Shooted) << "the searcher waits out its cooldown";
    ASSERT_TRUE(searcher);
    EXPECT_TRUE(ArenaWorld::Man(searcher)._fireSwitchCooldown);
}

TEST_P(CrowdFire, AStickmanDoomedInTheFrameItIsTouchedIsNotRecruited) {
    // A full crowd or a wall destroys a free stickman at the end of the frame, while the
    // recruit routine of the leader that touched it resumes earlier in that same frame.
    Ref<Object> doomed = FreeStickman(at + Vec3(0.5f, 0, 0));
    shooter->TriggerEntered(ArenaWorld::Touch(doomed));
    w.scene().Destroy(doomed);
    w.Step();
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(shooter->ManGo.empty());
    for (const auto& column : shooter->snakeLists)
        for (const Ref<Object>& m : column) EXPECT_TRUE(m) << "no column holds a destroyed man";
}

INSTANTIATE_TEST_SUITE_P(LeaderClasses, CrowdFire, testing::Values("Player", "Bot"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

}  // namespace
}  // namespace ca::test
