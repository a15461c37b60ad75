#pragma once
// Every sound and music loop the game can play, by name, as synthesiser parameters read
// from data (sounds.json); the samples are rendered from them when an output first needs
// them, so a run without sound output renders nothing.
//
// {"volumes": {"master": 1, "sound": 1, "music": 0.5},
//  "button": "tap",                                  (the sound of every UI button)
//  "sounds": {"NAME": {"layers": [PATCH...], "priority": 1, "voices": 3, "gap": 0.03,
//                      "volume": 1, "menu": false}},
//  "music": {"NAME": {"bpm": 120, "steps": 64, "volume": 1,
//                     "tracks": [{"patch": PATCH, "pan": 0, "notes": "C3 . E3 . x ..."}]}}}
// A PATCH names SynthPatch's fields ("wave": "sine" | "square" | "saw" | "triangle" |
// "noise"). A track's notes are one token a sixteenth: "." rests, "x" plays the patch at
// its own pitch, a name ("C3", "F#2", "Bb4") plays it at that note.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SynthPatch.h"
#include "platform/data/Json.h"

namespace ca {

struct SoundKind {
    std::string name;
    std::vector<SynthPatch> layers;
    int priority = 1;   // a voice is never taken for a sound of lower priority
    int maxVoices = 3;  // of this kind at once
    float gap = 0.03f;  // seconds between two starts of this kind
    float volume = 1;
    bool menu = false;           // a menu sound plays on while the game's time stands still
    int frames = 0;              // its length in samples
    std::vector<float> samples;  // mono; empty until rendered
};

struct MusicLoop {
    struct Track {
        SynthPatch patch;
        float pan = 0;             // -1 left .. 1 right
        std::vector<float> pitch;  // per step: 0 rests, else the factor on the patch's pitch
    };
    std::string name;
    float bpm = 120;
    int steps = 64;
    float volume = 1;
    std::vector<Track> tracks;
    int frames = 0;              // the loop's length in samples
    std::vector<float> samples;  // stereo, interleaved; empty until rendered
};

class SoundBank {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr float kMaxSoundSeconds = 4;
    static constexpr float kMaxLoopSeconds = 40;

    // Reads a bank, replacing the one held. Returns a message naming the file and the
    // JSON path on failure, when the bank held stays as it was.
    std::string Load(const std::string& path);
    std::string LoadText(const std::string& text, const std::string& file);

    // -1 for a name the bank does not hold.
    int Find(std::string_view name) const;
    int FindMusic(std::string_view name) const;
    // Renders every sound and loop not yet rendered.
    void Render();

    const std::vector<SoundKind>& Sounds() const { return sounds_; }
    const std::vector<MusicLoop>& Music() const { return music_; }
    int ButtonSound() const { return button_; }
    float masterVolume = 1, soundVolume = 1, musicVolume = 0.6f;

private:
    std::vector<SoundKind> sounds_;
    std::vector<MusicLoop> music_;
    int button_ = -1;
};

}  // namespace ca
