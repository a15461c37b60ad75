/*
 * Adds one patch to a buffer sample by sample: pitch glide, arpeggio step and vibrato set the
 * frequency, the oscillator turns it into a wave, then noise, low-pass, high-pass and envelope
 * shape it in that order. The oscillator, noise and filter state is local to one Render call, so
 * calls share nothing but the buffer they add into, and the same arguments give the same layer.
 * NoteFrequency is separate: it turns a note name into hertz.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ca {

namespace {

constexpr float kPi = 3.14159265358979f;

// The noise of one layer: a small generator of its own, so sounds never draw from the
// game's random source and render the same everywhere.
struct Noise {
    // Must not be zero: the shifts and xors would keep it zero for good, which is why Render turns
    // a zero seed into 1.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xffffff) / float(0x800000) - 1.0f;
    }
};

// A state-variable low-pass (trapezoidal form): stable at every cutoff and resonance, so a
// sweep can run anywhere in the audible range.
struct LowPass {
    float a1 = 1, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
    void Tune(float cutoff, float resonance, int sampleRate) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of it, 19845 Hz at 44100.
        float g = std::tan(kPi * std::min(cutoff, 0.45f * float(sampleRate)) / float(sampleRate));
        float k = 2.0f - 2.0f * resonance;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Run(float v0) {
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

// Rises in a straight line to 1, then falls to 0 at length. With attack 0.1, length 0.5 and decay
// 2, t = 0.3 gives a fall of 0.5 and a level of 0.25. A zero attack skips the rise, so nothing
// divides by it.
float Envelope(float t, float attack, float length, float decay) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return t / attack;
    float fall = 1.0f - (t - attack) / std::max(1e-4f, length - attack);
    return decay == 1 ? fall : std::pow(fall, decay);
}

}  // namespace

void Synth::Render(const SynthPatch& p, float pitch, int sampleRate, std::vector<float>& out,
                   int at, bool wrap) {
    const int size = int(out.size());
    if (size == 0) return;
    const float rate = float(sampleRate);
    const int start = at + int(std::lround(p.delay * rate));
    const int frames = int(std::lround(p.length * rate));
    const float f0 = p.frequency * pitch;
    const float f1 = (p.frequencyEnd > 0 ? p.frequencyEnd : p.frequency) * pitch;
    // The glide is even in pitch, not in hertz: from 440 to 880 the halfway point is about 622.
    const float glide = std::log(f1 / f0);
    const float c0 = p.cutoff;
    const float c1 = p.cutoffEnd > 0 ? p.cutoffEnd : p.cutoff;
    const float hpCoefficient = p.highpass > 0 ? std::exp(-2.0f * kPi * p.highpass / rate) : 0.0f;
    const int stepCount = int(p.steps.size());
    const float stepTime = std::max(0.005f, p.stepTime);

    Noise noise{p.seed ? p.seed : 1};
    LowPass filter;
    float phase = 0, held = noise.Next(), heldPhase = 0, hpIn = 0, hpOut = 0;
    for (int i = 0; i < frames; ++i) {
        int where = start + i;
        if (where >= size) {
            if (!wrap) break;
            where %= size;
        }
        const float t = float(i) / rate;
        const float u = frames > 1 ? float(i) / float(frames - 1) : 0;
        float frequency = f0 * std::exp(glide * u);
        float envelope;
        if (stepCount > 0) {
            int step = std::min(int(t / stepTime), stepCount - 1);
            float local = t - float(step) * stepTime;
            // The last step lasts until the patch ends: three steps of 0.1 s in a length of 0.5
            // give the third 0.3 s.
            float span = step == stepCount - 1 ? p.length - float(step) * stepTime : stepTime;
            frequency *= std::exp2(float(p.steps[size_t(step)]) / 12.0f);
            envelope = Envelope(local, std::min(p.attack, 0.5f * span), span, p.decay);
        } else {
            envelope = Envelope(t, p.attack, p.length, p.decay);
        }
        if (p.vibratoDepth > 0)
            frequency *= std::exp2(p.vibratoDepth / 12.0f * std::sin(2 * kPi * p.vibratoRate * t));

        float v;
        // Summing the phase, rather than computing it from t, keeps the wave unbroken while the
        // frequency moves.
        phase += frequency / rate;
        phase -= std::floor(phase);
        switch (p.wave) {
            case Wave::kSine:
                v = std::sin(2 * kPi * phase);
                break;
            case Wave::kSquare:
                v = phase < p.duty ? 0.8f : -0.8f;
                break;
            case Wave::kSaw:
                v = 2 * phase - 1;
                break;
            case Wave::kTriangle:
                v = 4 * std::fabs(phase - 0.5f) - 1;
                break;
            case Wave::kNoise:
            default:
                heldPhase += frequency / rate;
                if (heldPhase >= 1) {
                    heldPhase -= std::floor(heldPhase);
                    held = noise.Next();
                }
                v = held;
                break;
        }
        if (p.noise > 0) v = v * (1 - p.noise) + noise.Next() * p.noise;
        if (c0 > 0) {
            // A sweep moves in blocks of 32 samples, which saves the costly functions on the rest;
            // sample 0 starts a block, so the filter is tuned before its first run.
            if ((i & 31) == 0)
                filter.Tune(c0 * std::exp(std::log(c1 / c0) * u), p.resonance, sampleRate);
            v = filter.Run(v);
        }
        if (hpCoefficient > 0) {
            float o = hpCoefficient * (hpOut + v - hpIn);
            hpIn = v;
            hpOut = o;
            v = o;
        }
        out[size_t(where)] += v * envelope * p.volume;
    }
}

float Synth::NoteFrequency(const char* name) {
    static const int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (!name || !std::isalpha(static_cast<unsigned char>(name[0]))) return 0;
    char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kOffsets[letter - 'A'];
    const char* p = name + 1;
    if (*p == '#') {
        ++semitone;
        ++p;
    } else if (*p == 'b') {
        --semitone;
        ++p;
    }
    if (*p < '0' || *p > '8' || p[1] != 0) return 0;
    int octave = *p - '0';
    // A4 gives 5 * 12 + 9 = 69, the 440 Hz reference; Cb4 gives 59, the same as B3.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::exp2(float(midi - 69) / 12.0f);
}

}  // namespace ca
