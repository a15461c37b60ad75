#pragma once
// The engine's sound: the bank of synthesised sounds and music, the mixer, and the output
// it feeds (a device, a WAV file, or none). The game plays sounds by their bank index at a
// world position, or as interface sounds; SoundSource and SceneMusic play them from scene
// data. Once a frame (Engine::Frame) the mixer renders as many frames as the output takes,
// hears the world from the main camera, reads the stored mute switches and holds match
// sounds still while the game's time does. With no output it only moves on, taking the
// same decisions, so a headless run counts the same sounds with or without a WAV file.
//
// Stored settings read here: "MuteSound" and "MuteMusic" (missing: 0, sound on). A muted
// sound is not played at all and not counted.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace ca {

class Scene;

class Settings;
class SoundSource;

class Audio {
public:
    static constexpr const char* kMuteSoundKey = "MuteSound";
    static constexpr const char* kMuteMusicKey = "MuteMusic";
    // Distances from the point the camera looks at: full loudness within kNear metres,
    // then falling off, half as loud kNear + kFalloff metres away.
    static constexpr float kNear = 6, kFalloff = 12;

    Audio() : mixer_(bank_) { scratch_.resize(2 * kChunk); }

    // Reads the bank (dataDir/sounds.json); a message on failure.
    std::string LoadBank(const std::string& path);
    const SoundBank& Bank() const { return bank_; }
    int Find(std::string_view name) const { return bank_.Find(name); }
    int FindMusic(std::string_view name) const { return bank_.FindMusic(name); }

    // Plays sound `kind` from a world position, as loud as its distance from the listener
    // allows, times `volume`. Returns false when it is muted, unknown or turned away.
    bool Play(int kind, Vec3 at, float volume = 1);
    // Plays sound `kind` as the interface's: centred, at full loudness.
    bool PlayUi(int kind, float volume = 1);
    // The sound every UI button makes when pressed (the bank's "button").
    void PlayButton() { PlayUi(bank_.ButtonSound()); }
    // Crossfades to loop `loop` of the bank; -1 fades the music out.
    void SetMusic(int loop) { mixer_.SetMusic(loop); }
    int Music() const { return mixer_.Music(); }

    // Plays `source` whenever its object goes from hidden to shown (a panel, a notice).
    void WatchShown(Ref<SoundSource> source);

    // The output; replaces (and closes) the one held. Null: no output.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* Output() const { return output_.get(); }
    // Closes the output, e.g. finishes a WAV file. False with a message when it fails.
    bool CloseOutput(std::string& error);
    void SetPaused(bool paused);
    // A tap or key press (see AudioOutput::Wake).
    void Wake() {
        if (output_) output_->Wake();
    }

    // Once a frame: the scene whose main camera listens, the time that passed, the game's
    // time scale.
    void Update(const Scene& scene, double realDelta, double timeScale);
    // A scene load: the match's sounds stop and the watched sources are let go.
    void SceneChanged();
    void UseSettings(const Settings* settings) { settings_ = settings; }

    // Sounds started so far, per kind of the bank (muted ones are not).
    const std::vector<uint64_t>& Counts() const { return counts_; }
    const Mixer& mixer() const { return mixer_; }
    // Seconds spent in Update over `updates` calls: the mixer's cost.
    double UpdateSeconds() const { return updateSeconds_; }
    uint64_t Updates() const { return updates_; }

private:
    static constexpr int kChunk = 1024;
    bool Start(int kind, float gain, float pan);
    void ReadSettings();
    void Listen(const Scene& scene);

    SoundBank bank_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    const Settings* settings_ = nullptr;
    std::vector<float> scratch_;
    std::vector<uint64_t> counts_;
    struct Watched {
        Ref<SoundSource> source;
        bool shown;
    };
    std::vector<Watched> watched_;
    FramePace dryPace_;
    bool muteSound_ = false, muteMusic_ = false, paused_ = false;
    Vec3 listener_{0, 0, 0}, listenerRight_{1, 0, 0};
    double updateSeconds_ = 0;
    uint64_t updates_ = 0;
};

}  // namespace ca
