#include "platform/math/Math.h"

#include <cmath>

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

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);  // left-handed: right = up x forward
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace ca
