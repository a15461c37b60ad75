#pragma once
// Hands the browser's presses to the game: a touch or left press that lands on a UI button
// presses the button and goes no further, and the rest of that finger's (or that mouse
// drag's) moves and its release stay away from the input state too, so the floating
// joystick never starts under a button. Every other press reaches the engine's input.
//
// Positions are engine pixels, origin at the bottom left. Portable, so the unit tests
// drive it without a browser.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace ca {

class Engine;

class PointerRouter {
public:
    void TouchDown(Engine& engine, int64_t finger, Vec2 at);
    void TouchMove(Engine& engine, int64_t finger, Vec2 at);
    // Lift or cancel alike.
    void TouchUp(Engine& engine, int64_t finger, Vec2 at);
    void MouseDown(Engine& engine, Vec2 at);
    // A hovering mouse moves the pointer even while a press on a button is held, as a
    // mouse that never went down would.
    void MouseMove(Engine& engine, Vec2 at);
    void MouseUp(Engine& engine, Vec2 at);
    // The page was hidden or lost focus: every press is forgotten, its release unseen.
    void ReleaseAll(Engine& engine);

    bool OnButton(int64_t finger) const;
    bool MouseOnButton() const { return mouseOnButton_; }

private:
    std::vector<int64_t> buttonFingers_;  // fingers that went down on a button
    bool mouseOnButton_ = false;
};

}  // namespace ca
