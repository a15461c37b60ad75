/*
 * Checks the float trigonometry functions against the C++ standard library's double results over
 * sweeps of arguments, then at exact corners where zeros, infinities and NaN matter, and compares
 * AngleAxis with glm's. The sweeps measure error through Ulps, which works on the floats' bit
 * patterns.
 */
#include "platform/math/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ca {
namespace {

// Units in the last place between two floats of the same sign.
int Ulps(float a, float b) {
    // Catches 0.0f against -0.0f, which compare equal though their bits lie far apart.
    if (a == b) return 0;
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Neighbouring floats of one sign have neighbouring bit patterns: 1.0f is 0x3f800000 and the
    // next float up 0x3f800001, so they give 1.
    return std::abs(ia - ib);
}

TEST(Trig, WithinAUnitInTheLastPlaceOfTheStandardLibrary) {
    // The standard library's double functions rounded to float stand in for the exact value.
    for (float x = -40.0f; x <= 40.0f; x += 0.0137f) {
        EXPECT_LE(Ulps(Sin(x), float(std::sin(double(x)))), 1) << x;
        EXPECT_LE(Ulps(Cos(x), float(std::cos(double(x)))), 1) << x;
        EXPECT_LE(Ulps(Tan(x), float(std::tan(double(x)))), 1) << x;
        // The inner sine folds the sweep into Asin's domain of -1 to 1.
        EXPECT_LE(Ulps(Asin(std::sin(x)), float(std::asin(double(std::sin(x))))), 1) << x;
    }
    for (float y = -3.0f; y <= 3.0f; y += 0.0731f)
        for (float x = -3.0f; x <= 3.0f; x += 0.0677f)
            EXPECT_LE(Ulps(Atan2(y, x), float(std::atan2(double(y), double(x)))), 1)
                << y << " " << x;
}

TEST(Trig, ExactCornersAndSignedZeros) {
    EXPECT_EQ(Sin(0.0f), 0.0f);
    // EXPECT_EQ would accept either zero, so the sign bit is tested itself.
    EXPECT_TRUE(std::signbit(Sin(-0.0f)));
    EXPECT_EQ(Cos(0.0f), 1.0f);
    EXPECT_TRUE(std::signbit(Tan(-0.0f)));
    EXPECT_EQ(Atan2(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Atan2(0.0f, -1.0f), float(M_PI));
    EXPECT_EQ(Atan2(-0.0f, -1.0f), -float(M_PI));
    EXPECT_EQ(Atan2(1.0f, 0.0f), float(M_PI / 2));
    EXPECT_EQ(Atan2(-1.0f, 0.0f), -float(M_PI / 2));
    EXPECT_EQ(Atan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Atan2(1.0f, 1.0f), float(M_PI / 4));
    EXPECT_EQ(Atan2(1.0f, INFINITY), 0.0f);
    EXPECT_EQ(Asin(1.0f), float(M_PI / 2));
    EXPECT_EQ(Asin(-2.0f), -float(M_PI / 2)) << "clamped";
    EXPECT_TRUE(std::isnan(Sin(INFINITY)));
    EXPECT_TRUE(std::isnan(Atan2(NAN, 1.0f)));
}

TEST(Trig, AngleAxisIsGlmsRotation) {
    Quat a = AngleAxis(1.1f, Vec3(0, 1, 0));
    Quat g = glm::angleAxis(1.1f, Vec3(0, 1, 0));
    EXPECT_NEAR(a.w, g.w, 1e-7f);
    EXPECT_NEAR(a.y, g.y, 1e-7f);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.z, 0.0f);
}

}  // namespace
}  // namespace ca
