/*
 * Reads a JSON list of events into a list sorted by frame, then plays it into an Input as frames
 * go by. Parse refuses the whole text at the first bad event, and Apply is meant to follow only a
 * successful Parse. Apply's cursor moves forward only, so its frame numbers must not go back.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Json.h"
#include "platform/scene/FieldVisitor.h"

namespace ca {

namespace {
// [a, b] of two numbers within the bound of every number from data (no screen is near it,
// and a joystick's axes are clamped to [-1, 1] where they are read).
bool ReadPair(const Json& j, Vec2& out) {
    float a, b;
    if (!j.is_array() || j.size() != 2 || !ReadFloat(j[0], a) || !ReadFloat(j[1], b)) return false;
    if (std::fabs(a) > kDataBound || std::fabs(b) > kDataBound) return false;
    out = Vec2(a, b);
    return true;
}
}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
    events_.clear();
    next_ = 0;
    Json doc;
    if (!ParseJson(text, doc, error)) return false;
    if (!doc.is_array()) {
        error = "$: expected a list of events";
        return false;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        std::string at = "$[" + std::to_string(i) + "]";
        // The object and key tests come first because indexing a const object needs the key to be
        // there; -1 and 1.5 fail the unsigned test.
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_unsigned()) {
            error = at + ": expected an event with a \"frame\" number of 0 or more";
            return false;
        }
        // kSpace is only a placeholder: the count of kinds below ensures that a stored event had
        // its kind set by the loop.
        Event ev{e["frame"].get<uint64_t>(), Event::kSpace};
        int kinds = 0;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "frame") continue;
            ++kinds;
            if (k == "joystick") {
                if (!ReadPair(v, ev.value)) {
                    error = at + ".joystick: expected [h, v] of numbers within +-1000000";
                    return false;
                }
                ev.kind = Event::kJoystick;
            } else if (k == "space") {
                if (!v.is_boolean() || !v.get<bool>()) {
                    error = at + ".space: expected true";
                    return false;
                }
                ev.kind = Event::kSpace;
            } else if (k == "tap") {
                ev.kind = Event::kTap;
                if (v.is_boolean() && v.get<bool>()) {
                    ev.atCentre = true;
                } else if (ReadPair(v, ev.value)) {
                    ev.atCentre = false;
                } else {
                    error = at + ".tap: expected true or [x, y] of numbers within +-1000000";
                    return false;
                }
            } else {
                error = at + "." + k + ": unknown event";
                return false;
            }
        }
        if (kinds != 1) {
            error = at + ": expected exactly one of joystick, space, tap";
            return false;
        }
        events_.push_back(ev);
    }
    // Stability keeps the listed order within a frame, so of two joystick events for frame 5 the
    // one listed later wins.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::Apply(uint64_t frame, Input& input, int w, int h) {
    // The old tap is lifted before new events are read; with taps in frames 4 and 5, lifting
    // afterwards would end the second at once.
    if (tapHeld_) {
        input.PointerUp();  // a tap lasts one frame
        tapHeld_ = false;
    }
    // Events of skipped frames are caught up: if the first call is for frame 3, those of frames 1
    // and 3 both run in it.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Event::kJoystick:
                input.SetScriptedAxes(e.value);
                break;
            case Event::kSpace:
                input.PressSpace();
                break;
            case Event::kTap: {
                const Vec2 at = e.atCentre ? Vec2(w * 0.5f, h * 0.5f) : e.value;
                // This break leaves only the switch, so later events still run, and tapHeld_ stays
                // unset because no press needs lifting.
                if (tapFirst && tapFirst(at)) break;
                input.PointerDown(at);
                tapHeld_ = true;
                break;
            }
        }
    }
}

}  // namespace ca
