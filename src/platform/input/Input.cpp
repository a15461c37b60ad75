#include "platform/input/Input.h"

namespace ca {

void Input::PointerDown(Vec2 pixel) {
    pointerPressed_ = true;
    pointerHeld_ = true;
    pointer_ = pixel;
    pointerDownAt_ = pixel;
}
void Input::PointerMove(Vec2 pixel) { pointer_ = pixel; }
void Input::PointerUp() { pointerHeld_ = false; }

void Input::EndFrame() {
    spacePressed_ = false;
    pointerPressed_ = false;
}

}  // namespace ca
