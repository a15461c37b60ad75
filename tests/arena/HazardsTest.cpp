/*
 * Checks what the arena's hazards do to crowds: barrels and blast volumes take up to ten members
 * from a leader, dynamite burns down a fuse on real time, and a moving wall hides what it runs
 * into. Most tests build a small world, call a hazard's contact handler directly and then step
 * frames, because destroying and timers take effect only as frames run. The HazardsInPlay tests
 * leave the contacts to the physics world, so there positions, radii and speeds decide who is
 * touched and when.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../crowd/TeamBullet.h"
#include "../match/LeadersWorld.h"
#include "arena/Barell.h"
#include "arena/Dynamite.h"
#include "arena/DynamiteExplosion.h"
#include "arena/FieldConstructions.h"
#include "arena/WallDestroy.h"
#include "platform/render/ParticleEffect.h"

namespace ca::test {
namespace {

// Leaders beside a barrel and a dynamite, each with its explosion template. Hazards are
// touched by calling their trigger handlers, as the physics world does.
class HazardWorld : public LeadersWorld {
public:
    // These initializers run once the LeadersWorld base is built, so the helpers may already use
    // its scene. They run in order of declaration, so a helper called here must not read a field
    // declared further down.
    Ref<Object> barrelBlast = MakeEffect("BarrelExplosion", false);
    Ref<Object> dynamiteBlast = MakeEffect("DynamiteBlast", true);
    Ref<Material> normal = MakeMaterialTemplate("DynamiteRed", Color(0.8f, 0.1f, 0.1f, 1));
    Ref<Material> blink = MakeMaterialTemplate("DynamiteWhite", Color(1, 1, 1, 1));

    Ref<Object> AddBarrel(Vec3 at = Vec3(3, 0, 3)) {
        Ref<Object> o = scene.Create("Barrel");
        // The tag is spelled with a double l. WallDestroy's cases below hide a barrel by this very
        // spelling, so the closing wall test depends on it.
        o->tag = "Barrell";
        o->transform.SetPosition(at);
        o->Add<Collider>().isTrigger = true;
        o->Add<Barell>()._explosionTemplate = barrelBlast;
        return o;
    }

    Ref<Object> AddDynamite(Vec3 at = Vec3(-3, 0, 3)) {
        Ref<Object> o = scene.Create("Dynamite");
        o->transform.SetPosition(at);
        o->Add<Collider>().isTrigger = true;
        // Its look is on a child, as a stick's mesh sits under its pickup object.
        scene.Create("Stick", o)->Add<MeshRenderer>().material = normal;
        // The stick's renderer is added before the first step, as the dynamite looks for it in its
        // set-up. Tests that touch the dynamite therefore step once before they do.
        Dynamite& d = o->Add<Dynamite>();
        d.normalMaterial = normal;
        d.blinkMaterial = blink;
        d._explosionTemplate = dynamiteBlast;
        return o;
    }

    // Clones carry the name of their template, while templates themselves are not among Objects().
    // The count of an explosion is thus 0 until something goes off, then one for each clone still
    // standing.
    int Count(const char* name) {
        int n = 0;
        for (Object* o : scene.Objects()) n += o->name == name;
        return n;
    }
    // Gives the first match in the scene's order, or an empty handle if there is none. With two
    // explosions of one name standing, it cannot tell them apart.
    Ref<Object> First(const char* name) {
        for (Object* o : scene.Objects())
            if (o->name == name) return o->Self();
        return {};
    }
    // The contact describes the other side: the object that touches, not the hazard whose handler
    // is called.
    static Contact TouchBy(Ref<Object> o) { return Contact{o->Get<Collider>(), o}; }
    // Adding a half rounds to the nearest frame, so a quotient just under a whole number loses
    // none: 0.94 / 0.02 + 0.5 is about 47.5, which gives 47 frames. It counts frames, so the
    // seconds are game seconds only while the time scale is 1.
    void RunGame(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5)); }

private:
    // With `volume` the effect also gets a trigger sphere of radius 3 that blasts leaders who
    // enter it. A barrel's explosion goes without one, since the barrel blasts its toucher itself.
    Ref<Object> MakeEffect(const char* name, bool volume) {
        Ref<Object> t = scene.CreateTemplate(name);
        ParticleEffect& p = t->Add<ParticleEffect>();
        p.kind = "explosion";
        p.playOnCreate = true;
        if (volume) {
            Collider& c = t->Add<Collider>();
            c.isTrigger = true;
            c.radius = 3;
            t->Add<DynamiteExplosion>();
        }
        return t;
    }
    // A material is a behaviour on a template object here, so the handle can be shared, and tests
    // can ask whether a renderer holds this very material rather than one of the same colour.
    Ref<Material> MakeMaterialTemplate(const char* name, Color c) {
        Ref<Object> t = scene.CreateTemplate(name);
        t->Add<Material>().color = c;
        return t->Get<Material>();
    }
};

// A blast takes ten members at most, so four leave none. The leader outlives the blast itself and
// is then guarded, with IsBarrell set, for about a second.
TEST(Barell, APlayerWithFourMembersLosesThemAllAndSurvivesTheGuardedSecond) {
    HazardWorld w;
    w.Give(w.P(), 4);
    Ref<Object> barrel = w.AddBarrel();
    barrel->GetRaw<Barell>()->TriggerEntered(HazardWorld::TouchBy(w.Leader()));
    EXPECT_TRUE(w.P().ManGo.empty());
    EXPECT_FALSE(w.P().isDead);
    EXPECT_TRUE(w.P().IsBarrell);
    EXPECT_EQ(w.Count("BarrelExplosion"), 1);
    Ref<Object> blast = w.First("BarrelExplosion");
    EXPECT_EQ(blast->transform.Position(), Vec3(3, 0, 3));
    EXPECT_EQ(blast->transform.Rotation(), Identity());
    // Destroying waits for the end of the frame, so the handle turns empty only after this step.
    w.Step();
    EXPECT_FALSE(barrel) << "the barrel is gone at the end of the frame";

    // One frame has gone by already. These 47 bring the time since the blast to 0.96 s, with the
    // guard still up, and the three frames further down bring it to 1.02 s, with the guard gone.
    w.RunGame(0.94);
    EXPECT_TRUE(w.P().IsBarrell);
    // The crowd is empty, so nothing but the guard keeps this hit from killing the leader.
    w.P().TakeHit();
    EXPECT_FALSE(w.P().isDead) << "still guarded";
    w.RunGame(0.06);
    EXPECT_FALSE(w.P().IsBarrell);
    EXPECT_FALSE(w.P().isDead) << "the guard going down kills no one by itself";

    // The next bullet that reaches the leader kills it.
    w.P().TriggerEntered(HazardWorld::TouchBy(MakeBullet(w.scene, "Red")));
    EXPECT_TRUE(w.P().isDead);
    EXPECT_EQ(w.engine.clock.TimeScale(), 0) << "the match is lost";
    EXPECT_TRUE(blast) << "the explosion lives two game seconds, and game time has stopped";
}

TEST(Barell, ExplosionEffectsLastTwoGameSeconds) {
    HazardWorld w;
    Ref<Object> barrel = w.AddBarrel();
    // Sets the barrel off with no toucher, so there is an explosion but no leader to blast.
    barrel->GetRaw<Barell>()->Tutorial();
    EXPECT_EQ(w.Count("BarrelExplosion"), 1);
    // This runs 99 frames, to 1.98 s, and the explosion still stands. The single frame after it
    // reaches 2.00 s and removes it, which pins the lifetime to the frame.
    w.RunGame(1.98);
    EXPECT_EQ(w.Count("BarrelExplosion"), 1);
    EXPECT_FALSE(barrel);
    w.RunGame(0.02);
    EXPECT_EQ(w.Count("BarrelExplosion"), 0);
    EXPECT_FALSE(w.P().IsBarrell) << "the tutorial's barrel hurts no one";
}

TEST(Barell, ABotWithFifteenMembersKeepsItsLastFive) {
    HazardWorld w;
    Ref<BotController> bot = w.AddBot("Red", 15);
    // Copied before the blast to show which members go as well as how many: fifteen less ten
    // leaves five, and they must be the last five in their old order, so losses come from the
    // front of ManGo.
    std::vector<Ref<Object>> lastFive(bot->ManGo.end() - 5, bot->ManGo.end());
    Ref<Object> barrel = w.AddBarrel();
    barrel->GetRaw<Barell>()->TriggerEntered(HazardWorld::TouchBy(bot.ObjectRef()));
    EXPECT_EQ(bot->ManGo, lastFive);
    EXPECT_TRUE(bot->IsBarrell);
    EXPECT_FALSE(bot->isDead);
    w.RunGame(1);
    EXPECT_FALSE(bot->IsBarrell);
}

// No frame runs between the two touches, so the barrel is still there for the second one. Each
// touch blasts its own leader and makes its own explosion: 12 members become 2, and 3 become none.
TEST(Barell, TwoLeadersInOneStepAreBothBlastedWithAnExplosionEach) {
    HazardWorld w;
    w.Give(w.P(), 12);
    Ref<BotController> bot = w.AddBot("Red", 3);
    Ref<Object> barrel = w.AddBarrel();
    Barell& b = *barrel->GetRaw<Barell>();
    b.TriggerEntered(HazardWorld::TouchBy(w.Leader()));
    b.TriggerEntered(HazardWorld::TouchBy(bot.ObjectRef()));
    EXPECT_EQ(w.P().ManGo.size(), 2u);
    EXPECT_TRUE(bot->ManGo.empty());
    EXPECT_FALSE(bot->isDead);
    EXPECT_EQ(w.Count("BarrelExplosion"), 2);
    w.Step();
    EXPECT_FALSE(barrel);
}

TEST(Barell, OnlyLeadersSetItOff) {
    HazardWorld w;
    std::vector<Ref<Object>> men = w.Give(w.P(), 2);
    Ref<Object> neutral = w.AddStickman(Vec3(3, 0, 3));
    Ref<Object> bullet = MakeBullet(w.scene, "Red");
    Ref<Object> barrel = w.AddBarrel();
    for (Ref<Object> o : {men[0], neutral, bullet})
        barrel->GetRaw<Barell>()->TriggerEntered(HazardWorld::TouchBy(o));
    // Without this step the barrel would still stand even if a touch had wrongly set it off, since
    // destroying waits for the end of the frame.
    w.Step();
    EXPECT_TRUE(barrel);
    EXPECT_EQ(w.Count("BarrelExplosion"), 0);
    EXPECT_EQ(w.P().ManGo.size(), 2u);
}

// The material of the dynamite's look at real times after lighting, and when it goes.
TEST(Dynamite, BlinksAndExplodesOnRealTimeEvenWhileTimeIsFrozen) {
    // At scale 0 frames still advance real time while game time stands still, so the same fuse and
    // blinks must show in both runs. Only the blast volume, which lives on game time, may differ.
    for (double scale : {1.0, 0.0}) {
        HazardWorld w;
        Ref<Object> dynamite = w.AddDynamite();
        w.Step();  // its set-up finds the renderer
        w.engine.clock.SetTimeScale(scale);
        Ref<MeshRenderer> look = w.First("Stick")->Get<MeshRenderer>();
        dynamite->GetRaw<Dynamite>()->TriggerEntered(HazardWorld::TouchBy(w.Leader()));
        EXPECT_TRUE(dynamite->GetRaw<Dynamite>()->IsLit());
        const double lit = w.engine.clock.RealTime();
        // Steps to a real time counted from the touch. The small tolerance keeps rounding in the
        // summed 0.02 s frames from costing an extra frame. It can only go forward, so the times
        // below must rise.
        auto runTo = [&](double t) {
            while (w.engine.clock.RealTime() < lit + t - 1e-9) w.Step();
        };
        struct Sample {
            double at;
            bool blinking;
        };
        // The samples fit a blink that starts every half second, at 0, 0.5 and 1.0: the blink
        // material shows 0.1 s into each cycle and the normal one is back by 0.3 s. They keep
        // clear of the moments of change, where one frame would decide the result.
        for (Sample s : {Sample{0, true}, Sample{0.1, true}, Sample{0.3, false}, Sample{0.6, true},
                         Sample{0.8, false}, Sample{1.1, true}, Sample{1.4, false}}) {
            runTo(s.at);
            EXPECT_TRUE(look->material == (s.blinking ? w.blink : w.normal))
                << "scale " << scale << " at " << s.at;
        }
        // One frame before the fuse ends at 1.5 s, so the explosion may be neither early nor late.
        runTo(1.48);
        EXPECT_TRUE(dynamite);
        EXPECT_EQ(w.Count("DynamiteBlast"), 0);
        runTo(1.5);
        EXPECT_FALSE(dynamite) << "scale " << scale;
        ASSERT_EQ(w.Count("DynamiteBlast"), 1);
        Ref<Object> blast = w.First("DynamiteBlast");
        EXPECT_EQ(blast->transform.Position(), Vec3(-3, 0, 3));

        // The blast volume lasts half a second of game time.
        runTo(4);
        // The blast is 2.5 real seconds old here. At scale 1 its half second is long over, while
        // at scale 0 none of it has been used.
        EXPECT_EQ(bool(blast), scale == 0) << "frozen game time holds the blast volume";
        // Once time runs again, the held volume gets its half second and goes.
        w.engine.clock.SetTimeScale(1);
        w.RunGame(0.5);
        EXPECT_FALSE(blast);
    }
}

TEST(Dynamite, ExplodesOnceWhateverTouchesItAgain) {
    struct Case {
        bool tutorialFirst;
        int touches;
        double apart;  // game seconds between touches (and after the tutorial's lighting)
    };
    // The cases mix repeated touches with a lighting by the tutorial. An `apart` of 0 runs no
    // frames at all, so those events fall in the same frame.
    for (Case c : {Case{false, 3, 0.2}, Case{false, 2, 0}, Case{true, 1, 0.5}, Case{true, 2, 0.2},
                   Case{true, 1, 0}}) {
        HazardWorld w;
        Ref<BotController> bot = w.AddBot("Red", 2);
        Ref<Object> dynamite = w.AddDynamite();
        w.Step();
        Dynamite& d = *dynamite->GetRaw<Dynamite>();
        if (c.tutorialFirst) {
            d.Tutorial();
            // IsLit tells of a touch, not of a burning fuse: it stays false after the tutorial and
            // turns true with the first touch that follows.
            EXPECT_FALSE(d.IsLit()) << "the tutorial lights it without a touch";
            w.RunGame(c.apart);
        }
        for (int i = 0; i < c.touches; ++i) {
            // The touches alternate between the bot and the player, so a second one comes from
            // another leader.
            d.TriggerEntered(HazardWorld::TouchBy(i % 2 ? w.Leader() : bot.ObjectRef()));
            EXPECT_TRUE(d.IsLit());
            w.RunGame(c.apart);
        }
        // Every blast volume that ever stands, by its handle.
        std::vector<Ref<Object>> blasts;
        // Handles are gathered every frame because two blasts at different times would each show a
        // count of 1. The touches above take 1.0 s at most, less than the 1.5 s fuse, so no blast
        // can come and go before this loop starts. Its 3 s outlast both fuse and volume.
        for (int f = 0; f < 150; ++f) {
            w.Step();
            for (Object* o : w.scene.Objects())
                if (o->name == "DynamiteBlast" &&
                    std::find(blasts.begin(), blasts.end(), o->Self()) == blasts.end())
                    blasts.push_back(o->Self());
        }
        EXPECT_FALSE(dynamite);
        EXPECT_EQ(blasts.size(), 1u) << c.tutorialFirst << " " << c.touches << " " << c.apart;
        EXPECT_EQ(w.Count("DynamiteBlast"), 0);
    }
    // Neutrals and bullets do not light it.
    HazardWorld w;
    Ref<Object> dynamite = w.AddDynamite();
    w.Step();
    dynamite->GetRaw<Dynamite>()->TriggerEntered(HazardWorld::TouchBy(w.AddStickman(Vec3(0))));
    dynamite->GetRaw<Dynamite>()->TriggerEntered(HazardWorld::TouchBy(MakeBullet(w.scene, "Red")));
    // Twice the length of the fuse, so a dynamite lit by mistake would be gone by now.
    w.RunGame(3);
    EXPECT_TRUE(dynamite);
    EXPECT_FALSE(dynamite->GetRaw<Dynamite>()->IsLit());
}

TEST(DynamiteExplosion, BlastsEveryLeaderThatEntersOncePerEntry) {
    HazardWorld w;
    w.Give(w.P(), 25);
    Ref<BotController> bot = w.AddBot("Red", 4);
    // Cloned straight from the template with no timed destroy, so the volume stays for all the
    // touches below.
    Ref<Object> blast = w.scene.Clone(w.dynamiteBlast, Vec3(0), Identity());
    DynamiteExplosion& e = *blast->GetRaw<DynamiteExplosion>();
    e.TriggerEntered(HazardWorld::TouchBy(w.Leader()));
    EXPECT_EQ(w.P().ManGo.size(), 15u);
    EXPECT_TRUE(w.P().IsBarrell);
    e.TriggerEntered(HazardWorld::TouchBy(bot.ObjectRef()));
    EXPECT_TRUE(bot->ManGo.empty());
    EXPECT_FALSE(bot->isDead);
    // A second entry (it left and came back) is a second blast.
    e.TriggerEntered(HazardWorld::TouchBy(w.Leader()));
    EXPECT_EQ(w.P().ManGo.size(), 5u);
    // Members and anything else are not blasted.
    e.TriggerEntered(HazardWorld::TouchBy(w.P().ManGo[0]));
    EXPECT_EQ(w.P().ManGo.size(), 5u);
}

// The table sets out the rule. A solid contact hides objects tagged Wall unless their name is
// exactly Wall, so "Wall (1)" is hidden. A trigger entry hides objects tagged Barrell. The same
// objects met through the other handler stay.
TEST(WallDestroy, HidesInnerWallsAndBarrelsButNotTheArenasWalls) {
    HazardWorld w;
    Ref<Object> mover = w.scene.Create("Wall");
    mover->tag = "Wall";
    WallDestroy& d = mover->Add<WallDestroy>();
    struct Case {
        const char* name;
        const char* tag;
        bool collision;  // a solid contact, else a trigger entry
        bool hidden;
    };
    for (Case c :
         {Case{"InnerWall", "Wall", true, true}, Case{"Wall", "Wall", true, false},
          Case{"Wall (1)", "Wall", true, true}, Case{"Crate", "Untagged", true, false},
          Case{"Barrel", "Barrell", false, true}, Case{"Barrel", "Barrell", true, false},
          Case{"InnerWall", "Wall", false, false}, Case{"Player", "Player", false, false}}) {
        Ref<Object> o = w.scene.Create(c.name);
        o->tag = c.tag;
        // The collider is left empty, since the outcome turns on the object's name and tag and on
        // which handler is called.
        Contact touch{{}, o};
        c.collision ? d.CollisionEntered(touch) : d.TriggerEntered(touch);
        w.Step();
        ASSERT_TRUE(o) << "hidden, never destroyed";
        EXPECT_EQ(!o->ActiveSelf(), c.hidden) << c.name << " " << c.tag << " " << c.collision;
    }
}

// The same hazards with the physics world telling them who touches what.
TEST(HazardsInPlay, ALeaderRunningIntoABarrelIsBlastedOnceItsMembersAreNot) {
    HazardWorld w;
    w.Give(w.P(), 4);
    w.Step(30);  // the members catch up with their leader
    Ref<Object> barrel = w.AddBarrel(w.Leader()->transform.Position() + Vec3(0, 0, 2));
    barrel->Get<Collider>()->radius = 0.4f;
    // The barrel's near edge is 1.6 units ahead, at most 0.32 s of running, so half a second is
    // enough. It is also shorter than the guard and the explosion's two seconds, so both can still
    // be seen below.
    w.RunGame(0.5);  // running at 5 units a second, the leader reaches it
    EXPECT_FALSE(barrel);
    EXPECT_EQ(w.Count("BarrelExplosion"), 1);
    EXPECT_TRUE(w.P().ManGo.empty());
    EXPECT_FALSE(w.P().isDead);
    EXPECT_TRUE(w.P().IsBarrell);
}

TEST(HazardsInPlay, TheBlastVolumeTakesWhoStandsInItAndWhoRunsInWhileItLasts) {
    HazardWorld w;
    w.Give(w.P(), 25);
    Ref<BotController> late = w.AddBot("Red", 12, Vec3(0, 0, -8));
    Ref<BotController> tooLate = w.AddBot("Green", 12, Vec3(8, 0, 0));
    w.Step();
    Ref<Object> blast =
        w.scene.Clone(w.dynamiteBlast, w.Leader()->transform.Position(), Identity());
    // No dynamite made this clone, so the test sets its end itself, with the lifetime a real blast
    // has.
    w.scene.Destroy(blast, Dynamite::kBlastLifetime);
    w.RunGame(0.2);
    EXPECT_EQ(w.P().ManGo.size(), 15u) << "blasted once, at its first step in the volume";
    // One unit from the middle of a sphere of radius 3, with about 0.3 s of the volume left: the
    // bot enters late but in time, and 12 members become 2.
    late.ObjectRef()->transform.SetPosition(blast->transform.Position() + Vec3(1, 0, 0));
    w.RunGame(0.4);
    EXPECT_EQ(late->ManGo.size(), 2u);
    EXPECT_FALSE(blast);
    // The volume went at 0.5 s and 0.6 s have run, so this bot finds nothing to enter and keeps
    // its twelve.
    tooLate.ObjectRef()->transform.SetPosition(Vec3(0));
    w.RunGame(0.2);
    EXPECT_EQ(tooLate->ManGo.size(), 12u);
    EXPECT_EQ(w.P().ManGo.size(), 15u) << "the leader ran on and was never blasted again";
}

TEST(HazardsInPlay, AClosingWallHidesTheInnerWallsAndBarrelsInItsWay) {
    HazardWorld w;
    Ref<Object> centre = w.scene.Create("Centre");
    centre->transform.SetPosition(Vec3(30, 0.5f, -10));
    auto box = [&](const char* name, const char* tag, Vec3 at, Vec3 size) {
        Ref<Object> o = w.scene.Create(name);
        o->tag = tag;
        o->transform.SetPosition(at);
        Collider& c = o->Add<Collider>();
        c.shape = "box";
        c.size = size;
        return o;
    };
    // The wall is 0.5 deep, so its front face starts at z = -0.25 and stands at -1.25 after one
    // move. The inner wall's near face is at -0.7, the barrel's at -0.6 and the arena wall's at
    // -1.1: all are clear of it at first and all are reached by the first move.
    Ref<Object> wall = box("Wall", "Wall", Vec3(30, 0.5f, 0), Vec3(4, 1, 0.5f));
    FieldConstructions& closing = wall->Add<FieldConstructions>();
    closing.centerPoint = centre;
    closing.movementSpeed = 5;
    wall->Add<WallDestroy>();
    Ref<Object> inner = box("InnerWall", "Wall", Vec3(30, 0.5f, -0.8f), Vec3(4, 1, 0.2f));
    Ref<Object> arenaWall = box("Wall", "Wall", Vec3(31.9f, 0.5f, -1.2f), Vec3(0.2f, 1, 0.2f));
    Ref<Object> barrel = w.AddBarrel(Vec3(28.5f, 0.5f, -0.9f));
    barrel->Get<Collider>()->radius = 0.3f;
    // The first move begins after 10 s and takes 0.2 s at speed 5. This stops just before it, and
    // the next half second holds that one move alone.
    w.RunGame(9.9);
    EXPECT_TRUE(inner->ActiveSelf());
    EXPECT_TRUE(barrel->ActiveSelf());
    w.RunGame(0.5);
    EXPECT_NEAR(wall->transform.Position().z, -1, 1e-4f);
    EXPECT_FALSE(inner->ActiveSelf());
    EXPECT_FALSE(barrel->ActiveSelf()) << "hidden, not set off";
    EXPECT_EQ(w.Count("BarrelExplosion"), 0);
    EXPECT_TRUE(arenaWall->ActiveSelf()) << "a wall named Wall stays";
}

}  // namespace
}  // namespace ca::test
