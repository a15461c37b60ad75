/*
 * Reads the sound bank from JSON, checks it, and later synthesises its samples. LoadText hands
 * each entry to a BankReader, which fills a sound or a loop and works out its length in frames,
 * and replaces the bank's contents only when the whole document has passed. Render is a separate
 * step that fills in the samples, so a run without output can time sounds and music from their
 * frame counts alone. Positions in the sounds and music lists are the indices the rest of the
 * audio code uses, with -1 for a name that isn't found.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/Synth.h"

namespace ca {

namespace {

// A number as messages show it ("0.5", "44100"); printf's, as the engine's streams of
// numbers would cost the page's download their whole formatting library.
std::string Num(double v) {
    // %g writes at most six significant digits, so even with a sign and an exponent the text fits
    // easily. It also hides float rounding: 0.05f prints as 0.05.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads one bank file; every error names the JSON path it was found at.
class BankReader {
public:
    // Empty until something fails; Loop relies on that to tell a missing patch from a faulty one.
    std::string error;

    // Both bounds are allowed values. `out` is written only on success, so a setting that is
    // absent or refused leaves the default in place.
    bool Number(const Json& j, const std::string& path, float lo, float hi, float& out) {
        float v;
        if (!ReadFloat(j, v) || v < lo || v > hi) {
            return Fail(path + ": expected a number from " + Num(lo) + " to " + Num(hi));
        }
        out = v;
        return true;
    }

    // Lays the given keys over the defaults of `p`. An unknown key is an error, so a misspelt
    // setting is reported instead of being passed over.
    bool Patch(const Json& j, const std::string& path, SynthPatch& p) {
        if (!j.is_object()) return Fail(path + ": expected an object of synthesiser settings");
        struct Range {
            const char* name;
            float SynthPatch::*field;
            float lo, hi;
        };
        // Each row ties a JSON key to a float member and its limits, so another plain number
        // setting needs just a new row here.
        static const Range kRanges[] = {
            {"frequency", &SynthPatch::frequency, 1, 44100},
            {"frequencyEnd", &SynthPatch::frequencyEnd, 0, 44100},
            {"attack", &SynthPatch::attack, 0, 2},
            {"length", &SynthPatch::length, 0.001f, SoundBank::kMaxSoundSeconds},
            {"decay", &SynthPatch::decay, 0.05f, 20},
            {"noise", &SynthPatch::noise, 0, 1},
            {"duty", &SynthPatch::duty, 0.05f, 0.95f},
            {"cutoff", &SynthPatch::cutoff, 0, 20000},
            {"cutoffEnd", &SynthPatch::cutoffEnd, 0, 20000},
            {"resonance", &SynthPatch::resonance, 0, 0.9f},
            {"highpass", &SynthPatch::highpass, 0, 10000},
            {"vibratoRate", &SynthPatch::vibratoRate, 0, 50},
            {"vibratoDepth", &SynthPatch::vibratoDepth, 0, 12},
            {"volume", &SynthPatch::volume, 0, 4},
            {"delay", &SynthPatch::delay, 0, SoundBank::kMaxSoundSeconds},
            {"stepTime", &SynthPatch::stepTime, 0.005f, 2},
        };
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = path + "." + key;
            const Range* range = nullptr;
            // After this loop `range` is still null for keys that aren't plain numbers, which the
            // branches below handle.
            for (const Range& r : kRanges)
                if (key == r.name) range = &r;
            if (range) {
                if (!Number(*it, at, range->lo, range->hi, p.*(range->field))) return false;
            } else if (key == "wave") {
                static const char* const kWaves[] = {"sine", "square", "saw", "triangle", "noise"};
                bool known = false;
                for (int w = 0; w < 5; ++w)
                    if (it->is_string() && it->get<std::string>() == kWaves[w]) {
                        // The position in kWaves is cast straight to Wave, so the names must stay
                        // in the order of that enum's values.
                        p.wave = Wave(w);
                        known = true;
                    }
                if (!known) return Fail(at + ": expected sine, square, saw, triangle or noise");
            } else if (key == "steps") {
                if (!it->is_array() || it->size() > 64)
                    return Fail(at + ": expected a list of at most 64 semitone steps");
                // The list in the file replaces any default steps and doesn't add to them.
                p.steps.clear();
                for (const Json& s : *it) {
                    // The type test comes first, so get<int> is reached only for whole numbers.
                    if (!s.is_number_integer() || s.get<int>() < -48 || s.get<int>() > 48)
                        return Fail(at + ": expected semitones from -48 to 48");
                    p.steps.push_back(s.get<int>());
                }
            } else if (key == "seed") {
                // The value is compared as 64 bits before it is narrowed; 4294967296 is refused
                // here, where a direct cast to 32 bits would turn it into 0.
                if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xffffffffu)
                    return Fail(at + ": expected a whole number from 0 to 4294967295");
                p.seed = uint32_t(it->get<uint64_t>());
            } else {
                return Fail(at + ": not a synthesiser setting");
            }
        }
        // Checked after the loop, since the end of a layer is known only when all its settings
        // have been read.
        if (p.End() > SoundBank::kMaxSoundSeconds) {
            return Fail(path + ": the layer ends after " + Num(SoundBank::kMaxSoundSeconds) + " s");
        }
        return true;
    }

    // Fills one sound from its object. Settings may come in any order, so the length is worked out
    // after the loop.
    bool Sound(const Json& j, const std::string& path, SoundKind& s) {
        if (!j.is_object()) return Fail(path + ": expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            float v = 0;
            if (it.key() == "layers") {
                if (!it->is_array() || it->empty() || it->size() > 8)
                    return Fail(at + ": expected a list of 1 to 8 layers");
                for (size_t i = 0; i < it->size(); ++i) {
                    SynthPatch p;
                    if (!Patch((*it)[i], at + "[" + std::to_string(i) + "]", p)) return false;
                    s.layers.push_back(std::move(p));
                }
            } else if (it.key() == "priority") {
                if (!Number(*it, at, 0, 10, v)) return false;
                // The fraction is cut off, so 2.7 becomes priority 2.
                s.priority = int(v);
            } else if (it.key() == "voices") {
                if (!Number(*it, at, 1, 32, v)) return false;
                s.maxVoices = int(v);
            } else if (it.key() == "gap") {
                if (!Number(*it, at, 0, 10, s.gap)) return false;
            } else if (it.key() == "volume") {
                if (!Number(*it, at, 0, 4, s.volume)) return false;
            } else if (it.key() == "menu") {
                if (!it->is_boolean()) return Fail(at + ": expected true or false");
                s.menu = it->get<bool>();
            } else {
                return Fail(at + ": not a sound setting");
            }
        }
        // Catches a sound with no "layers" key at all; an empty list was already refused above.
        if (s.layers.empty()) return Fail(path + ".layers: expected a list of 1 to 8 layers");
        float end = 0;
        for (const SynthPatch& p : s.layers) end = std::max(end, p.End());
        // The longest layer sets the length: layers ending at 0.2 s and 0.5 s give 22050 frames.
        // The mixer times voices by this count, so it is needed even if no samples are ever
        // rendered.
        s.frames = int(std::lround(end * SoundBank::kSampleRate));
        return true;
    }

    // Reads in two passes: the loop's own settings first, then its tracks, because the notes of
    // each track are checked against the final number of steps.
    bool Loop(const Json& j, const std::string& path, MusicLoop& m) {
        if (!j.is_object()) return Fail(path + ": expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            float v = 0;
            if (it.key() == "bpm") {
                if (!Number(*it, at, 30, 300, m.bpm)) return false;
            } else if (it.key() == "steps") {
                if (!Number(*it, at, 1, 512, v)) return false;
                m.steps = int(v);
            } else if (it.key() == "volume") {
                // "tracks" passes without an error here and is read below.
                if (!Number(*it, at, 0, 4, m.volume)) return false;
            } else if (it.key() != "tracks") {
                return Fail(at + ": not a music setting");
            }
        }
        // At 120 beats a minute a step takes 15 / 120 = 0.125 s, so 64 steps last 8 s, or 352800
        // frames.
        const double seconds = m.steps * 15.0 / m.bpm;  // a step is a sixteenth
        if (seconds > SoundBank::kMaxLoopSeconds) {
            return Fail(path + ": the loop lasts " + Num(seconds) + " s, more than " +
                        Num(SoundBank::kMaxLoopSeconds));
        }
        m.frames = int(std::lround(seconds * SoundBank::kSampleRate));
        const Json* tracks = j.contains("tracks") ? &j["tracks"] : nullptr;
        if (!tracks || !tracks->is_array() || tracks->empty() || tracks->size() > 16)
            return Fail(path + ".tracks: expected a list of 1 to 16 tracks");
        for (size_t i = 0; i < tracks->size(); ++i) {
            const Json& t = (*tracks)[i];
            const std::string at = path + ".tracks[" + std::to_string(i) + "]";
            if (!t.is_object()) return Fail(at + ": expected an object");
            MusicLoop::Track track;
            for (auto it = t.begin(); it != t.end(); ++it)
                if (it.key() != "patch" && it.key() != "pan" && it.key() != "notes")
                    return Fail(at + "." + it.key() + ": not a track setting");
            if (!t.contains("patch") || !Patch(t["patch"], at + ".patch", track.patch)) {
                // Patch has already left a more exact message if it ran and failed; this one is
                // for a track without a patch.
                if (error.empty()) Fail(at + ".patch: expected an object of synthesiser settings");
                return false;
            }
            if (t.contains("pan") && !Number(t["pan"], at + ".pan", -1, 1, track.pan)) return false;
            if (!t.contains("notes") || !t["notes"].is_string())
                return Fail(at + ".notes: expected a string of notes, one a sixteenth");
            const std::string notes = t["notes"].get<std::string>();
            // The patch's own frequency is the base for the track's notes, which are stored as
            // ratios to it.
            const float own = track.patch.frequency;
            // Splits the notes at spaces. Several spaces in a row count as one, so notes can be
            // lined up in groups.
            for (size_t pos = notes.find_first_not_of(' '); pos != std::string::npos;
                 pos = notes.find_first_not_of(' ', pos)) {
                // The last token has no space after it; find then returns npos, and the min brings
                // that down to the end of the string.
                const size_t end = std::min(notes.find(' ', pos), notes.size());
                const std::string token = notes.substr(pos, end - pos);
                pos = end;
                // "." becomes 0, a rest, and "x" becomes the patch's own frequency, a ratio of 1.
                // A note of 440 Hz on a patch of 220 Hz is stored as 2.
                float f = token == "."   ? 0
                          : token == "x" ? own
                                         : Synth::NoteFrequency(token.c_str());
                // A frequency of 0 from a token other than "." means that the name wasn't
                // understood.
                if (f == 0 && token != ".")
                    return Fail(at + ".notes: '" + token +
                                "' is no note (\".\", \"x\", \"C3\", \"F#2\")");
                track.pitch.push_back(f / own);
            }
            // RenderLoop reads one pitch for each step by index, so a shorter list would be read
            // past its end. With 16 steps, 15 notes are refused; rests must be written out as ".".
            if (int(track.pitch.size()) != m.steps)
                return Fail(at + ".notes: " + std::to_string(track.pitch.size()) +
                            " steps, the loop has " + std::to_string(m.steps));
            m.tracks.push_back(std::move(track));
        }
        return true;
    }

    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& m) {
        error = m;
        return false;
    }
};

// Renders the layers one after another into a single mono buffer; panning is left to the mixer.
// The sound's volume is worked into the samples here, so the mixer doesn't apply it again.
void RenderSound(SoundKind& s) {
    s.samples.assign(size_t(s.frames), 0.0f);
    for (const SynthPatch& p : s.layers)
        Synth::Render(p, 1, SoundBank::kSampleRate, s.samples, 0, false);
    for (float& v : s.samples) v *= s.volume;
}

void RenderLoop(MusicLoop& m) {
    std::vector<float> left(size_t(m.frames), 0.0f), right(size_t(m.frames), 0.0f), mono;
    // Kept as a fraction so that rounding doesn't add up over the loop. 16 steps at 130 beats a
    // minute take 81415 frames, 5088.4375 a step: step 2 starts at 10177 and step 3 at 15265.
    // Whole steps of 5088 would fall 7 frames short by the end.
    const double stepFrames = double(m.frames) / m.steps;
    for (const MusicLoop::Track& t : m.tracks) {
        // Cleared for each track, because a track is rendered alone in mono before its own pan
        // spreads it over both sides.
        mono.assign(size_t(m.frames), 0.0f);
        for (int i = 0; i < m.steps; ++i)
            if (t.pitch[size_t(i)] > 0)
                Synth::Render(t.patch, t.pitch[size_t(i)], SoundBank::kSampleRate, mono,
                              int(std::lround(i * stepFrames)), true);
        // An equal-power pan.
        const float angle = (t.pan + 1) * 0.25f * 3.14159265f;
        // A centred track keeps its level on both sides; one panned fully to a side gets 1.414
        // there and 0 on the other.
        const float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
        for (size_t k = 0; k < mono.size(); ++k) {
            left[k] += mono[k] * gl;
            right[k] += mono[k] * gr;
        }
    }
    // Two floats a frame, left then right, the layout in which RenderMusic reads them.
    m.samples.resize(size_t(m.frames) * 2);
    for (size_t k = 0; k < size_t(m.frames); ++k) {
        m.samples[2 * k] = left[k] * m.volume;
        m.samples[2 * k + 1] = right[k] * m.volume;
    }
}

}  // namespace

std::string SoundBank::Load(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return path + ": cannot be read";
    return LoadText(text, path);
}

// Parses into local lists and returns at the first error, with the file and the JSON path in front
// of the message. The members are untouched until the end, so a bank already loaded survives a bad
// file. An empty string means success.
std::string SoundBank::LoadText(const std::string& text, const std::string& file) {
    Json doc;
    std::string error;
    if (!ParseJson(text, doc, error)) return file + ": " + error;
    if (!doc.is_object()) return file + ": $: expected an object";
    BankReader r;
    std::vector<SoundKind> sounds;
    std::vector<MusicLoop> music;
    // In the order of kNames below: master, sound, music. A volume missing from the file keeps its
    // value here.
    float volumes[3] = {1, 1, 0.6f};
    std::string button;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string at = "$." + it.key();
        if (it.key() == "sounds" || it.key() == "music") {
            if (!it->is_object()) return file + ": " + at + ": expected an object of names";
            for (auto s = it->begin(); s != it->end(); ++s) {
                const std::string sat = at + "." + s.key();
                bool ok;
                if (it.key() == "sounds") {
                    SoundKind k;
                    k.name = s.key();
                    ok = r.Sound(*s, sat, k);
                    // Added before `ok` is checked; on failure the function returns and the local
                    // list goes with it.
                    sounds.push_back(std::move(k));
                } else {
                    MusicLoop m;
                    m.name = s.key();
                    ok = r.Loop(*s, sat, m);
                    music.push_back(std::move(m));
                }
                if (!ok) return file + ": " + r.error;
            }
        } else if (it.key() == "volumes") {
            if (!it->is_object()) return file + ": " + at + ": expected an object";
            static const char* const kNames[3] = {"master", "sound", "music"};
            for (auto v = it->begin(); v != it->end(); ++v) {
                int which = -1;
                for (int i = 0; i < 3; ++i)
                    if (v.key() == kNames[i]) which = i;
                if (which < 0)
                    return file + ": " + at + "." + v.key() + ": not master, sound or music";
                if (!r.Number(*v, at + "." + v.key(), 0, 4, volumes[which]))
                    return file + ": " + r.error;
            }
        } else if (it.key() == "button") {
            if (!it->is_string()) return file + ": " + at + ": expected a sound's name";
            button = it->get<std::string>();
        } else {
            return file + ": " + at + ": expected volumes, button, sounds or music";
        }
    }
    // The name is looked up after the loop because "button" may be read before "sounds".
    int buttonSound = -1;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].name == button) buttonSound = int(i);
    if (!button.empty() && buttonSound < 0)
        return file + ": $.button: no sound named '" + button + "'";
    // Nothing can be refused from here on, so lists, volumes and button change together. The new
    // entries have no samples yet; those come from Render.
    sounds_ = std::move(sounds);
    music_ = std::move(music);
    masterVolume = volumes[0];
    soundVolume = volumes[1];
    musicVolume = volumes[2];
    // Without a button in the file this is -1, which Audio::Start turns away, so buttons stay
    // silent.
    button_ = buttonSound;
    return {};
}

int SoundBank::Find(std::string_view name) const {
    for (size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return int(i);
    return -1;
}

int SoundBank::FindMusic(std::string_view name) const {
    for (size_t i = 0; i < music_.size(); ++i)
        if (music_[i].name == name) return int(i);
    return -1;
}

// Entries that already have samples are skipped, so calling this again, as Audio does whenever an
// output is set, costs little. It may change the sample buffers but leaves the frame counts alone.
void SoundBank::Render() {
    for (SoundKind& s : sounds_)
        if (s.samples.empty() && s.frames > 0) RenderSound(s);
    for (MusicLoop& m : music_)
        if (m.samples.empty() && m.frames > 0) RenderLoop(m);
}

}  // namespace ca
