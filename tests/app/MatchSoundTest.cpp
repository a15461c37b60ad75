// A whole arena match heard through the mixer: its sound is where its events are, it is
// silent while time stands still but for the menu sounds, and switched off it is silent
// and counts nothing. Then the same through the headless runner's --audio-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FullArena.h"
#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"

namespace ca {
namespace {

constexpr int kFramesPerFrame = 735;  // samples in a 1/60 s frame

// Keeps every sample the mixer gives it, as a WAV file would, at the frames' pace.
class CaptureOutput final : public AudioOutput {
public:
    std::vector<float>* samples;
    explicit CaptureOutput(std::vector<float>* s) : samples(s) {}
    int FramesWanted(double realDelta) override { return pace_.Take(realDelta); }
    void Write(const float* stereo, int frames) override {
        samples->insert(samples->end(), stereo, stereo + 2 * frames);
    }
    const char* Kind() const override { return "capture"; }

private:
    FramePace pace_;
};

// The loudness of the stereo samples from second `from` for `seconds`.
double Rms(const std::vector<float>& s, double from, double seconds) {
    size_t a = size_t(from * 44100) * 2,
           b = std::min(s.size(), size_t((from + seconds) * 44100) * 2);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

const char* const kSeen[] = {"LeaderboardTutorial", "StartTut", "TutBarrell",
                             "TutNeutral",          "Tutorial", "TutorialNew"};

// An autopilot match of `seed` for `seconds`, its sound captured; notes the second of
// every blast and of the win and lose panels.
struct HeardMatch {
    std::vector<float> samples;
    std::vector<double> blasts;
    double winPanel = -1, losePanel = -1, frozeAt = -1;
    std::vector<uint64_t> counts;
    std::vector<std::string> names;
    uint64_t buzzes = 0;
    int lastBuzzMs = 0;

    HeardMatch(uint64_t seed, double seconds, bool muteSound, bool muteMusic) {
        Engine e;
        for (const char* seen : kSeen) e.settings().SetInt(seen, 1);
        e.settings().SetInt(Audio::kMuteSoundKey, muteSound);
        e.settings().SetInt(Audio::kMuteMusicKey, muteMusic);
        CommandLine cl;
        cl.headless = true;
        cl.seed = seed;
        cl.scene = "Arena";
        cl.dataDir = CA_DATA_DIR;
        EXPECT_EQ(SetUpGame(e, cl), "");
        e.audio.SetOutput(std::make_unique<CaptureOutput>(&samples));
        const int blast = e.audio.Find("blast");
        Autopilot pilot;
        Ref<GameManager> manager = e.scene().FindFirst<GameManager>();
        uint64_t blastsHeard = 0;
        for (int f = 0; f < int(seconds * 60); ++f) {
            pilot.Steer(e);
            e.Frame(1.0 / 60);
            const double now = double(f) / 60;  // where this frame's sound starts
            if (e.audio.Counts()[size_t(blast)] > blastsHeard) {
                blastsHeard = e.audio.Counts()[size_t(blast)];
                blasts.push_back(now);
            }
            if (frozeAt < 0 && e.clock.TimeScale() == 0) frozeAt = now;
            if (winPanel < 0 && manager->WinPanel()->Active()) winPanel = now;
            if (losePanel < 0 && manager->LosePanel()->Active()) losePanel = now;
        }
        counts = e.audio.Counts();
        buzzes = e.haptics.Requests();
        lastBuzzMs = e.haptics.LastMilliseconds();
        for (const SoundKind& k : e.audio.Bank().Sounds()) names.push_back(k.name);
    }
    uint64_t Count(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return counts[i];
        return 0;
    }
};

TEST(MatchSound, AWonMatchIsHeardAtItsBlastsAndItsWinThenGoesQuiet) {
    HeardMatch m(8, 24, false, true);  // music off: what is heard is the sounds
    ASSERT_EQ(m.samples.size(), size_t(24 * 60) * kFramesPerFrame * 2);
    ASSERT_FALSE(m.blasts.empty());
    ASSERT_GT(m.winPanel, 0);
    for (double b : m.blasts) EXPECT_GT(Rms(m.samples, b, 0.3), 0.02) << "a blast at " << b;
    EXPECT_GT(Rms(m.samples, m.winPanel, 0.8), 0.02) << "the win jingle";
    // The win panel freezes the match: once the jingle is over nothing sounds.
    EXPECT_EQ(m.frozeAt, m.winPanel);
    EXPECT_EQ(Rms(m.samples, m.winPanel + 1.5, 24 - m.winPanel - 1.5), 0.0);
    EXPECT_GE(m.Count("win"), 1u);
    EXPECT_GE(m.Count("recruit"), 1u);
    EXPECT_GE(m.Count("hit"), 1u);
    EXPECT_GE(m.buzzes, 1u);
    EXPECT_EQ(m.lastBuzzMs, Haptics::kLong) << "the win's long buzz comes last";
    double peak = 0;
    for (float v : m.samples) peak = std::max(peak, double(std::fabs(v)));
    EXPECT_LT(peak, 0.96) << "never clipped";
}

TEST(MatchSound, ALostMatchIsSilentWhileFrozenButForItsMenuSounds) {
    HeardMatch m(7, 24, false, true);
    ASSERT_GT(m.frozeAt, 0);
    ASSERT_GT(m.losePanel, m.frozeAt);
    // The death sound (a menu sound) plays on into the freeze; the match's own sounds
    // (shots, hits) hold still, so the rest of the wait for the panel is silent.
    EXPECT_EQ(Rms(m.samples, m.frozeAt + 0.8, m.losePanel - m.frozeAt - 0.8), 0.0);
    EXPECT_GT(Rms(m.samples, m.losePanel, 0.8), 0.02) << "the lose jingle";
    EXPECT_EQ(Rms(m.samples, m.losePanel + 1.6, 24 - m.losePanel - 1.6), 0.0);
    EXPECT_EQ(m.lastBuzzMs, Haptics::kLong) << "the death's long buzz comes last";
}

TEST(MatchSound, MusicPlaysUnderTheMatchAndTheMenuLoopWhileFrozen) {
    HeardMatch m(7, 24, true, false);  // sounds off: what is heard is the music
    EXPECT_GT(Rms(m.samples, 2, 5), 0.02);
    EXPECT_GT(Rms(m.samples, m.frozeAt + 1.5, 3), 0.02);
    for (uint64_t c : m.counts) EXPECT_EQ(c, 0u);
}

TEST(MatchSound, SwitchedOffInTheSettingsTheMatchIsSilentAndCountsNothing) {
    HeardMatch m(8, 24, true, true);
    EXPECT_EQ(Rms(m.samples, 0, 24), 0.0);
    for (uint64_t c : m.counts) EXPECT_EQ(c, 0u);
    EXPECT_GE(m.buzzes, 1u) << "vibration has a switch of its own";
}

// The benchmark's full arena: four crowds of 100 members with the longest-range weapon, all
// firing at once, hundreds of shots a second. The mixer holds no more than its voices, the
// shots no more than theirs, and the blasts and hits of the player still get through.
TEST(MatchSound, FourHundredMembersFiringKeepToTheVoiceLimit) {
    bench::FullArena a(1);
    Engine& e = a.e;
    std::vector<float> samples;
    e.audio.SetOutput(std::make_unique<CaptureOutput>(&samples));
    ASSERT_GE(a.Stickmen(), 400u) << "the arena is full";
    const auto& bank = e.audio.Bank();
    const int launcher = bank.Find("shot_launcher");
    const uint64_t shotsBefore = e.audio.Counts()[size_t(launcher)];
    int most = 0;
    for (int f = 0; f < 240; ++f) {
        e.Frame(1.0 / 60);
        most = std::max(most, e.audio.mixer().Voices());
        ASSERT_LE(e.audio.mixer().Voices(), Mixer::kMaxVoices);
    }
    const SoundKind& shot = bank.Sounds()[size_t(launcher)];
    const uint64_t shots = e.audio.Counts()[size_t(launcher)] - shotsBefore;
    EXPECT_GT(shots, 10u) << "the crowds fired";
    // No more shots start than the kind's gap allows in 4 seconds.
    EXPECT_LE(shots, uint64_t(4 / shot.gap) + 1);
    EXPECT_GE(most, 4) << "shots, hits and recruits at once";
    double peak = 0;
    for (float v : samples) peak = std::max(peak, double(std::fabs(v)));
    EXPECT_LT(peak, 0.96);
    EXPECT_GT(Rms(samples, 1, 3), 0.01);
}

// --audio-out through the runner: the WAV file and the summary's counts.
TEST(MatchSound, TheRunnerWritesTheWholeRunAsAWavAndCountsItsSounds) {
    const std::string dir = ::testing::TempDir();
    const std::string wav = dir + "/match_sound_runner.wav";
    for (bool mute : {false, true}) {
        const std::string settings = dir + "/match_sound_settings.txt";
        {
            std::ofstream s(settings, std::ios::trunc);
            for (const char* seen : kSeen) s << seen << "=1\n";
            if (mute) s << "MuteSound=1\nMuteMusic=1\n";
        }
        Engine e;
        CommandLine cl;
        cl.headless = true;
        cl.seed = 8;
        cl.scene = "Arena";
        cl.frames = 20 * 60;
        cl.autopilot = true;
        cl.dataDir = CA_DATA_DIR;
        cl.settingsFile = settings;
        cl.audioOutFile = wav;
        ASSERT_EQ(SetUpGame(e, cl), "");
        std::ostringstream out, err;
        ASSERT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
        Json summary;
        std::string error;
        ASSERT_TRUE(ParseJson(out.str(), summary, error)) << error;
        std::ifstream in(wav, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 44u + 4u * 20 * 60 * kFramesPerFrame);
        size_t loud = 0;
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            loud += bytes[i] != 0 || bytes[i + 1] != 0;
        uint64_t sounds = 0;
        for (auto& [name, n] : summary["sounds"].items()) sounds += n.get<uint64_t>();
        EXPECT_TRUE(summary["sounds"].contains("blast"));
        if (mute) {
            EXPECT_EQ(loud, 0u);
            EXPECT_EQ(sounds, 0u);
        } else {
            EXPECT_GT(loud, bytes.size() / 8);
            EXPECT_GT(summary["sounds"]["recruit"].get<uint64_t>(), 0u);
        }
    }
}

}  // namespace
}  // namespace ca
