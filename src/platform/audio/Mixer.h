#pragma once
// Mixes the playing sounds and the music into stereo samples. It holds a fixed number of
// voices: a sound kind starts at most once in its gap and holds at most its own number of
// voices, and when every voice is busy a new sound takes the one that matters least (the
// lowest priority, then the quietest and nearest its end) or is turned away. Music is one
// loop at a time, crossfading into the next. Match sounds hold still while the game's time
// does; menu sounds and music go on. Rendering into no buffer advances everything exactly
// as rendering does, so a run without output takes the same decisions.
#include <cstdint>
#include <vector>

#include "platform/audio/SoundBank.h"

namespace ca {

class Mixer {
public:
    static constexpr int kMaxVoices = 24;
    static constexpr float kFadeSeconds = 1.0f;

    explicit Mixer(const SoundBank& bank) : bank_(bank) { voices_.reserve(kMaxVoices); }

    // Starts sound `kind` at `gain` (distance and volume), panned -1 left .. 1 right.
    // False when the limits turn it away.
    bool Start(int kind, float gain, float pan);
    // Stops the playing sounds: every one, or only those of the match.
    void Stop(bool matchOnly);
    // Forgets every sound, loop and gap: the bank has been replaced.
    void Reset();
    // Crossfades to loop `loop` of the bank (-1: silence), from its start.
    void SetMusic(int loop);
    int Music() const { return music_[0].loop; }

    // Renders `frames` stereo frames, interleaved, into `out`; with no `out` it only moves on.
    void Render(float* out, int frames);

    bool matchPaused = false;  // the game's time stands still
    float soundGain = 1;       // master x sound volume, 0 when muted
    float musicGain = 1;       // master x music volume, 0 when muted

    int Voices() const { return int(voices_.size()); }
    int PeakVoices() const { return peakVoices_; }
    uint64_t FramesRendered() const { return clock_; }

private:
    struct Voice {
        int kind;
        int position;
        float left, right;
        float gain;
    };
    struct MusicSlot {
        int loop = -1;
        int position = 0;
        float level = 0;   // the fade's level now, 0..1
        float target = 0;  // where it fades to
    };
    // How much a voice still matters: its loudness times what is left of it.
    float Weight(const Voice& v) const;
    void Place(Voice& v, int kind, float gain, float pan);
    void RenderMusic(MusicSlot& m, float* out, int frames, float step);

    const SoundBank& bank_;
    std::vector<Voice> voices_;
    std::vector<uint64_t> lastStart_;  // per kind, in frames rendered; ~0 for never
    MusicSlot music_[2];               // the loop fading in (or playing), the one fading out
    uint64_t clock_ = 0;
    float limiter_ = 1;
    int peakVoices_ = 0;
};

}  // namespace ca
