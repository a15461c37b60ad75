#pragma once
// Counts every heap allocation the program makes through operator new, so a benchmark can
// report allocations per frame or step and a test can hold a path to none. Include it in
// exactly one file of a program: it replaces the global operator new and delete.
//
// In AddressSanitizer builds the sanitizer's own operators stay (a replacement would pair
// badly with the ones it keeps, and lose its checks); its allocator reports every
// allocation to a hook instead, which counts malloc as well as operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/memory/AddressSanitizer.h"

inline std::atomic<long> g_heapAllocations{0};

inline long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }

#ifdef CA_ASAN
// From the sanitizers' allocator interface (gcc ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

inline void CountAllocation(const volatile void*, std::size_t) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] static const int g_countAllocations =
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, nullptr);
#else
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
