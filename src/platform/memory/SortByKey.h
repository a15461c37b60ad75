#pragma once
// Sorts records by a 64-bit key, as std::sort does (records of equal keys come in no set
// order), in time linear in their number once they are many: a radix sort, byte by byte
// from the lowest, over the bytes in which the keys differ. Where a step orders tens of
// thousands of records (contacts in a crowded world), a comparison sort's log n passes and
// mispredicted branches cost two to three times more; below a few thousand, the radix
// sort's counts and passes cost more than the comparisons, and std::sort does it. The
// records move into `scratch` and back; both keep their capacity, so nothing is allocated
// once they have grown to the largest count seen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory/Headroom.h"

namespace ca {

template <class T, class KeyOf>
void SortByKey(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf) {
    constexpr size_t kRadixFrom = 4096;
    const size_t n = items.size();
    if (n < kRadixFrom) {
        std::sort(items.begin(), items.end(),
                  [&](const T& a, const T& b) { return keyOf(a) < keyOf(b); });
        return;
    }
    // Every byte's counts in one pass.
    uint32_t counts[8][256] = {};
    for (const T& item : items) {
        uint64_t key = keyOf(item);
        for (int b = 0; b < 8; ++b) ++counts[b][(key >> (8 * b)) & 0xff];
    }
    // As much room as the records have: the two trade buffers.
    MakeRoom(scratch, items.capacity());
    scratch.resize(n);
    T* from = items.data();
    T* to = scratch.data();
    for (int b = 0; b < 8; ++b) {
        uint32_t* count = counts[b];
        // A byte that every key shares orders nothing.
        if (count[(keyOf(from[0]) >> (8 * b)) & 0xff] == n) continue;
        uint32_t start = 0;
        for (int d = 0; d < 256; ++d) {
            uint32_t c = count[d];
            count[d] = start;
            start += c;
        }
        for (size_t i = 0; i < n; ++i) to[count[(keyOf(from[i]) >> (8 * b)) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) items.swap(scratch);
}

}  // namespace ca
