/*
 * Turns the pointer's drag since its press into axes, and into a knob position in pixels, both
 * computed from the Input on each call. Only the axes use the dead zone, so a small drag moves the
 * knob while the axes still read 0.
 */
#include "platform/input/FloatingJoystick.h"

#include <algorithm>

#include "platform/Engine.h"

namespace ca {

Vec2 FloatingJoystick::AxesFor(const Input& input) const {
    if (const auto& scripted = input.ScriptedAxes())
        return glm::clamp(*scripted, Vec2(-1), Vec2(1));
    if (!input.PointerHeld() || radius <= 0) return Vec2(0);

    Vec2 drag = input.PointerPosition() - input.PointerDownPosition();
    float length = glm::length(drag);
    float dead = std::clamp(deadZone, 0.0f, 1.0f) * radius;
    if (length <= dead || dead >= radius) return Vec2(0);
    // The return above keeps this division and the next off zero. With radius 80 and deadZone 0.1,
    // dead is 8 and a drag of 44 gives 36 / 72 = 0.5.
    float strength = (std::min(length, radius) - dead) / (radius - dead);
    return drag / length * strength;
}

Vec2 FloatingJoystick::KnobFor(const Input& input) const {
    Vec2 centre = input.PointerDownPosition();
    if (!input.PointerHeld()) return centre;
    Vec2 drag = input.PointerPosition() - centre;
    float length = glm::length(drag);
    float reach = std::max(radius, 0.0f);
    if (length > reach) drag *= reach / length;
    return centre + drag;
}

Vec2 FloatingJoystick::Axes() const {
    if (!GetObject().Active()) return Vec2(0);
    return AxesFor(GetEngine().input);
}

bool FloatingJoystick::Visible() const {
    return GetObject().Active() && GetEngine().input.PointerHeld();
}

Vec2 FloatingJoystick::Centre() const {
    return GetEngine().input.PointerDownPosition();
}

Vec2 FloatingJoystick::KnobPosition() const {
    return KnobFor(GetEngine().input);
}

}  // namespace ca
