#pragma once
// Hands the browser's presses to the game: a touch or left press that lands on a UI button
// presses the button and goes no further, and the rest of that finger's (or that mouse
// drag's) moves and its release stay away from the input state too, so the floating
// joystick never starts under a button. Every other press reaches Engine::Get().input.
//
// Positions are engine pixels, origin at the bottom left. Portable, so the unit tests
// drive it without a browser.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace ca {

class Input;

class PointerRouter {
public:
    void TouchDown(Input& input, int64_t finger, Vec2 at);
    void TouchMove(Input& input, int64_t finger, Vec2 at);
    // Lift or cancel alike.
    void TouchUp(Input& input, int64_t finger, Vec2 at);
    void MouseDown(Input& input, Vec2 at);
    // A hovering mouse moves the pointer even while a press on a button is held, as a
    // mouse that never went down would.
    void MouseMove(Input& input, Vec2 at);
    void MouseUp(Input& input, Vec2 at);
    // The page was hidden or lost focus: every press is forgotten, its release unseen.
    void ReleaseAll(Input& input);

    bool OnButton(int64_t finger) const;
    bool MouseOnButton() const { return mouseOnButton_; }

private:
    std::vector<int64_t> buttonFingers_;  // fingers that went down on a button
    bool mouseOnButton_ = false;
};

}  // namespace ca
