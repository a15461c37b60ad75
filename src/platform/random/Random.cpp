/*
 * Turns a seed into a repeatable number stream. Both ranges and Value() draw from NextU32(), so
 * results depend on call order.
 */
#include "platform/random/Random.h"

namespace ca {

void Random::Seed(uint64_t initState, uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (stream << 1u) | 1u;
    NextU32();
    state_ += initState;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask makes the left shift 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;
    uint32_t r;
    // For a span of 10 the limit is 4294967289, so the six values above it are redrawn.
    do {
        r = NextU32();
    } while (r > limit);
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::Value() {
    // 24 bits map exactly onto float steps from 0 to 1 inclusive.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace ca
