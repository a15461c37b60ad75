#pragma once
// Recycles the memory of timed routines' coroutine frames, so that routines started in
// steady play (recruits, popups, shots) do not allocate once the game has warmed up.
// Frames are kept in free lists by size class; memory is reused, never returned.
#include <cstddef>

namespace ca {

class RoutineFrames {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size);
};

}  // namespace ca
