#pragma once
// Room for n elements in a reused buffer, doubled whenever it must grow. A buffer whose
// size swings from step to step (boxes of a grid, cells of a world that spreads) then
// reaches a size it keeps within a few steps, where growing to exactly n at every new
// largest size would allocate again each time the size climbs a little further.
#include <algorithm>
#include <cstddef>

namespace ca {

template <class Vector>
void MakeRoom(Vector& v, size_t n) {
    if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
}

}  // namespace ca
