/*
 * Keeps a list of playing voices and two music slots, and sums them into one stereo buffer. Start
 * decides whether a sound gets a voice, comparing its gain with the Weight of those playing;
 * Render then moves each voice on, drops the finished ones, adds the music and limits the peaks.
 * Gaps are timed by clock_, which counts rendered frames, so time passes here only through Render.
 * Voices and slots refer to the bank by index, so Reset must follow a change of bank before the
 * next Render.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace ca {

// A voice of gain 0.8 that is halfway through weighs 0.4. A new sound has all of itself left, so
// its weight is simply its gain.
float Mixer::Weight(const Voice& v) const {
    const int frames = bank_.Sounds()[size_t(v.kind)].frames;
    return v.gain * (1.0f - float(v.position) / float(std::max(1, frames)));
}

void Mixer::Place(Voice& v, int kind, float gain, float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    const float angle = (pan + 1) * 0.25f * 3.14159265f;  // equal power
    // The factor of root 2 makes the centre neutral: pan 0 gives 0.707 * 1.414 = 1 on both sides,
    // pan 1 gives 0 left and 1.414 right. The plain gain is kept too, so that Weight doesn't
    // depend on the pan.
    v = Voice{kind, 0, gain * std::cos(angle) * 1.41421356f, gain * std::sin(angle) * 1.41421356f,
              gain};
}

bool Mixer::Start(int kind, float gain, float pan) {
    const auto& sounds = bank_.Sounds();
    if (kind < 0 || size_t(kind) >= sounds.size() || gain <= 0) return false;
    const SoundKind& s = sounds[size_t(kind)];
    // Reset empties this list, so it grows again here to fit the bank, with new entries marked as
    // never started.
    if (lastStart_.size() < sounds.size()) lastStart_.resize(sounds.size(), ~uint64_t(0));
    uint64_t& last = lastStart_[size_t(kind)];
    const auto gap = uint64_t(s.gap * SoundBank::kSampleRate);
    // The clock stands still between renders, so a second start before the next Render is 0 frames
    // after the first and is refused if the kind has a gap. A gap of 0.5 s is 22050 frames.
    if (last != ~uint64_t(0) && clock_ - last < gap) return false;

    // The kind's own limit: the new sound takes the voice of its kind that matters least,
    // if it matters more.
    Voice* victim = nullptr;
    int sameKind = 0;
    for (Voice& v : voices_) {
        if (v.kind != kind) continue;
        ++sameKind;
        if (!victim || Weight(v) < Weight(*victim)) victim = &v;
    }
    if (sameKind >= s.maxVoices) {
        // A tie keeps the voice already playing: one weighing 0.4 gives way to a gain of 0.5 but
        // not to 0.4.
        if (Weight(*victim) >= gain) return false;
    } else if (int(voices_.size()) < kMaxVoices) {
        voices_.push_back({});
        victim = &voices_.back();
    } else {
        // Every voice is busy: the lowest priority goes first, then the least weight.
        victim = nullptr;
        for (Voice& v : voices_) {
            if (!victim) {
                victim = &v;
                continue;
            }
            int pv = sounds[size_t(v.kind)].priority, pw = sounds[size_t(victim->kind)].priority;
            if (pv < pw || (pv == pw && Weight(v) < Weight(*victim))) victim = &v;
        }
        int pv = sounds[size_t(victim->kind)].priority;
        // A voice of higher priority is not displaced however quiet it is; one of lower priority
        // gives way whatever its weight.
        if (pv > s.priority || (pv == s.priority && Weight(*victim) >= gain)) return false;
    }
    Place(*victim, kind, gain, pan);
    // Set only once a voice is taken, so a refused sound doesn't begin a new gap.
    last = clock_;
    peakVoices_ = std::max(peakVoices_, int(voices_.size()));
    return true;
}

void Mixer::Stop(bool matchOnly) {
    const auto& sounds = bank_.Sounds();
    std::erase_if(voices_,
                  [&](const Voice& v) { return !matchOnly || !sounds[size_t(v.kind)].menu; });
}

void Mixer::Reset() {
    voices_.clear();
    lastStart_.clear();
    music_[0] = music_[1] = MusicSlot{};
}

void Mixer::SetMusic(int loop) {
    if (loop < 0 || size_t(loop) >= bank_.Music().size()) loop = -1;
    // Makes repeated calls harmless: SceneMusic asks for its loop every frame, and without this
    // the loop would restart each time.
    if (loop == music_[0].loop) return;
    // The loop playing fades out from where its fade stands; the new one fades in.
    music_[1] = music_[0];
    music_[1].target = 0;
    // For silence the slot holds loop -1, which RenderMusic skips, while the old loop fades out in
    // the other slot.
    music_[0] = MusicSlot{loop, 0, 0, 1};
}

void Mixer::RenderMusic(MusicSlot& m, float* out, int frames, float step) {
    if (m.loop < 0) return;
    const MusicLoop& loop = bank_.Music()[size_t(m.loop)];
    // A loop without frames would make every run 0 long, and the loop below would not end.
    if (loop.frames <= 0) return;
    const bool rendered = out && !loop.samples.empty();
    for (int i = 0; i < frames;) {
        // Up to the loop's end, or the fade's: a run at one steady level is a plain sum.
        int n = std::min(frames - i, loop.frames - m.position);
        const float* src = loop.samples.data() + 2 * size_t(m.position);
        if (m.level == m.target) {
            if (rendered) {
                const float g = m.level * musicGain;
                for (int k = 0; k < 2 * n; ++k) out[2 * i + k] += src[k] * g;
            }
        } else {
            for (int k = 0; k < n; ++k) {
                // The clamp lands the level exactly on its target, which the equality test above
                // relies on. The level moves without a buffer too, so fades keep the same timing.
                m.level = m.level < m.target ? std::min(m.target, m.level + step)
                                             : std::max(m.target, m.level - step);
                if (rendered) {
                    const float g = m.level * musicGain;
                    out[2 * (i + k)] += src[2 * k] * g;
                    out[2 * (i + k) + 1] += src[2 * k + 1] * g;
                }
            }
        }
        i += n;
        m.position += n;
        if (m.position >= loop.frames) m.position = 0;
    }
    // A slot that has faded out is freed, so later renders skip it.
    if (m.level <= 0 && m.target <= 0) m.loop = -1;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    // Voices and music add to the buffer, so it must start at zero.
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    const auto& sounds = bank_.Sounds();
    for (Voice& v : voices_) {
        const SoundKind& s = sounds[size_t(v.kind)];
        // A held voice keeps its position and goes on from there, but still takes up a place among
        // the voices.
        if (matchPaused && !s.menu) continue;
        const int n = std::min(frames, s.frames - v.position);
        if (out && !s.samples.empty()) {
            const float* src = s.samples.data() + v.position;
            // The sound gain is applied here and not stored in the voice, so a change of volume
            // reaches sounds already playing.
            const float l = v.left * soundGain, r = v.right * soundGain;
            for (int i = 0; i < n; ++i) {
                out[2 * i] += src[i] * l;
                out[2 * i + 1] += src[i] * r;
            }
        }
        v.position += n;
    }
    std::erase_if(voices_,
                  [&](const Voice& v) { return v.position >= sounds[size_t(v.kind)].frames; });

    const float step = 1.0f / (kFadeSeconds * SoundBank::kSampleRate);
    RenderMusic(music_[0], out, frames, step);
    RenderMusic(music_[1], out, frames, step);
    clock_ += uint64_t(frames);
    if (!out) return;

    // A peak limiter: loud moments are turned down at once and come back within a tenth
    // of a second, so many sounds together never clip.
    constexpr float kCeiling = 0.95f, kRelease = 1.0f / 4410.0f;
    float blockPeak = 0;
    for (int i = 0; i < 2 * frames; ++i) blockPeak = std::max(blockPeak, std::fabs(out[i]));
    // The shortcut needs the limiter back at 1; otherwise a quiet block must still go through the
    // loop to finish the recovery.
    if (limiter_ >= 1 && blockPeak <= kCeiling) return;  // the usual case: nothing to do
    for (int i = 0; i < frames; ++i) {
        float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        limiter_ = std::min(1.0f, limiter_ + kRelease);
        // A peak of 1.9 sets the limiter to 0.95 / 1.9 = 0.5. Both channels get the same factor,
        // which keeps the balance between left and right.
        if (peak * limiter_ > kCeiling) limiter_ = kCeiling / peak;
        out[2 * i] *= limiter_;
        out[2 * i + 1] *= limiter_;
    }
}

}  // namespace ca
