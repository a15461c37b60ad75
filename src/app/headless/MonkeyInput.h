#pragma once
// A seeded random player for soaks: joystick swings, let-goes, taps anywhere on the screen
// and space presses, written as an input script so that a monkey match is recorded and
// replayed like any other. It draws from a generator of its own, so the game's random
// source sees the same numbers with or without it.
#include <cstdint>

#include "platform/data/Json.h"

namespace ca {

class MonkeyInput {
public:
    // The events of `frames` frames on a screen of the given size, from `seed`.
    static Json Script(uint64_t seed, uint64_t frames, int screenWidth, int screenHeight);
};

}  // namespace ca
