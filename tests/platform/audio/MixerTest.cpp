/*
 * Plays a small sound bank through the Mixer and checks which sounds get a voice, what a paused
 * match holds back and how loud the output gets. Time moves only when Render is called, at 44100
 * frames to the second, and a null buffer moves it without producing samples. Most tests therefore
 * alternate Start with Render and count the voices. The buffers hold two floats for each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

namespace ca {
namespace {

// A bank of three plain kinds: a long match sound with many voices, a short one with few,
// a menu sound of high priority.
class MixerTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so no test sees another's bank. Render has to come
    // after the load, since it makes the samples that the mixers play.
    void SetUp() override {
        ASSERT_EQ(bank.LoadText(R"({
          "sounds": {
            "shot": {"voices": 32, "gap": 0, "priority": 0,
                     "layers": [{"wave": "square", "length": 1, "decay": 0.1}]},
            "hit": {"voices": 2, "gap": 0.1, "priority": 1, "layers": [{"length": 0.5}]},
            "jingle": {"voices": 1, "gap": 0, "priority": 9, "menu": true,
                       "layers": [{"length": 0.5, "decay": 0.1}]}
          },
          "music": {"loop": {"bpm": 120, "steps": 8,
                             "tracks": [{"patch": {"length": 0.2}, "notes": "x x x x x x x x"}]}}
        })",
                                "test"),
                  "");
        bank.Render();
    }
    SoundBank bank;
    int shot() const { return bank.Find("shot"); }
    int hit() const { return bank.Find("hit"); }
    int jingle() const { return bank.Find("jingle"); }
};

TEST_F(MixerTest, ManySoundsAtOnceNeverTakeMoreThanTheVoiceLimit) {
    Mixer m(bank);
    int started = 0;
    // Gains climb from 0.1 to 0.499, so once the voices are full each new shot is louder than the
    // quietest one playing and can replace it.
    for (int i = 0; i < 400; ++i) started += m.Start(shot(), 0.1f + 0.001f * float(i), 0);
    EXPECT_EQ(m.Voices(), Mixer::kMaxVoices);
    EXPECT_GT(started, Mixer::kMaxVoices) << "louder (nearer) ones take the quieter ones' voices";
    // A sound of higher priority still gets a voice; one of lower priority and no louder
    // than the quietest is turned away.
    EXPECT_TRUE(m.Start(hit(), 0.05f, 0));
    // At 0.01 this is quieter than the shots still playing and has no higher priority, so nothing
    // gives way to it.
    EXPECT_FALSE(m.Start(shot(), 0.01f, 0));
    EXPECT_EQ(m.Voices(), Mixer::kMaxVoices);
    EXPECT_EQ(m.PeakVoices(), Mixer::kMaxVoices);
}

TEST_F(MixerTest, AKindKeepsToItsGapAndItsOwnVoices) {
    Mixer m(bank);
    EXPECT_TRUE(m.Start(hit(), 0.5f, 0));
    EXPECT_FALSE(m.Start(hit(), 1.0f, 0)) << "within the 0.1 s gap";
    // 4410 frames are 0.1 s, just the gap of this kind.
    m.Render(nullptr, 4410);
    EXPECT_TRUE(m.Start(hit(), 0.5f, 0));
    m.Render(nullptr, 4410);
    // The kind's two voices are in use, started at 0.0 and 0.1 s with gain 0.5 and lasting 0.5 s,
    // so 0.2 cannot push either out. Another 0.1 s later, 0.9 can.
    EXPECT_FALSE(m.Start(hit(), 0.2f, 0)) << "both voices of the kind matter more";
    m.Render(nullptr, 4410);
    EXPECT_TRUE(m.Start(hit(), 0.9f, 0)) << "a nearer one takes the oldest voice";
    EXPECT_EQ(m.Voices(), 2);
    m.Render(nullptr, 44100);
    EXPECT_EQ(m.Voices(), 0) << "finished sounds give their voices back";
}

TEST_F(MixerTest, FrozenTimeHoldsMatchSoundsButNotMenuSoundsOrMusic) {
    Mixer m(bank);
    m.SetMusic(bank.FindMusic("loop"));
    m.musicGain = 0;  // heard alone below
    m.Start(shot(), 1, 0);
    m.matchPaused = true;
    std::vector<float> out(2 * 1024);
    m.Render(out.data(), 1024);
    // The shot was started but no time passed before the pause, so it would be at its loudest now
    // if it were heard.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "the shot holds still";
    m.Start(jingle(), 1, 0);
    m.Render(out.data(), 1024);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f) << "the jingle plays";
    // A full second outlasts the 0.5 s jingle, and would outlast the shot too if the pause did not
    // hold it.
    m.Render(nullptr, 44100);
    EXPECT_EQ(m.Voices(), 1) << "the shot waits for time to run again";
    m.matchPaused = false;
    m.Render(nullptr, 44100);
    EXPECT_EQ(m.Voices(), 0);
    m.musicGain = 1;
    m.Render(out.data(), 1024);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f) << "the music went on";
}

TEST_F(MixerTest, TheLoudestMomentStaysBelowFullScaleAndMusicCrossfades) {
    Mixer m(bank);
    // Gain 2 on as many voices as there are, placed in turn at the two extremes, would go far
    // beyond 1 if simply added up.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) m.Start(shot(), 2, i % 2 ? 1.0f : -1.0f);
    std::vector<float> out(2 * 4096);
    m.Render(out.data(), 4096);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.5f);
    // The ceiling is 0.95, with 0.001 of slack for rounding.
    EXPECT_LE(peak, 0.951f);

    Mixer music(bank);
    music.SetMusic(bank.FindMusic("loop"));
    EXPECT_EQ(music.Music(), 0);
    music.Render(out.data(), 441);  // 10 ms of a 1 s fade in: still quiet
    float early = 0;
    for (int i = 0; i < 2 * 441; ++i) early = std::max(early, std::fabs(out[size_t(i)]));
    music.Render(nullptr, 44100);
    music.Render(out.data(), 4096);
    float full = 0;
    for (float v : out) full = std::max(full, std::fabs(v));
    // After 10 ms of a one second fade the gain is about 0.01, so 5 percent of the full peak
    // leaves room for the notes to differ.
    EXPECT_LT(early, 0.05f * full + 1e-6f);
    music.SetMusic(-1);
    // The extra 4410 frames carry the mixer 0.1 s past the end of the fade out.
    music.Render(nullptr, 44100 + 4410);
    music.Render(out.data(), 4096);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "faded out";
}

TEST_F(MixerTest, RenderingIntoNothingTakesTheSameDecisions) {
    Mixer dry(bank), wet(bank);
    std::vector<float> out(2 * 735);
    for (int frame = 0; frame < 120; ++frame) {
        for (int k = 0; k < 5; ++k) {
            // Steps through the indices 0 to 2, the bank's three kinds, with gains from 0.2 to
            // 0.9, so starts are both granted and refused along the way.
            const int kind = (frame + k) % 3;
            const float gain = 0.2f + 0.1f * float((frame * 7 + k) % 8);
            EXPECT_EQ(dry.Start(kind, gain, 0), wet.Start(kind, gain, 0));
        }
        // Frames 31 to 39 of each 40 are paused, so voices are also held and released while the
        // two mixers are compared.
        dry.matchPaused = wet.matchPaused = frame % 40 > 30;
        dry.Render(nullptr, 735);
        wet.Render(out.data(), 735);
        EXPECT_EQ(dry.Voices(), wet.Voices());
    }
}

}  // namespace
}  // namespace ca
