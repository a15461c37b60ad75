#include "app/web/PointerRouter.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/UIButton.h"

namespace ca {

bool PointerRouter::OnButton(int64_t finger) const {
    return std::find(buttonFingers_.begin(), buttonFingers_.end(), finger) != buttonFingers_.end();
}

void PointerRouter::TouchDown(Input& input, int64_t finger, Vec2 at) {
    // A finger id the browser reuses starts afresh.
    std::erase(buttonFingers_, finger);
    if (UIButton::TapAt(at)) {
        buttonFingers_.push_back(finger);
    } else {
        input.TouchDown(finger, at);
    }
}

void PointerRouter::TouchMove(Input& input, int64_t finger, Vec2 at) {
    if (!OnButton(finger)) input.TouchMove(finger, at);
}

void PointerRouter::TouchUp(Input& input, int64_t finger, Vec2 at) {
    if (OnButton(finger)) {
        std::erase(buttonFingers_, finger);
        return;
    }
    input.TouchMove(finger, at);
    input.TouchUp(finger);
}

void PointerRouter::MouseDown(Input& input, Vec2 at) {
    mouseOnButton_ = UIButton::TapAt(at);
    if (!mouseOnButton_) input.PointerDown(at);
}

void PointerRouter::MouseMove(Input& input, Vec2 at) {
    input.PointerMove(at);
}

void PointerRouter::MouseUp(Input& input, Vec2 at) {
    input.PointerMove(at);
    if (mouseOnButton_) {
        mouseOnButton_ = false;
        return;
    }
    input.PointerUp();
}

void PointerRouter::ReleaseAll(Input& input) {
    buttonFingers_.clear();
    mouseOnButton_ = false;
    input.ReleaseAll();
}

}  // namespace ca
