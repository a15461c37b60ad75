#pragma once
// The input state of one frame, filled by the front end (desktop, web, or the headless
// runner's script) before the frame runs, and read by the game during it.
//
// Pixels have their origin at the BOTTOM-LEFT of the screen, +x right and +y up, like the
// UI; a front end whose window reports y downwards passes (x, height - y). The primary
// pointer is the left mouse button or a finger that goes down while no other pointer is
// held: it alone drives the floating joystick and "pointer pressed this frame", and other
// fingers are ignored while it is held, so a second thumb cannot yank the joystick.
#include <cstdint>
#include <optional>

#include "platform/math/Math.h"

namespace ca {

class Input {
public:
    // The finger id the mouse's left button uses; touch ids are the front end's own.
    static constexpr int64_t kMouse = -1;

    // Front-end side: the mouse's left button and the pointer's position.
    void PointerDown(Vec2 pixel) { TouchDown(kMouse, pixel); }
    void PointerMove(Vec2 pixel);
    void PointerUp() { TouchUp(kMouse); }
    // Touches, by the front end's finger id (lift or cancel both end in TouchUp).
    void TouchDown(int64_t finger, Vec2 pixel);
    void TouchMove(int64_t finger, Vec2 pixel);
    void TouchUp(int64_t finger);
    // The window lost focus or the page was hidden: whatever was held is let go.
    void ReleaseAll();
    void PressSpace() { spacePressed_ = true; }
    // The menu key (Escape or P on a keyboard): opens and closes the game's menu.
    void PressMenuKey() { menuKeyPressed_ = true; }
    // A script sets the joystick's axes directly; nullopt hands it back to the pointer.
    void SetScriptedAxes(std::optional<Vec2> axes) { scripted_ = axes; }
    // Clears what was "this frame" once the frame has run.
    void EndFrame();

    // Game side.
    bool SpacePressed() const { return spacePressed_; }
    bool MenuKeyPressed() const { return menuKeyPressed_; }
    bool PointerPressed() const { return pointerPressed_; }  // went down this frame
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointer_; }
    Vec2 PointerDownPosition() const { return pointerDownAt_; }
    const std::optional<Vec2>& ScriptedAxes() const { return scripted_; }

private:
    bool spacePressed_ = false;
    bool menuKeyPressed_ = false;
    bool pointerPressed_ = false;
    bool pointerHeld_ = false;
    int64_t primary_ = 0;  // the finger holding the primary pointer, while it is held
    Vec2 pointer_{0};
    Vec2 pointerDownAt_{0};
    std::optional<Vec2> scripted_;
};

}  // namespace ca
