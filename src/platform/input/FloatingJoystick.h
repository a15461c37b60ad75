#pragma once
// The on-screen floating joystick: it appears where a touch or left press goes down and
// gives two axes in [-1, 1] that follow the drag, clamped to its radius; 0 when released.
#include "platform/scene/Behaviour.h"

namespace ca {

class Input;

class FloatingJoystick : public BehaviourOf<FloatingJoystick> {
public:
    static constexpr const char* kClass = "FloatingJoystick";
    float radius = 80.0f;   // pixels
    float deadZone = 0.1f;  // fraction of the radius

    // The axes as the input stands at the moment of the call: +x right, +y up.
    float Horizontal() const { return Axes().x; }
    float Vertical() const { return Axes().y; }
    Vec2 Axes() const;

    // What the HUD draws, in pixels from the bottom left of the screen.
    bool Visible() const;       // a pointer is holding it
    Vec2 Centre() const;        // where the press went down
    Vec2 KnobPosition() const;  // the drag, clamped to the radius; the centre when hidden

    // The same for a given input state, so front ends and tests need no scene.
    Vec2 AxesFor(const Input& input) const;
    Vec2 KnobFor(const Input& input) const;

    void Fields(FieldVisitor& v) override {
        v.Field("radius", radius);
        v.Field("deadZone", deadZone);
    }
};

// The joystick keeps no state of its own: every read works from the engine's Input, which
// the front end fills before the frame runs. So the physics steps and the frame hooks of
// one frame all see this frame's pointer, whatever order they run in, and a release reads
// 0 at once. Inside the dead zone the axes are 0; beyond it they grow continuously from 0
// at its edge to length 1 at the radius, in the direction of the drag. When the input
// carries scripted axes (tests, the headless runner) they are used as they stand, each
// clamped to [-1, 1]. A joystick on an inactive object reads 0 and is not drawn.

}  // namespace ca
