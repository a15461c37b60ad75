#include "platform/math/Math.h"

#include <cmath>

#include "platform/math/Float4.h"
#include "platform/math/Trig.h"

namespace ca {

Quat FromEuler(Vec3 d) {
    Quat yaw = AngleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
    Quat pitch = AngleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
    Quat roll = AngleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 359.9995f) w = 0;  // keep -0.0001 from showing as 360
    return w;
}

Vec3 ToEuler(Quat q) {
    // Columns of the rotation matrix R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for YXZ: m[2][1] = -sin(pitch)
    float sp = -m[2][1];
    sp = sp > 1 ? 1 : (sp < -1 ? -1 : sp);
    float pitch = Asin(sp);
    float yaw, roll;
    if (std::fabs(sp) < 0.9999f) {
        yaw = Atan2(m[2][0], m[2][2]);
        roll = Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all the turn into yaw.
        yaw = Atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return Vec3(Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg));
}

namespace {

// glm::quat_cast of a rotation matrix, the same operations, with the largest component
// picked without a jump: which one it is changes with every heading.
Quat QuatCast(const glm::mat3& m) {
    const float fourW = m[0][0] + m[1][1] + m[2][2];
    const float fourX = m[0][0] - m[1][1] - m[2][2];
    const float fourY = m[1][1] - m[0][0] - m[2][2];
    const float fourZ = m[2][2] - m[0][0] - m[1][1];
    int index = 0;
    float biggest = fourW;
    if (fourX > biggest) index = 1, biggest = fourX;
    if (fourY > biggest) index = 2, biggest = fourY;
    if (fourZ > biggest) index = 3, biggest = fourZ;
    const float big = std::sqrt(biggest + 1.0f) * 0.5f;
    const float mult = 0.25f / big;
    const float a = (m[1][2] - m[2][1]) * mult, b = (m[2][0] - m[0][2]) * mult;
    const float c = (m[0][1] - m[1][0]) * mult, d = (m[0][1] + m[1][0]) * mult;
    const float e = (m[2][0] + m[0][2]) * mult, f = (m[1][2] + m[2][1]) * mult;
    const float wxyz[4][4] = {{big, a, b, c}, {a, big, d, e}, {b, d, big, f}, {c, e, f, big}};
    const float* q = wxyz[index];
    return Quat(q[0], q[1], q[2], q[3]);
}

}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
    // glm's length, divisions, cross products and normalize, each as glm computes it; the
    // three divisions go as one, and a length is not taken twice.
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    const Float4 fl = Float4{forward.x, forward.y, forward.z, 0.0f} / Splat(len);
    const Vec3 f(fl[0], fl[1], fl[2]);
    Vec3 r = glm::cross(up, f);  // left-handed: right = up x forward
    float rl = glm::length(r);
    if (rl < 1e-6f) {
        r = glm::cross(Vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
        rl = glm::length(r);
    }
    r = r * (1.0f / rl);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    return glm::normalize(QuatCast(m));
}

namespace {

typedef int Int4 __attribute__((vector_size(16)));

// Lane by lane: `a` where `mask` is set, `b` elsewhere.
Float4 Select(Int4 mask, Float4 a, Float4 b) {
    return (Float4)(((Int4)a & mask) | ((Int4)b & ~mask));
}

}  // namespace

void LookRotation4(const Vec3 forward[4], Quat out[4]) {
    // LookRotation's operations with up = (0, 1, 0), each on four lanes: products, sums,
    // divisions and square roots of single lanes are the same IEEE operations as the scalar
    // ones, so every lane gets the very bits LookRotation gives. Lanes that leave its common
    // path (too short a direction, straight up or down, or not finite) are done by it.
    const Float4 X{forward[0].x, forward[1].x, forward[2].x, forward[3].x};
    const Float4 Y{forward[0].y, forward[1].y, forward[2].y, forward[3].y};
    const Float4 Z{forward[0].z, forward[1].z, forward[2].z, forward[3].z};
    const Float4 zero = Splat(0.0f), one = Splat(1.0f);
    const Float4 len = Sqrt(X * X + Y * Y + Z * Z);
    const Float4 fx = X / len, fy = Y / len, fz = Z / len;
    // right = up x forward, as glm::cross computes it.
    Float4 rx = one * fz - fy * zero;
    Float4 ry = zero * fx - fz * zero;
    Float4 rz = zero * fy - fx * one;
    const Float4 rl = Sqrt(rx * rx + ry * ry + rz * rz);
    const Int4 common = (len >= Splat(1e-6f)) & (rl >= Splat(1e-6f));
    const Float4 inverse = one / rl;
    rx = rx * inverse, ry = ry * inverse, rz = rz * inverse;
    // up = forward x right.
    const Float4 ux = fy * rz - ry * fz;
    const Float4 uy = fz * rx - rz * fx;
    const Float4 uz = fx * ry - rx * fy;
    // QuatCast of the matrix with columns right, up, forward.
    const Float4 fourW = rx + uy + fz;
    const Float4 fourX = rx - uy - fz;
    const Float4 fourY = uy - rx - fz;
    const Float4 fourZ = fz - rx - uy;
    const Int4 isX = fourX > fourW;
    Float4 biggest = Select(isX, fourX, fourW);
    const Int4 isY = fourY > biggest;
    biggest = Select(isY, fourY, biggest);
    const Int4 isZ = fourZ > biggest;
    biggest = Select(isZ, fourZ, biggest);
    // The index QuatCast picks: Z over Y over X over W, as the later test wins.
    const Int4 pickZ = isZ, pickY = isY & ~isZ, pickX = isX & ~isY & ~isZ;
    const Float4 big = Sqrt(biggest + one) * Splat(0.5f);
    const Float4 mult = Splat(0.25f) / big;
    const Float4 a = (uz - fy) * mult, b = (fx - rz) * mult, c = (ry - ux) * mult;
    const Float4 d = (ry + ux) * mult, e = (fx + rz) * mult, f = (uz + fy) * mult;
    // Rows of QuatCast's table, by index: W {big a b c}, X {a big d e}, Y {b d big f},
    // Z {c e f big}.
    auto pick = [&](Float4 w, Float4 x, Float4 y, Float4 z) {
        return Select(pickZ, z, Select(pickY, y, Select(pickX, x, w)));
    };
    const Float4 qw = pick(big, a, b, c);
    const Float4 qx = pick(a, big, d, e);
    const Float4 qy = pick(b, d, big, f);
    const Float4 qz = pick(c, e, f, big);
    // glm::normalize of a quaternion.
    const Float4 qlen = Sqrt((qw * qw + qx * qx) + (qy * qy + qz * qz));
    const Float4 qinverse = one / qlen;
    const Float4 w = qw * qinverse, x = qx * qinverse, y = qy * qinverse, z = qz * qinverse;
    const Int4 done = common & (qlen > zero);
    for (int i = 0; i < 4; ++i)
        out[i] = done[i] ? Quat(w[i], x[i], y[i], z[i]) : LookRotation(forward[i]);
}

}  // namespace ca
