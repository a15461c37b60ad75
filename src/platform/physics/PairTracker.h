#pragma once
// Remembers which pairs touched in the previous step, so that a step can tell a pair that
// begins to touch from one that goes on touching. Keys are any 64-bit pair codes.
//
// Use: BeginStep(), then Mark() every pair that touches in this step; a pair not marked in a
// step has ended, and if it is marked again later it begins anew. An open-addressed table:
// no allocation once it has grown to the largest number of pairs seen.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ca {

class PairTracker {
public:
    struct Mark {
        bool begins;     // not marked in the previous step: it starts touching in this one
        bool first;      // the first mark of this pair in this step
        uint32_t& data;  // the caller's own word for this pair; valid until the next Mark
    };

    void BeginStep();
    Mark Touch(uint64_t key);
    // A hint that `key` will be touched soon: in a large world its slot is then on its way
    // from memory while other pairs are handled.
    void Prefetch(uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)], 1);
    }
    // Forgets every pair.
    void Clear();

private:
    struct Slot {
        uint64_t key;
        uint32_t mark;  // last step marked << 1 | whether it began then; 0 for an empty slot
        uint32_t data;
    };
    static uint32_t Step(const Slot& s) { return s.mark >> 1; }
    void Rehash();
    size_t Home(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    uint32_t step_ = 1;
    size_t used_ = 0;
    unsigned shift_ = 64;
    std::vector<Slot> slots_;
    std::vector<Slot> spare_;
};

}  // namespace ca
