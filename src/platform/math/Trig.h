#pragma once
// The game's own sine, cosine and arc tangents. The standard libraries round these
// differently (glibc on the desktop, musl in the browser build), and a last-bit difference
// in a heading grows into another match. These use only + - * / and sqrt, which every
// platform rounds alike, so the same inputs give the same bits everywhere; they are within
// a unit in the last place of the exact value. Game and engine code use them, never
// std::sin and friends, wherever a result feeds the game's state.
#include "platform/math/Math.h"

namespace ca {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// The angle of (x, y) in (-pi, pi], as std::atan2.
float Atan2(float y, float x);
// In [-pi/2, pi/2]; the argument is clamped to [-1, 1].
float Asin(float x);
// A rotation of `radians` about `axis` (of length 1), as glm::angleAxis.
Quat AngleAxis(float radians, Vec3 axis);

}  // namespace ca
