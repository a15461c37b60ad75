#pragma once
// The game's one random source: a seeded PCG32 of our own, so every compiler, standard
// library and the browser build draw exactly the same numbers from the same seed.
#include <cstdint>

namespace ca {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { Seed(seed, 0xda3e39cb94b95bdbULL); }
    // PCG32's own seeding: a start state and a stream.
    void Seed(uint64_t initState, uint64_t stream);

    uint32_t NextU32();
    // An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // A real in [min, max], both ends included.
    float Range(float min, float max);
    // A real in [0, 1].
    float Value();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace ca
