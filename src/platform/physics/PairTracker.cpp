#include "platform/physics/PairTracker.h"

#include <cstdint>

namespace ca {

void PairTracker::BeginStep() {
    if (++step_ >= (1u << 31)) Clear();  // after years of steps: start over rather than wrap
}

void PairTracker::Clear() {
    step_ = 1;
    used_ = 0;
    for (Slot& s : slots_) s = Slot{};
}

PairTracker::Mark PairTracker::Touch(uint64_t key) {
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

void PairTracker::Rehash() {
    // Pairs not marked in this step or the previous one have ended and are dropped here.
    size_t live = 0;
    for (const Slot& s : slots_)
        if (s.mark != 0 && Step(s) + 1 >= step_) ++live;
    size_t size = slots_.size() < 64 ? 64 : slots_.size();
    while ((live + 1) * 3 > size) size *= 2;
    spare_.assign(size, Slot{});
    unsigned bits = 0;
    while ((size_t{1} << bits) < size) ++bits;
    shift_ = 64 - bits;
    size_t mask = size - 1;
    for (const Slot& s : slots_) {
        if (s.mark == 0 || Step(s) + 1 < step_) continue;
        size_t i = Home(s.key);
        while (spare_[i].mark != 0) i = (i + 1) & mask;
        spare_[i] = s;
    }
    slots_.swap(spare_);
    spare_.reserve(size);  // so that later cleanings at this size allocate nothing
    used_ = live;
}

}  // namespace ca
