#pragma once
// The on-screen floating joystick: it appears where a touch or left press goes down and
// gives two axes in [-1, 1] that follow the drag, clamped to its radius; 0 when released.
#include "platform/scene/Behaviour.h"

namespace ca {

class FloatingJoystick : public BehaviourOf<FloatingJoystick> {
public:
    static constexpr const char* kClass = "FloatingJoystick";
    float radius = 80.0f;    // pixels
    float deadZone = 0.1f;   // fraction of the radius

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }

    void Fields(FieldVisitor& v) override {
        v.Field("radius", radius);
        v.Field("deadZone", deadZone);
    }

private:
    Vec2 axes_{0};
};

}  // namespace ca
