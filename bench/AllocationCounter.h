#pragma once
// Counts every heap allocation the benchmark program makes through operator new, so a
// benchmark can report allocations per frame or step. Include it in exactly one file of a
// program: it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> g_heapAllocations{0};

inline long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
