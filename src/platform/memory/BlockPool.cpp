#include "platform/memory/BlockPool.h"

#include <cstdlib>

#include "platform/memory/AddressSanitizer.h"

namespace ca {

namespace {
constexpr std::size_t kClasses = BlockPool::kMaxBlock / BlockPool::kGranule + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Plain globals, constant-initialised and never destroyed, so that objects destroyed during
// static destruction can still give their memory back.
FreeBlock* g_free[kClasses] = {};
std::size_t g_waiting = 0;
bool g_exitRegistered = false;
bool g_closed = false;  // past the exit hook: blocks go straight back to the heap

std::size_t ClassOf(std::size_t size) {
    std::size_t c = (size + BlockPool::kGranule - 1) / BlockPool::kGranule;
    return c == 0 ? 1 : c;
}

void ReturnAllAtExit() {
    g_closed = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* f = g_free[c]) {
            UnpoisonMemory(f, c * BlockPool::kGranule);
            g_free[c] = f->next;
            ::operator delete(f);
        }
    }
    g_waiting = 0;
}
}  // namespace

// The heap is reached through the global operator new, so that allocation counters (the
// benchmarks', the tests') see every block the pool takes.
void* BlockPool::Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses || g_closed) return ::operator new(size);
    if (FreeBlock* f = g_free[c]) {
        UnpoisonMemory(f, c * kGranule);
        g_free[c] = f->next;
        --g_waiting;
        return f;
    }
    if (!g_exitRegistered) {
        g_exitRegistered = true;
        std::atexit(ReturnAllAtExit);
    }
    std::size_t bytes = c * kGranule;  // the whole class, so any size of it may reuse it
    return ::operator new(bytes);
}

void BlockPool::Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t c = ClassOf(size);
    if (c >= kClasses || g_closed) {
        ::operator delete(block);
        return;
    }
    auto* f = static_cast<FreeBlock*>(block);
    f->next = g_free[c];
    g_free[c] = f;
    ++g_waiting;
    PoisonMemory(f, c * kGranule);
}

std::size_t BlockPool::Waiting() {
    return g_waiting;
}

}  // namespace ca
