#pragma once
// Where the mixer's samples go: a sound device (the OpenAL backend), a WAV file, or
// nowhere. Stereo, SoundBank::kSampleRate frames a second, floats in -1..1 interleaved.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/SoundBank.h"

namespace ca {

// Turns seconds of real time into whole frames, carrying the fractions over, so that a run
// of 1/60 s frames takes exactly 735 frames each.
struct FramePace {
    double carry = 0;
    int Take(double seconds) {
        carry += seconds * SoundBank::kSampleRate;
        double whole = std::floor(carry);
        carry -= whole;
        return int(whole);
    }
};

// A sample in -1..1 as 16-bit PCM, rounded to the nearest, clamped at full scale.
inline int16_t ToPcm(float v) {
    v = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    return int16_t(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
}

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // How many frames the output takes now, `realDelta` seconds after the previous call.
    virtual int FramesWanted(double realDelta) = 0;
    virtual void Write(const float* stereo, int frames) = 0;
    // A hidden page or window: a device stops taking samples and goes quiet.
    virtual void SetPaused(bool) {}
    // A tap or a key press: a device that may start only after one (a browser's audio
    // context) starts now.
    virtual void Wake() {}
    // Finishes the output; false with a message when what was written is lost.
    virtual bool Close(std::string&) { return true; }
    // For logs and the debug state: "openal", "wav", ...
    virtual const char* Kind() const = 0;
    // A device's own state ("running", "suspended"), where it has one.
    virtual std::string State() const { return "running"; }
};

// Takes the frames of the real time that passed and keeps none of them: for measuring the
// mixer's cost.
class DiscardOutput final : public AudioOutput {
public:
    int FramesWanted(double realDelta) override { return pace_.Take(realDelta); }
    void Write(const float*, int) override {}
    const char* Kind() const override { return "discard"; }

private:
    FramePace pace_;
};

}  // namespace ca
