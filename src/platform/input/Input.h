#pragma once
// The input state of one frame, filled by the front end (desktop, web, or the headless
// runner's script) before the frame runs, and read by the game during it.
#include <optional>

#include "platform/math/Math.h"

namespace ca {

class Input {
public:
    // Front-end side.
    void PointerDown(Vec2 pixel);
    void PointerMove(Vec2 pixel);
    void PointerUp();
    void PressSpace() { spacePressed_ = true; }
    // A script sets the joystick's axes directly; nullopt hands it back to the pointer.
    void SetScriptedAxes(std::optional<Vec2> axes) { scripted_ = axes; }
    // Clears what was "this frame" once the frame has run.
    void EndFrame();

    // Game side.
    bool SpacePressed() const { return spacePressed_; }
    bool PointerPressed() const { return pointerPressed_; }  // went down this frame
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointer_; }
    Vec2 PointerDownPosition() const { return pointerDownAt_; }
    const std::optional<Vec2>& ScriptedAxes() const { return scripted_; }

private:
    bool spacePressed_ = false;
    bool pointerPressed_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_{0};
    Vec2 pointerDownAt_{0};
    std::optional<Vec2> scripted_;
};

}  // namespace ca
