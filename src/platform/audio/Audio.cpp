/*
 * Turns requests for a sound into mixer voices and, in Update, passes the mixer's samples on to
 * the output. Play works out gain and pan from the listener that the last Update placed; Play and
 * PlayUi both end in Start, which applies the mute setting, the mixer's limits and the counts.
 * Update sets the gains and moves the listener before it renders, so the new frames use current
 * values. Samples of the bank are synthesised here only while an output is held.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/SoundSource.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Settings.h"

namespace ca {

std::string Audio::LoadBank(const std::string& path) {
    std::string error = bank_.Load(path);
    // A failed load leaves the old bank whole, so the voices and counts that index it stay valid.
    if (!error.empty()) return error;
    mixer_.Reset();  // its voices and loops were the old bank's
    counts_.assign(bank_.Sounds().size(), 0);
    if (output_) bank_.Render();
    return {};
}

void Audio::ReadSettings() {
    if (!settings_) return;
    const bool muteSound = settings_->GetInt(kMuteSoundKey) != 0;
    // Only the change to muted stops the voices; while it stays set, Start lets no new ones in.
    if (muteSound && !muteSound_) mixer_.Stop(false);
    muteSound_ = muteSound;
    muteMusic_ = settings_->GetInt(kMuteMusicKey) != 0;
}

bool Audio::Start(int kind, float gain, float pan) {
    ReadSettings();
    if (muteSound_ || kind < 0 || size_t(kind) >= counts_.size()) return false;
    if (!mixer_.Start(kind, gain, pan)) return false;
    ++counts_[size_t(kind)];
    return true;
}

bool Audio::Play(int kind, Vec3 at, float volume) {
    Vec3 d = at - listener_;
    // Height is dropped, so distance and pan are measured along the ground.
    d.y = 0;
    const float distance = glm::length(d);
    // At volume 1 and 30 m this gives 1 / (1 + 24 / 12), a third; within kNear the max keeps the
    // divisor at 1.
    const float gain = volume / (1.0f + std::max(0.0f, distance - kNear) / kFalloff);
    // Both vectors have length 1 at most, so pan stays within -0.6..0.6; right at the listener
    // there is no direction to divide out.
    const float pan = distance > 1e-3f ? 0.6f * glm::dot(d / distance, listenerRight_) : 0.0f;
    return Start(kind, gain, pan);
}

bool Audio::PlayUi(int kind, float volume) {
    return Start(kind, volume, 0);
}

void Audio::WatchShown(Ref<SoundSource> source) {
    if (!source) return;
    // Storing the present state keeps an object that is already shown from sounding at the next
    // Update.
    watched_.push_back({source, source->GetObject().Active()});
}

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    if (output_) {
        std::string ignored;
        output_->Close(ignored);
    }
    output_ = std::move(output);
    if (output_) bank_.Render();
}

bool Audio::CloseOutput(std::string& error) {
    if (!output_) return true;
    bool ok = output_->Close(error);
    output_.reset();
    return ok;
}

void Audio::SetPaused(bool paused) {
    paused_ = paused;
    if (output_) output_->SetPaused(paused);
}

void Audio::SceneChanged() {
    mixer_.Stop(true);
    watched_.clear();
}

// The listener stands where the main camera looks at the ground, facing as it faces.
void Audio::Listen(const Scene& scene) {
    Ref<Camera> camera = Camera::Main(scene);
    if (!camera) return;
    const Transform& t = camera->GetTransform();
    Vec3 p = t.Position(), f = t.Forward();
    // Follows the view down to y = 0: from height 10 with f.y = -0.5 it goes 20 units along f. A
    // view that is nearly level or upward would meet the ground far off or not at all, so the
    // camera's own position serves.
    listener_ = f.y < -0.05f ? p + f * (-p.y / f.y) : p;
    Vec3 right = t.Right();
    right.y = 0;
    if (glm::length(right) > 1e-3f) listenerRight_ = glm::normalize(right);
}

void Audio::Update(const Scene& scene, double realDelta, double timeScale) {
    const auto begin = std::chrono::steady_clock::now();
    ReadSettings();
    mixer_.soundGain = muteSound_ ? 0 : bank_.masterVolume * bank_.soundVolume;
    mixer_.musicGain = muteMusic_ ? 0 : bank_.masterVolume * bank_.musicVolume;
    mixer_.matchPaused = timeScale <= 0;
    Listen(scene);
    for (size_t i = 0; i < watched_.size();) {
        Watched& w = watched_[i];
        SoundSource* s = w.source.Get();
        if (!s) {
            // The last entry fills the gap and i stays put, so the moved entry is looked at next.
            w = watched_.back();
            watched_.pop_back();
            continue;
        }
        const bool shown = s->GetObject().Active();
        if (shown && !w.shown) s->Play();
        w.shown = shown;
        ++i;
    }
    if (!paused_) {
        int frames = output_ ? output_->FramesWanted(realDelta) : dryPace_.Take(realDelta);
        // scratch_ holds kChunk stereo frames, so a long frame is rendered in several pieces.
        while (frames > 0) {
            const int n = std::min(frames, kChunk);
            if (output_) {
                mixer_.Render(scratch_.data(), n);
                output_->Write(scratch_.data(), n);
            } else {
                mixer_.Render(nullptr, n);
            }
            frames -= n;
        }
    }
    updateSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++updates_;
}

}  // namespace ca
