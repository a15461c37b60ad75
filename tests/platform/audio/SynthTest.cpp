/*
 * Renders synth patches into plain float buffers and checks the samples by peak level, by sign
 * changes or by comparing whole buffers. No engine or audio device takes part: a patch, a rate, a
 * start sample and a wrap flag go into Render, and the result is read straight from the vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Synth.h"

namespace ca {
namespace {

constexpr int kRate = 44100;

// The default end is the largest size_t, which min cuts to the buffer's size. An empty range gives
// 0.
float Peak(const std::vector<float>& v, size_t from = 0, size_t to = ~size_t(0)) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(Synth, NotesNameTheirFrequencies) {
    struct Case {
        const char* name;
        float hz;
    };
    // Sharps and flats of one key agree, and a name that is malformed or out of range gives 0: G8
    // is accepted, A9 is not.
    const Case cases[] = {{"A4", 440},       {"A3", 220},     {"C4", 261.626f}, {"C#4", 277.183f},
                          {"Db4", 277.183f}, {"B0", 30.868f}, {"G8", 6271.93f}, {"x", 0},
                          {"H4", 0},         {"A", 0},        {"A44", 0},       {"A9", 0}};
    for (const Case& c : cases) EXPECT_NEAR(Synth::NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(Synth, ALayerSoundsForItsLengthAndIsSilentAfter) {
    SynthPatch p;
    p.frequency = 1000;
    p.length = 0.1f;
    p.attack = 0.001f;
    p.volume = 0.5f;
    std::vector<float> out(size_t(kRate / 5), 0.0f);  // 0.2 s
    Synth::Render(p, 1, kRate, out, 0, false);
    EXPECT_GT(Peak(out, 0, kRate / 20), 0.4f);
    EXPECT_LE(Peak(out), 0.5f);
    // A length of 0.1 s is 4410 samples at this rate. The check starts at 4411, one sample later,
    // and wants exact zeros.
    EXPECT_EQ(Peak(out, kRate / 10 + 1), 0.0f);
}

TEST(Synth, ALoopsNotesWrapRoundItsEndAndAGlideEndsAtItsPitch) {
    SynthPatch p;
    p.length = 0.05f;
    p.attack = 0.001f;
    p.decay = 0.05f;  // nearly flat, so the tail is loud
    std::vector<float> loop(size_t(kRate / 10), 0.0f);
    // The note is 2205 samples long and starts 100 before the end of a 4410-sample loop, so 2105
    // of them must wrap round to the front.
    Synth::Render(p, 1, kRate, loop, int(loop.size()) - 100, true);
    EXPECT_GT(Peak(loop, 0, 1000), 0.5f) << "the tail lands at the loop's start";

    // A square gliding from 100 Hz to 1000 Hz: its last period is about a tenth of its first.
    p.wave = Wave::kSquare;
    p.frequency = 100;
    p.frequencyEnd = 1000;
    p.length = 0.5f;
    std::vector<float> out(size_t(kRate / 2), 0.0f);
    Synth::Render(p, 1, kRate, out, 0, false);
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (out[i - 1] < 0) != (out[i] < 0);
        return n;
    };
    const size_t tenth = out.size() / 10;
    // A tenth is 0.05 s: about 10 sign changes near 100 Hz against about 100 near 1000 Hz, so a
    // factor of 5 leaves ample room.
    EXPECT_GT(crossings(out.size() - tenth, out.size() - 10), 5 * crossings(0, tenth));
}

TEST(Synth, NoiseIsTheSameEveryTimeForItsSeed) {
    SynthPatch p;
    p.wave = Wave::kNoise;
    p.frequency = 44100;
    p.seed = 7;
    std::vector<float> a(4000, 0.0f), b(4000, 0.0f), c(4000, 0.0f);
    Synth::Render(p, 1, kRate, a, 0, false);
    Synth::Render(p, 1, kRate, b, 0, false);
    p.seed = 8;
    Synth::Render(p, 1, kRate, c, 0, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace ca
