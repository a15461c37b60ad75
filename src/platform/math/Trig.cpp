#include "platform/math/Trig.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ca {

namespace {

// pi/2 in two parts, so that x - k * pi/2 loses no bits for the angles a game meets.
constexpr double kHalfPiHigh = 1.5707963267341256e+00;  // 33 bits
constexpr double kHalfPiLow = 6.0771005065061922e-11;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPiD = 3.141592653589793;
constexpr double kTwoOverPi = 0.6366197723675814;

// Taylor series on [-pi/4, pi/4], in double: far more bits than a float needs, so the final
// rounding to float is nearly always the correctly rounded one.
double SinKernel(double r) {
    double r2 = r * r;
    double p = 1.0 / 6227020800.0;  // 1/13!
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

double CosKernel(double r) {
    double r2 = r * r;
    double p = -1.0 / 87178291200.0;  // -1/14!
    p = p * r2 + 1.0 / 479001600.0;
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// sin (quadrant 0) or cos (quadrant 1) of x, by the quadrant x falls in.
float SinCos(float x, int shift) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0 && shift == 0) return x;  // sin keeps the sign of zero
    double d = x;
    double k = std::nearbyint(d * kTwoOverPi);
    double r = (d - k * kHalfPiHigh) - k * kHalfPiLow;
    int quadrant = (static_cast<int>(std::fmod(k, 4.0)) + 4 + shift) & 3;
    double v = 0;
    switch (quadrant) {
        case 0:
            v = SinKernel(r);
            break;
        case 1:
            v = CosKernel(r);
            break;
        case 2:
            v = -SinKernel(r);
            break;
        default:
            v = -CosKernel(r);
            break;
    }
    return static_cast<float>(v);
}

// atan of t in [0, 1], in double.
double AtanUnit(double t) {
    // Past tan(pi/8) the angle is measured from pi/4; one halving then brings the argument
    // below 0.2, where the series needs few terms.
    double base = 0;
    if (t > 0.41421356237309503) {
        base = kPiD / 4;
        t = (t - 1) / (t + 1);
    }
    double u = t / (1 + std::sqrt(1 + t * t));  // tan of half the angle
    double u2 = u * u;
    double p = 0;
    for (int n = 21; n >= 3; n -= 2) p = p * u2 + ((n / 2) % 2 ? -1.0 : 1.0) / n;
    return base + 2 * (u + u * u2 * p);
}

}  // namespace

float Sin(float radians) {
    return SinCos(radians, 0);
}
float Cos(float radians) {
    return SinCos(radians, 1);
}

float Tan(float radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
    if (radians == 0) return radians;
    double d = radians;
    double k = std::nearbyint(d * kTwoOverPi);
    double r = (d - k * kHalfPiHigh) - k * kHalfPiLow;
    // tan repeats every half turn; in the odd quadrants it is -cot of the remainder.
    bool odd = static_cast<int64_t>(std::fmod(k, 2.0)) != 0;
    double s = SinKernel(r), c = CosKernel(r);
    return static_cast<float>(odd ? -c / s : s / c);
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
    double ax = std::fabs(double(x)), ay = std::fabs(double(y));
    double a;
    if (ay == 0 && ax == 0) {
        a = 0;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        a = std::isinf(ax) ? (std::isinf(ay) ? kPiD / 4 : 0) : kHalfPi;
    } else if (ay <= ax) {
        a = AtanUnit(ay / ax);
    } else {
        a = kHalfPi - AtanUnit(ax / ay);
    }
    if (std::signbit(x)) a = kPiD - a;
    return static_cast<float>(std::signbit(y) ? -a : a);
}

float Asin(float x) {
    double d = x < -1 ? -1.0 : (x > 1 ? 1.0 : double(x));
    double c = std::sqrt((1 - d) * (1 + d));
    double a =
        std::fabs(d) <= c ? AtanUnit(std::fabs(d) / c) : kHalfPi - AtanUnit(c / std::fabs(d));
    return static_cast<float>(d < 0 ? -a : a);
}

Quat AngleAxis(float radians, Vec3 axis) {
    float half = radians * 0.5f;
    float s = Sin(half);
    return Quat(Cos(half), axis.x * s, axis.y * s, axis.z * s);
}

}  // namespace ca
