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

// The same for a buffer that holds a share, swinging from step to step, of at most `all`
// elements (one group's boxes of all the boxes): when it must grow, it takes room for all
// of them at once, so it grows again only once the whole does.
template <class Vector>
void MakeRoom(Vector& v, size_t n, size_t all) {
    if (n > v.capacity()) v.reserve(std::max({n, all, 2 * v.capacity()}));
}

}  // namespace ca
