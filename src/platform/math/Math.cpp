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

}  // namespace ca
