#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

#include "platform/math/Math.h"

namespace ca {
namespace {

// The rotation as glm's own functions make it, one after the other: LookRotation must
// give its very bits, since a heading feeds every position that follows.
Quat PlainLookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

bool SameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(LookRotation, IsGlmsLookRotationBitForBit) {
    // Every axis and diagonal, both signs of zero, straight up and down, too short to turn.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, 1e-7f, 3e-3f};
    for (float x : values)
        for (float y : values)
            for (float z : values)
                for (Vec3 up : {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(0.6f, 0.8f, 0)}) {
                    SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
                    ASSERT_TRUE(SameBits(LookRotation(Vec3(x, y, z), up),
                                         PlainLookRotation(Vec3(x, y, z), up)));
                }
    // Headings all round, level and sloped, as members and bullets turn.
    uint32_t random = 7;
    auto next = [&] {
        random = random * 1664525u + 1013904223u;
        return float(random >> 8) / float(1 << 24) * 8 - 4;
    };
    for (int i = 0; i < 100000; ++i) {
        Vec3 d(next(), i % 3 ? 0.0f : next(), next());
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        ASSERT_TRUE(SameBits(LookRotation(d), PlainLookRotation(d, Vec3(0, 1, 0))));
    }
}

TEST(LookRotation, FourAtOnceGiveEachOnesBits) {
    // Lanes that take LookRotation's other paths sit beside ordinary ones: too short, straight
    // up or down, zero of either sign, not finite.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 odd[] = {{0, 0, 0},
                        {1e-7f, 0, 0},
                        {0, 1, 0},
                        {0, -2, 0},
                        {-0.0f, 0, 1},
                        {0, -0.0f, -1},
                        {-0.0f, -0.0f, -0.0f},
                        {inf, 0, 1},
                        {nan, 0, 1},
                        {1, 0, 0},
                        {-1, 0, 0},
                        {0, 0, -1},
                        {1e-3f, 5, 0}};
    uint32_t random = 11;
    auto next = [&] {
        random = random * 1664525u + 1013904223u;
        return float(random >> 8) / float(1 << 24) * 8 - 4;
    };
    for (int i = 0; i < 40000; ++i) {
        Vec3 in[4];
        for (int k = 0; k < 4; ++k) {
            in[k] = Vec3(next(), i % 3 ? 0.0f : next(), next());
            if ((i + k) % 7 == 0) in[k] = odd[(i / 7 + k) % std::size(odd)];
        }
        Quat out[4];
        LookRotation4(in, out);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << in[k].x << " " << in[k].y << " " << in[k].z);
            ASSERT_TRUE(SameBits(out[k], LookRotation(in[k])));
        }
    }
}

}  // namespace
}  // namespace ca
