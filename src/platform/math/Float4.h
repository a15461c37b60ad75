#pragma once
// Four floats that the compiler keeps in one SIMD register where the target has them, and
// as four plain floats where it has not (the browser build). Lane-wise + - * are the same
// IEEE operations either way, so a sum written with these gives the same bits on every
// build as the scalar sum in the same order.
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/math/Math.h"

namespace ca {

typedef float Float4 __attribute__((vector_size(16)));
typedef int Mask4 __attribute__((vector_size(16)));  // what lane-wise comparisons give

inline Float4 Splat(float x) {
    return Float4{x, x, x, x};
}
inline Float4 ToFloat4(const Vec4& v) {
    return Float4{v.x, v.y, v.z, v.w};
}

// The square root of every lane, each as std::sqrt gives it.
inline Float4 Sqrt(Float4 v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Whether every lane is finite: x - x is 0 for a finite x and NaN for an infinity or a NaN.
// Several vectors are tested at once through the sum of their differences (a - a) + (b - b),
// whose lanes are 0 or NaN.
inline bool AllFinite(Float4 v) {
    // Lanes unequal to zero as all-ones masks, tested as two words.
    const Mask4 off = (v - v) != Splat(0.0f);
    uint64_t w[2];
    std::memcpy(w, &off, sizeof w);
    return (w[0] | w[1]) == 0;
}

// The lanes that lie within [-b, b], lane by lane (a NaN lies nowhere), and whether a mask
// holds every lane: several tests joined with & before one look at the result.
inline Mask4 Within(Float4 v, Float4 b) {
    return (v <= b) & (v >= -b);
}
inline bool All(Mask4 m) {
    uint64_t w[2];
    std::memcpy(w, &m, sizeof w);
    return (w[0] & w[1]) == ~uint64_t{0};
}

// Whether the two hold the same bits, signed zeros told apart.
inline bool SameBits(Float4 a, Float4 b) {
    uint64_t x[2], y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// The four columns of a glm matrix, and back.
inline void LoadColumns(const Mat4& m, Float4 c[4]) {
    std::memcpy(c, &m, sizeof(Mat4));
}
inline void StoreColumns(const Float4 c[4], Mat4& m) {
    std::memcpy(static_cast<void*>(&m), c, sizeof(Mat4));
}

// Column b of the product a * B, summed in glm's order: ((a0 b.x + a1 b.y) + a2 b.z) + a3 b.w.
inline Float4 Times(const Float4 a[4], Float4 b) {
    return ((a[0] * Splat(b[0]) + a[1] * Splat(b[1])) + a[2] * Splat(b[2])) + a[3] * Splat(b[3]);
}

}  // namespace ca
