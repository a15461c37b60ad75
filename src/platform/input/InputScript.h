#pragma once
// A scripted input for the headless runner and tests: a JSON array of events
//   {"frame": N, "joystick": [h, v]}   axes from frame N until the next joystick event
//   {"frame": N, "space": true}        space bar pressed in frame N
//   {"frame": N, "tap": true}          primary pointer pressed in frame N (screen centre)
//   {"frame": N, "tap": [x, y]}        ... at pixel (x, y), bottom-left origin
// Frames count from 0, the first frame run.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace ca {

class InputScript {
public:
    // Parses the text; on failure returns false with a message naming the event.
    bool Parse(const std::string& text, std::string& error);
    // Feeds the events of `frame` into the input state before that frame runs.
    void Apply(uint64_t frame, Input& input, int screenWidth, int screenHeight);
    size_t EventCount() const { return events_.size(); }
    // Offered every tap first, as a front end offers presses to the UI's buttons; a tap
    // it takes (returns true for) does not reach the input state.
    std::function<bool(Vec2 pixel)> tapFirst;

private:
    struct Event {
        uint64_t frame;
        enum Kind { kJoystick, kSpace, kTap } kind;
        Vec2 value{0};
        bool atCentre = true;
    };
    std::vector<Event> events_;  // sorted by frame, stable
    size_t next_ = 0;
    bool tapHeld_ = false;
};

}  // namespace ca
