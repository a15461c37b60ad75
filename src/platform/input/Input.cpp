#include "platform/input/Input.h"

namespace ca {

void Input::TouchDown(int64_t finger, Vec2 pixel) {
    // The same finger going down again (an up the front end never saw) starts afresh.
    if (pointerHeld_ && finger != primary_) return;
    primary_ = finger;
    pointerPressed_ = true;
    pointerHeld_ = true;
    pointer_ = pixel;
    pointerDownAt_ = pixel;
}

void Input::TouchMove(int64_t finger, Vec2 pixel) {
    if (pointerHeld_ && finger == primary_) pointer_ = pixel;
}

void Input::TouchUp(int64_t finger) {
    if (pointerHeld_ && finger == primary_) pointerHeld_ = false;
}

void Input::PointerMove(Vec2 pixel) {
    // A hovering mouse still moves the pointer; a finger holding it keeps it.
    if (!pointerHeld_ || primary_ == kMouse) pointer_ = pixel;
}

void Input::ReleaseAll() {
    pointerHeld_ = false;
}

void Input::EndFrame() {
    spacePressed_ = false;
    menuKeyPressed_ = false;
    pointerPressed_ = false;
}

}  // namespace ca
