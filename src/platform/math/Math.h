#pragma once
// Vector types and the rotation conventions of the whole game: left-handed, +y up,
// +z forward, +x right; Euler angles in degrees composed as yaw(y) * pitch(x) * roll(z).
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ca {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // linear RGBA in [0, 1]

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees: yaw about y, then pitch about x, then roll about z.
Quat FromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation made by FromEuler.
Vec3 ToEuler(Quat q);
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// LookRotation(forward[i]) with up +y for four directions at once, to the bit: the four
// chains of square roots and divisions run side by side instead of one after the other.
void LookRotation4(const Vec3 forward[4], Quat out[4]);

inline Vec3 Forward(Quat q) { return q * Vec3(0, 0, 1); }
inline Vec3 Right(Quat q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(Quat q) { return q * Vec3(0, 1, 0); }

inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline float SqrDistance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace ca
