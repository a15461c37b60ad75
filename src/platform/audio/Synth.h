#pragma once
// Renders synthesised layers into sample buffers: the whole of the engine's sound comes
// from here, at start-up, so the game ships no sample files.
#include <vector>

#include "platform/audio/SynthPatch.h"

namespace ca {

class Synth {
public:
    // Adds `patch` played at `pitch` times its own frequencies into `out` (mono), from
    // sample `at` on; what falls past the end wraps to the start when `wrap` (a loop) and
    // is cut otherwise.
    static void Render(const SynthPatch& patch, float pitch, int sampleRate,
                       std::vector<float>& out, int at, bool wrap);
    // The frequency of a note name such as "A4", "C#3" or "Bb2"; 0 when it is none.
    static float NoteFrequency(const char* name);
};

}  // namespace ca
