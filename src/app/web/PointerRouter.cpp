/*
 * Decides at the moment of a press whether it belongs to a UI button or to the engine's input, and
 * remembers the answer until the release. Touches are remembered by finger id, the mouse by a
 * single flag, so several fingers can be down on either side at once.
 */
#include "app/web/PointerRouter.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/UIButton.h"

namespace ca {

bool PointerRouter::OnButton(int64_t finger) const {
    return std::find(buttonFingers_.begin(), buttonFingers_.end(), finger) != buttonFingers_.end();
}

void PointerRouter::TouchDown(Engine& engine, int64_t finger, Vec2 at) {
    // A finger id the browser reuses starts afresh.
    std::erase(buttonFingers_, finger);
    // TapAt both presses the button and reports the hit, so it must run just once for a press.
    if (UIButton::TapAt(engine.scene(), at)) {
        buttonFingers_.push_back(finger);
    } else {
        engine.input.TouchDown(finger, at);
    }
}

void PointerRouter::TouchMove(Engine& engine, int64_t finger, Vec2 at) {
    if (!OnButton(finger)) engine.input.TouchMove(finger, at);
}

void PointerRouter::TouchUp(Engine& engine, int64_t finger, Vec2 at) {
    if (OnButton(finger)) {
        std::erase(buttonFingers_, finger);
        return;
    }
    // The input gets the final position before the release, which carries none itself.
    engine.input.TouchMove(finger, at);
    engine.input.TouchUp(finger);
}

void PointerRouter::MouseDown(Engine& engine, Vec2 at) {
    mouseOnButton_ = UIButton::TapAt(engine.scene(), at);
    if (!mouseOnButton_) engine.input.PointerDown(at);
}

void PointerRouter::MouseMove(Engine& engine, Vec2 at) {
    engine.input.PointerMove(at);
}

void PointerRouter::MouseUp(Engine& engine, Vec2 at) {
    // The pointer follows even when the press was on a button; only the release is held back,
    // since the input never saw that press.
    engine.input.PointerMove(at);
    if (mouseOnButton_) {
        mouseOnButton_ = false;
        return;
    }
    engine.input.PointerUp();
}

void PointerRouter::ReleaseAll(Engine& engine) {
    // Once forgotten, a button finger that still moves or lifts later is passed to the input like
    // any other.
    buttonFingers_.clear();
    mouseOnButton_ = false;
    engine.input.ReleaseAll();
}

}  // namespace ca
