#pragma once
// Brief flashes where something was hit, drawn for a moment and then forgotten. They are
// no part of the scene or of the game's state: a hit member usually leaves the crowd in the
// same frame, so the flash outlives it, and recorded matches replay the same with or
// without them. Fixed room: the oldest flash gives way when it is full.
#include <array>
#include <cstddef>

#include "platform/math/Math.h"

namespace ca {

class HitFlashes {
public:
    static constexpr size_t kCapacity = 64;
    static constexpr float kSeconds = 0.3f;  // game seconds a flash lasts

    struct Flash {
        Vec3 at{0};
        double start = -1e9;  // game seconds
    };

    void Add(Vec3 at, double gameTime);
    // Every flash still lit at `gameTime`, with how far through it is (0..1).
    template <class F>
    void ForEachLit(double gameTime, F&& f) const {
        for (const Flash& x : flashes_) {
            double age = gameTime - x.start;
            if (age >= 0 && age < kSeconds) f(x, float(age / kSeconds));
        }
    }
    void Clear();

private:
    std::array<Flash, kCapacity> flashes_{};
    size_t next_ = 0;
};

}  // namespace ca
