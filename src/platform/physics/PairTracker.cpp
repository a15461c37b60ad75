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
