/*
 * Drives the Animator through its named parameters and checks which clips they select, how the
 * pose blends from one clip to the next and how clip time runs on. The early tests advance bare
 * animators by hand, so game time is just the sum of the steps they pass. The last three go
 * through an Engine, where the clock's time scale, cloning and scene data come into play. Expected
 * poses come from BodyClipPose or from a second animator brought to the same state another way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"

namespace ca {
namespace {

// Compares the bits, not the values: 0 and -0 count as different, so two poses match only if they
// came out of the same float arithmetic. Tests that allow rounding use EXPECT_NEAR on single
// channels instead.
bool SamePose(const StickmanPose& a, const StickmanPose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Settles an animator into whatever its parameters select.
// The arm pose parameters are the scene data's to name; these tests name them as the game does.
const std::vector<std::string> kArmPoses = {"Pistol", "Ak", "Rocket"};

// Sixty steps add up to one second, which the tests below rely on to outlast a blend and the fall
// of the death clip.
void Settle(Animator& a) {
    for (int i = 0; i < 60; ++i) a.Advance(1.0f / 60);
}

TEST(Animator, ParametersSelectTheClip) {
    struct Case {
        std::initializer_list<const char*> set;
        AnimClip body, arms;
    };
    // The table fixes the precedence. Dead beats everything else, for body and arms alike. Among
    // arm poses the later name in kArmPoses wins, so Pistol with Ak gives AimTwoHands. An arm pose
    // puts the body in Run even without IsRunning, and a name that is no parameter, such as Jump,
    // changes nothing.
    const Case cases[] = {
        {{}, AnimClip::Idle, AnimClip::Idle},
        {{"IsRunning"}, AnimClip::Run, AnimClip::Run},
        {{"Pistol"}, AnimClip::Run, AnimClip::AimOneHand},
        {{"IsRunning", "Ak"}, AnimClip::Run, AnimClip::AimTwoHands},
        {{"Rocket"}, AnimClip::Run, AnimClip::Shouldered},
        {{"Pistol", "Ak"}, AnimClip::Run, AnimClip::AimTwoHands},
        {{"Pistol", "Ak", "Rocket"}, AnimClip::Run, AnimClip::Shouldered},
        {{"Dead"}, AnimClip::Death, AnimClip::Death},
        {{"IsRunning", "Rocket", "Dead"}, AnimClip::Death, AnimClip::Death},
        {{"Jump"}, AnimClip::Idle, AnimClip::Idle},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const char* n : c.set) label += std::string(n) + " ";
        SCOPED_TRACE(label);
        Animator a;
        a.armPoses = kArmPoses;
        // No Advance follows: the clips are read straight from the parameters, before any time has
        // passed.
        for (const char* n : c.set) a.SetBool(n, true);
        EXPECT_EQ(a.BodyClip(), c.body);
        EXPECT_EQ(a.ArmsClip(), c.arms);
    }
}

// The place in armPoses picks the clip, not the name: Bow, the first, gives AimOneHand as Pistol
// does above, and Spear, the second, gives AimTwoHands as Ak does.
TEST(Animator, ArmPosesAreNamedByDataAndSetOneAtATime) {
    Animator a;
    a.armPoses = {"Bow", "Spear"};
    a.SetBool("Pistol", true);
    EXPECT_EQ(a.ArmsClip(), AnimClip::Idle) << "a name the data did not give is no parameter";
    a.SetArmPose("Spear");
    EXPECT_EQ(a.ArmsClip(), AnimClip::AimTwoHands);
    a.SetArmPose("Bow");
    EXPECT_TRUE(a.GetBool("Bow"));
    EXPECT_FALSE(a.GetBool("Spear")) << "one arm pose at a time";
    EXPECT_EQ(a.ArmsClip(), AnimClip::AimOneHand);
    a.SetArmPose("Sword");
    // With the arm poses cleared the arms fall back to the body's clip instead of keeping the last
    // aim.
    EXPECT_EQ(a.ArmsClip(), a.BodyClip()) << "an unknown pose clears them all";
}

TEST(Animator, SetAndGetByName) {
    Animator a;
    a.armPoses = kArmPoses;
    a.SetBool("Ak", true);
    a.SetBool("Jump", true);
    EXPECT_TRUE(a.GetBool("Ak"));
    EXPECT_FALSE(a.GetBool("Jump")) << "unknown names read false";
    EXPECT_FALSE(a.GetBool("Pistol"));
    a.SetBool("Ak", false);
    EXPECT_FALSE(a.GetBool("Ak"));
}

TEST(Animator, SettledPosesShowTheirClip) {
    Animator pistol, ak, rocket, dead;
    pistol.armPoses = kArmPoses;
    ak.armPoses = kArmPoses;
    rocket.armPoses = kArmPoses;
    dead.armPoses = kArmPoses;
    pistol.SetBool("Pistol", true);
    ak.SetBool("Ak", true);
    rocket.SetBool("Rocket", true);
    dead.SetBool("Dead", true);
    for (Animator* a : {&pistol, &ak, &rocket, &dead}) Settle(*a);

    // Index 0 of the arm and leg channels is the left side and index 1 the right; a pitch of -90
    // lifts a hanging arm until it points ahead.
    EXPECT_NEAR(pistol.Pose().armPitch[1], -90, 1e-4f) << "pistol: right arm ahead";
    EXPECT_GT(pistol.Pose().armPitch[0], -45) << "pistol: left arm free";
    EXPECT_LT(ak.Pose().armPitch[0], -60) << "rifle: both arms forward";
    EXPECT_LT(ak.Pose().armPitch[1], -60);
    EXPECT_LT(rocket.Pose().armPitch[1], -90) << "launcher: right arm up at the shoulder";
    EXPECT_NEAR(dead.Pose().bodyPitch, 90, 1e-4f) << "dead: on its back";

    // Another second of game time must not change a bit, so the death clip has to hold its last
    // pose and not loop as Run does.
    StickmanPose down = dead.Pose();
    Settle(dead);
    EXPECT_TRUE(SamePose(dead.Pose(), down)) << "dead: stays down";
}

TEST(Animator, FirstFrameTakesTheSelectionWithoutBlending) {
    Animator a;
    a.armPoses = kArmPoses;
    a.speed = 2;
    a.SetBool("IsRunning", true);
    a.Advance(0.05f);
    // One step of 0.05 s at speed 2 puts the clip at 0.1 s. A blend from some default pose would
    // show here as a difference in the bits.
    StickmanPose run = BodyClipPose(AnimClip::Run, 0.1f);
    EXPECT_TRUE(SamePose(a.Pose(), run));
}

// A loop's clip time is taken back into its period after every frame, as fmod takes it,
// forwards and backwards and by steps longer than the period.
TEST(Animator, LoopsWrapTheirClipTimeAsFmodDoes) {
    struct Case {
        float speed, dt;
    };
    const Case cases[] = {{2, 1.0f / 60}, {1, 0.013f}, {-1.5f, 1.0f / 60}, {2, 0.7f}, {-3, 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " x " << c.dt);
        Animator a;
        a.armPoses = kArmPoses;
        a.speed = c.speed;
        a.SetBool("IsRunning", true);
        // The expected time is kept in the same float steps as the animator's, since a sum rounded
        // in another way would fail the bitwise comparison after some frames.
        float t = 0;
        for (int i = 0; i < 400; ++i) {
            a.Advance(c.dt);
            t = std::fmod(t + c.dt * c.speed, kRunPeriod);
            // fmod keeps the sign of its first argument, so a negative speed can leave t below
            // zero: -0.025 becomes kRunPeriod - 0.025.
            if (t < 0) t += kRunPeriod;
            ASSERT_TRUE(SamePose(a.Pose(), BodyClipPose(AnimClip::Run, t))) << "frame " << i;
        }
    }
}

TEST(Animator, PlaybackSpeedScalesClipTime) {
    Animator slow, fast;
    slow.armPoses = kArmPoses;
    fast.armPoses = kArmPoses;
    fast.speed = 2;
    for (Animator* a : {&slow, &fast}) a->SetBool("IsRunning", true);
    // Both reach the same clip time, 10 x 0.02 s x 1 = 0.2 s and 10 x 0.01 s x 2 = 0.2 s. The sums
    // may round differently, hence the tolerance.
    for (int i = 0; i < 10; ++i) slow.Advance(0.02f);
    for (int i = 0; i < 10; ++i) fast.Advance(0.01f);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(slow.Pose().legPitch[i], fast.Pose().legPitch[i], 1e-4f);
    // Without this the comparison would also pass for two animators that never left a neutral
    // pose.
    EXPECT_GT(std::abs(slow.Pose().legPitch[0]), 10) << "the legs have moved";
}

// From one settled clip to another, in small steps: a channel moves one way only, at any
// playback speed.
TEST(Animator, BlendMovesMonotonicallyFromOldToNew) {
    struct Case {
        const char* from;  // nullptr: idle
        const char* to;
        float speed;
        // A pointer to member can name a whole float member but not one element of armPitch, so
        // nullptr stands for armPitch[1].
        float StickmanPose::*channel;  // nullptr: the right arm's pitch
        float sign;                    // +1 rising, -1 falling
    };
    const Case cases[] = {
        {nullptr, "Ak", 2, nullptr, -1},
        {nullptr, "Pistol", 1, nullptr, -1},
        {"Rocket", "Pistol", 2, nullptr, +1},
        {nullptr, "Dead", 0.8f, &StickmanPose::bodyPitch, +1},
        {"Ak", "Dead", 0.8f, &StickmanPose::bodyPitch, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "idle") + " -> " + c.to);
        Animator a;
        a.armPoses = kArmPoses;
        a.speed = c.speed;
        if (c.from) a.SetBool(c.from, true);
        // The old clip must be at rest first, or the leftovers of an earlier blend could move the
        // channel the wrong way.
        Settle(a);
        auto read = [&](const StickmanPose& p) { return c.channel ? p.*c.channel : p.armPitch[1]; };
        float start = read(a.Pose());
        // The old parameter has to go: Rocket comes after Pistol in kArmPoses and would keep its
        // clip selected.
        if (c.from) a.SetBool(c.from, false);
        a.SetBool(c.to, true);

        // Through the blend and on until the new clip (the fall, too) has come to rest.
        float previous = start;
        // 240 steps of 0.005 s make 1.2 s.
        const int steps = 240;
        for (int i = 1; i <= steps; ++i) {
            a.Advance(0.005f);
            float now = read(a.Pose());
            // Multiplying by the sign lets one check serve both directions. Zero is allowed,
            // because the channel stands still once the new clip has settled.
            EXPECT_GE((now - previous) * c.sign, 0) << "turned back at step " << i;
            previous = now;
        }
        // A channel that never moved would pass the loop above, so the whole way must come to more
        // than 5 degrees.
        EXPECT_GT((previous - start) * c.sign, 5) << "moved to the new clip";
    }
}

TEST(Animator, BlendArrivesExactlyAtTheNewPose) {
    Animator a;
    a.armPoses = kArmPoses;
    a.speed = 2;
    Settle(a);
    float start = a.Pose().armPitch[1];
    a.SetBool("Ak", true);
    Animator direct;
    direct.armPoses = kArmPoses;
    direct.SetBool("Ak", true);
    // A first Advance takes the selected clip without blending, even with a step of zero, so this
    // animator shows the finished aim at once and serves as the target.
    direct.Advance(0);
    // Seven steps make 0.07 s, part way through the blend; the eight that follow bring it to 0.15
    // s, by when the blend must be over.
    for (int i = 0; i < 7; ++i) a.Advance(0.01f);
    float halfway = a.Pose().armPitch[1];
    EXPECT_LT(halfway, start - 20) << "on its way";
    EXPECT_GT(halfway, direct.Pose().armPitch[1] + 20) << "not there yet";
    for (int i = 0; i < 8; ++i) a.Advance(0.01f);
    StickmanPose aimed = a.Pose();
    EXPECT_FLOAT_EQ(aimed.armPitch[0], direct.Pose().armPitch[0]);
    EXPECT_FLOAT_EQ(aimed.armPitch[1], direct.Pose().armPitch[1]);
}

// The pose is worked out only when asked for: an animator read at every frame and one read
// now and then show the same bits whenever both are read, through blends that begin while
// others are under way.
TEST(Animator, APoseReadSeldomIsThePoseReadEveryFrame) {
    Animator often, seldom;
    often.armPoses = kArmPoses;
    seldom.armPoses = kArmPoses;
    for (Animator* a : {&often, &seldom}) {
        a->speed = 2;
        // These animators belong to no scene object, so the test calls Created() itself before the
        // first frame.
        a->Created();
    }
    struct Change {
        int frame;
        const char* name;
        bool value;
    };
    // Changes fall only a few frames apart, so new blends start from poses that are themselves
    // half blended. Dead is set for a single frame, 13, and taken back at 14, which interrupts the
    // fall as soon as it begins.
    const Change script[] = {{0, "IsRunning", true}, {3, "Pistol", true},     {5, "Pistol", false},
                             {5, "Ak", true},        {9, "IsRunning", false}, {12, "Rocket", true},
                             {13, "Dead", true},     {14, "Dead", false},     {30, "Ak", false}};
    for (int frame = 0; frame < 60; ++frame) {
        for (const Change& c : script)
            if (c.frame == frame)
                for (Animator* a : {&often, &seldom}) a->SetBool(c.name, c.value);
        for (Animator* a : {&often, &seldom}) a->Advance(1.0f / 60);
        StickmanPose shown = often.Pose();
        // Reads the second animator at frames 6, 13, 20 and so on up to 55. In between it must
        // remember enough of the blends it passed through to arrive at the same bits.
        if (frame % 7 == 6) {
            ASSERT_TRUE(SamePose(seldom.Pose(), shown)) << "frame " << frame;
        }
    }
}

TEST(Animator, TimeScaleZeroFreezesThePose) {
    Engine e;
    Ref<Object> man = e.scene().Create("man");
    man->Add<Animator>();
    Ref<Animator> a = man->Get<Animator>();
    a->speed = 2;
    a->SetBool("IsRunning", true);
    for (int i = 0; i < 20; ++i) e.Frame(1.0 / 60);

    e.clock.SetTimeScale(0);
    // One frame runs with time stopped before the reference pose is taken, so the comparison
    // covers only frames that began frozen.
    e.Frame(1.0 / 60);
    StickmanPose frozen = a->Pose();
    for (int i = 0; i < 30; ++i) e.Frame(1.0 / 60);
    EXPECT_TRUE(SamePose(a->Pose(), frozen));
    a->SetBool("Dead", true);
    for (int i = 0; i < 30; ++i) e.Frame(1.0 / 60);
    EXPECT_TRUE(SamePose(a->Pose(), frozen)) << "a new clip waits for game time too";

    e.clock.SetTimeScale(1);
    // The Dead parameter was stored while time stood still. One second of running time is enough
    // for the blend and the fall to end at 90 degrees.
    for (int i = 0; i < 60; ++i) e.Frame(1.0 / 60);
    EXPECT_NEAR(a->Pose().bodyPitch, 90, 1e-4f);
}

TEST(Animator, CloneCarriesParametersAndScenePoseIsReadyAtCreation) {
    Engine e;
    Ref<Object> tmpl = e.scene().CreateTemplate("man");
    // The parameter is set on the template only, so the clone can have it only by copying.
    tmpl->Add<Animator>().SetBool("IsRunning", true);
    Ref<Object> man = e.scene().Clone(tmpl, Vec3(0), Identity());
    Ref<Animator> a = man->Get<Animator>();
    EXPECT_TRUE(a->GetBool("IsRunning"));
    EXPECT_EQ(a->BodyClip(), AnimClip::Run);
    // No frame has run since the clone was made, yet its pose is already Run at clip time 0, so a
    // new object can be drawn before its first update.
    EXPECT_TRUE(SamePose(a->Pose(), BodyClipPose(AnimClip::Run, 0)));
}

TEST(Animator, SceneDataGivesStartingParameters) {
    Engine e;
    std::string path = ::testing::TempDir() + "/animator_scene.json";
    // Parameters sit beside the ordinary fields: IsRunning is given as a key of its own, just like
    // speed and blendTime.
    std::ofstream(path) << R"({"objects": [{"name": "Leader", "behaviours": [
        {"class": "Animator", "speed": 2, "IsRunning": true, "blendTime": 0.1}]}]})";
    // An empty string means success; otherwise the assertion prints the message it got and stops
    // the test before the lookup below.
    ASSERT_EQ(e.LoadSceneFile(path, "Test"), "");
    Ref<Animator> a = e.scene().Find("Leader")->Get<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->speed, 2);
    EXPECT_FLOAT_EQ(a->blendTime, 0.1f);
    EXPECT_TRUE(a->GetBool("IsRunning"));
    EXPECT_EQ(a->BodyClip(), AnimClip::Run);
}

}  // namespace
}  // namespace ca
