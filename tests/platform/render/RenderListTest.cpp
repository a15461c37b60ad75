/*
 * Checks how RenderList::Build sorts what one camera sees into instance lists by mesh kind, detail
 * and see-through material, with shadows and particles beside them. Most tests place objects
 * through the fixture's Add, call its Build and then read the list's public members. Building
 * again replaces what the previous Build left. Build itself advances no time, so the tests of
 * poses and effects run engine frames before it. The last test uses no list and looks at
 * ParticleEffect alone.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderList.h"

namespace ca {
namespace {

// A camera high above the origin looking down at a 40 x 40 arena, and two materials.
struct RenderListFixture : ::testing::Test {
    // GoogleTest makes a new fixture for each test, so the scene, the clock and the list's storage
    // all start fresh.
    Engine e;
    Camera* cam = nullptr;
    Ref<Material> blue, glass;
    RenderList list;

    void SetUp() override {
        Ref<Object> c = e.scene().Create("cam");
        c->tag = "MainCamera";
        c->transform.SetPosition(Vec3(0, 30, -20));
        c->transform.SetEuler(Vec3(55, 0, 0));
        cam = &c->Add<Camera>();
        Ref<Object> m = e.scene().CreateTemplate("blue");
        m->Add<Material>().color = Color(0, 0, 1, 1);
        blue = m->Get<Material>();
        Ref<Object> g = e.scene().CreateTemplate("glass");
        // Half alpha is what makes this material see-through; blue, with alpha 1, counts as solid.
        g->Add<Material>().color = Color(1, 1, 1, 0.5f);
        glass = g->Get<Material>();
    }
    // The mesh name doubles as the object's name. Without a material argument the renderer gets an
    // empty handle.
    Ref<Object> Add(const char* mesh, Vec3 at, Ref<Material> mat = {}) {
        Ref<Object> o = e.scene().Create(mesh);
        o->transform.SetPosition(at);
        auto& r = o->Add<MeshRenderer>();
        r.mesh = mesh;
        r.material = mat;
        if (r.mesh == "stickman") o->Add<Animator>();
        return o;
    }
    void Build() { list.Build(e.scene(), cam, e.clock.GameTime(), 1280, 720); }
};

TEST_F(RenderListFixture, ACrowdIsOneListOfInstancesPerKind) {
    // x and z both run from -10 to 9: i = 0 stands at (-10, 0, -10) and i = 399 at (9, 0, 9).
    for (int i = 0; i < 400; ++i) Add("stickman", Vec3(i % 20 - 10, 0, i / 20 - 10), blue);
    for (int i = 0; i < 100; ++i) Add("sphere", Vec3(i % 10 - 5, 1, i / 10 - 5), blue);
    Add("plane", Vec3(0), {});
    Build();
    EXPECT_EQ(list.StickmanCount(), 400u);
    EXPECT_EQ(list.SolidCount(MeshKind::kSphere), 100u);
    EXPECT_EQ(list.SolidCount(MeshKind::kPlane), 1u);
    // The first index is a MeshDetail cast to int, the second the instance within that detail's
    // list.
    EXPECT_EQ(list.stickmen[1][0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(list.shadows.size(), 500u) << "every small body, never the plane";
    EXPECT_EQ(list.culled, 0);
}

TEST_F(RenderListFixture, MaterialsSwapAndSeeThroughGoesLast) {
    Ref<Object> a = Add("box", Vec3(0, 0.5f, 0), blue);
    Add("box", Vec3(2, 0.5f, 0), glass);
    Add("box", Vec3(4, 0.5f, 0));  // no material: a neutral grey
    Build();
    // The blue and the grey box are both opaque, which makes two solid ones against a single glass
    // one.
    ASSERT_EQ(list.SolidCount(MeshKind::kBox), 2u);
    ASSERT_EQ(list.SeeThroughCount(MeshKind::kBox), 1u);
    // Slot folds kind and detail into one index. Entry 0 is the blue box because it was added
    // before the grey one.
    EXPECT_EQ(list.solid[RenderList::Slot(MeshKind::kBox, MeshDetail::kLow)][0].color,
              Color(0, 0, 1, 1));
    // Only the material changes, so the counts must go from 2 solid and 1 see-through to 1 and 2.
    a->Get<MeshRenderer>()->SetMaterial(glass);
    Build();
    EXPECT_EQ(list.SolidCount(MeshKind::kBox), 1u);
    EXPECT_EQ(list.SeeThroughCount(MeshKind::kBox), 2u);
}

TEST_F(RenderListFixture, InactiveAndOutOfViewAreLeftOut) {
    Ref<Object> hidden = Add("sphere", Vec3(0, 1, 0), blue);
    hidden->SetActive(false);
    Ref<Object> parent = e.scene().Create("parent");
    Ref<Object> child = Add("sphere", Vec3(1, 1, 0), blue);
    child->transform.SetParent(parent);
    parent->SetActive(false);
    Add("sphere", Vec3(0, 1, -200), blue);  // far behind the camera
    Add("sphere", Vec3(2, 1, 0), blue);
    Build();
    EXPECT_EQ(list.SolidCount(MeshKind::kSphere), 1u);
    // Of four spheres two are inactive, one is out of view and one is drawn. Inactive ones do not
    // count as culled.
    EXPECT_EQ(list.culled, 1);
    EXPECT_EQ(list.shadows.size(), 1u) << "no blob for the hidden ones nor far out of view";
}

TEST_F(RenderListFixture, StickmenCarryTheirAnimatorsPose) {
    Ref<Object> man = Add("stickman", Vec3(0), blue);
    man->Get<Animator>()->SetBool("Dead", true);
    // 120 frames of 1/60 make two seconds, time for the animator to move from standing into the
    // dead pose.
    for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);
    Build();
    ASSERT_EQ(list.StickmanCount(), 1u);
    EXPECT_GT(list.stickmen[1][0].pose.bodyPitch, 45) << "lying down";
    // The model matrix places the rig at the object.
    man->transform.SetPosition(Vec3(3, 0, 4));
    // No frame runs after the move, so Build must read the position straight from the transform.
    Build();
    EXPECT_EQ(Vec3(list.stickmen[1][0].model[3]), Vec3(3, 0, 4));
}

TEST_F(RenderListFixture, ASteadyFrameKeepsItsStorage) {
    for (int i = 0; i < 50; ++i) Add("stickman", Vec3(i % 10 - 5, 0, i / 10), blue);
    Build();
    // Comparing the address as well as the capacity also catches a buffer swapped for another of
    // equal size.
    const void* before = list.stickmen[1].data();
    size_t capacity = list.stickmen[1].capacity();
    for (int i = 0; i < 5; ++i) Build();
    EXPECT_EQ(list.stickmen[1].data(), before);
    EXPECT_EQ(list.stickmen[1].capacity(), capacity);
}

TEST_F(RenderListFixture, SmallOnTheScreenMeansLowDetail) {
    // The cases stand either side of 48 pixels; the default threshold is tuned by benchmark.
    list.lowDetailPixels = 48;
    Add("sphere", Vec3(0, 1, 0), blue);  // 1 unit, 30 units away
    // Same place and mesh as the sphere before, but four times as large, so the scale must enter
    // the size on screen.
    Add("sphere", Vec3(0, 1, 0), blue)->transform.SetLocalScale(Vec3(4));
    Ref<Object> near = Add("stickman", Vec3(0), blue);
    near->transform.SetPosition(Vec3(0, 25, -15));  // right under the camera
    // About 36 units from the camera at (0, 30, -20), while the stickman before is about 7 away.
    Add("stickman", Vec3(2, 0, 0), blue);
    Build();
    EXPECT_EQ(list.solid[RenderList::Slot(MeshKind::kSphere, MeshDetail::kLow)].size(), 1u);
    EXPECT_EQ(list.solid[RenderList::Slot(MeshKind::kSphere, MeshDetail::kFull)].size(), 1u);
    EXPECT_EQ(list.stickmen[int(MeshDetail::kFull)].size(), 1u);
    EXPECT_EQ(list.stickmen[int(MeshDetail::kLow)].size(), 1u);
}

TEST_F(RenderListFixture, NoCameraDrawsNothing) {
    Add("sphere", Vec3(0), blue);
    // Called directly, since the fixture's Build passes its own camera and drops the result.
    EXPECT_FALSE(list.Build(e.scene(), nullptr, 0, 1280, 720));
    EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST_F(RenderListFixture, EffectsDrawOnlyWhilePlaying) {
    const char* kinds[] = {"flash", "explosion", "dust", "smoke", "soul", "burst"};
    std::vector<ParticleEffect*> effects;
    for (const char* k : kinds) {
        auto& fx = e.scene().Create(k)->Add<ParticleEffect>();
        fx.kind = k;
        fx.duration = 1;
        effects.push_back(&fx);
    }
    Build();
    // The two lists are summed because the test does not care which of them a kind draws into.
    EXPECT_EQ(list.additiveParticles.size() + list.blendedParticles.size(), 0u) << "not played yet";
    for (auto* fx : effects) {
        fx->Play();
        e.Frame(0.02);
        Build();
        EXPECT_GT(list.additiveParticles.size() + list.blendedParticles.size(), 0u) << fx->kind;
        // 60 frames of 0.02 are 1.2 seconds, past the duration of 1. Each effect thus ends before
        // the next plays, and the counts belong to one effect at a time.
        for (int i = 0; i < 60; ++i) e.Frame(0.02);
        EXPECT_FALSE(fx->IsPlaying()) << fx->kind;
        Build();
        EXPECT_EQ(list.additiveParticles.size() + list.blendedParticles.size(), 0u) << fx->kind;
    }
}

TEST(ParticleEffect, PlayOnCreatePlaysClonesAtOnce) {
    Engine e;
    Ref<Object> tmpl = e.scene().CreateTemplate("fx");
    auto& fx = tmpl->Add<ParticleEffect>();
    fx.playOnCreate = true;
    EXPECT_FALSE(fx.IsPlaying()) << "templates never play";
    // No frame runs between cloning and the check, so playing must begin within Clone itself.
    Ref<Object> clone = e.scene().Clone(tmpl, Vec3(0), Identity());
    EXPECT_TRUE(clone->Get<ParticleEffect>()->IsPlaying());
}

}  // namespace
}  // namespace ca
