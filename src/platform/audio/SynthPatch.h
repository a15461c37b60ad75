#pragma once
// The parameters of one synthesised layer of a sound: an oscillator or noise, a pitch that
// may glide, an envelope, a low-pass filter that may sweep, a vibrato and an arpeggio. A
// sound is one or more layers; a few dozen bytes each, rendered once at start-up.
#include <cstdint>
#include <vector>

namespace ca {

enum class Wave : uint8_t { kSine, kSquare, kSaw, kTriangle, kNoise };

struct SynthPatch {
    Wave wave = Wave::kSine;
    float frequency = 440;   // Hz at the start; for noise, how often a new value is drawn
    float frequencyEnd = 0;  // Hz at the end, an exponential glide; 0: no glide
    float attack = 0.005f;   // seconds of rise
    float length = 0.2f;     // seconds from the start to silence
    float decay = 1;         // the fall's curve: (1 - t / length) ^ decay after the attack
    float noise = 0;         // share of white noise mixed into the oscillator, 0..1
    float duty = 0.5f;       // of a square wave
    float cutoff = 0;        // Hz of the low-pass at the start; 0: open
    float cutoffEnd = 0;     // Hz at the end; 0: as at the start
    float resonance = 0;     // of the low-pass, 0..0.9
    float highpass = 0;      // Hz of a gentle high-pass; 0: none
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // semitones
    float volume = 1;
    float delay = 0;         // seconds before the layer starts, within its sound
    std::vector<int> steps;  // an arpeggio: semitones above the pitch, one per step
    float stepTime = 0.1f;   // seconds a step lasts; each step has the whole envelope
    uint32_t seed = 1;       // of the noise, so every build renders the same sound

    // Seconds from the sound's start to this layer's end.
    float End() const { return delay + length; }
};

}  // namespace ca
