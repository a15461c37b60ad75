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

// Inline: the physics world marks every touching pair in every step, and the probe is
// short, so a call costs about as much as the work.
inline PairTracker::Mark PairTracker::Touch(uint64_t key) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash();
    size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    // A new pair takes the first slot on its way of a pair that has ended, so that pairs
    // that come and go by the thousand (bullets through a crowd) do not fill the table
    // and make it clean itself at every step.
    size_t reuse = SIZE_MAX;
    while (slots_[i].mark != 0 && slots_[i].key != key) {
        if (reuse == SIZE_MAX && Step(slots_[i]) + 1 < step_) reuse = i;
        i = (i + 1) & mask;
    }
    if (slots_[i].mark == 0) {
        if (reuse == SIZE_MAX) {
            reuse = i;
            ++used_;
        }
        Slot& fresh = slots_[reuse];
        fresh = Slot{key, step_ << 1 | 1, 0};
        return {true, true, fresh.data};
    }
    Slot& s = slots_[i];
    if (Step(s) == step_) return {(s.mark & 1) != 0, false, s.data};
    bool begins = Step(s) + 1 != step_;  // not marked in the last step: it had ended
    s.mark = step_ << 1 | (begins ? 1 : 0);
    return {begins, true, s.data};
}

}  // namespace ca
