#pragma once
// Whether this is an AddressSanitizer build (gcc's spelling, then clang's), and the two
// calls that mark memory the program keeps but must not touch, which are no-ops elsewhere.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CA_ASAN 1
#endif
#endif

#ifdef CA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace ca {

inline void PoisonMemory(const volatile void* p, std::size_t n) {
#ifdef CA_ASAN
    __asan_poison_memory_region(p, n);
#else
    (void)p, (void)n;
#endif
}
inline void UnpoisonMemory(const volatile void* p, std::size_t n) {
#ifdef CA_ASAN
    __asan_unpoison_memory_region(p, n);
#else
    (void)p, (void)n;
#endif
}

}  // namespace ca
