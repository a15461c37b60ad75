/*
 * Allocate pops a block from the free list of the size's class or falls back to malloc, and
 * Release pushes it back. The lists are unlocked globals, so calls must not overlap between
 * threads.
 */
#include "platform/time/RoutineFrames.h"

#include <cstdlib>
#include <new>

namespace ca {

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are recycled

struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* g_free[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses && g_free[c]) {
        FreeFrame* f = g_free[c];
        g_free[c] = f->next;
        return f;
    }
    // Rounded up so any size of the class fits later: 65 bytes take 128.
    std::size_t bytes = c < kClasses ? c * kGranule : size;
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void RoutineFrames::Release(void* frame, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        std::free(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_free[c];
    g_free[c] = f;
}

}  // namespace ca
