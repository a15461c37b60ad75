#include "app/headless/MonkeyInput.h"

#include <cmath>

#include "platform/random/Random.h"

namespace ca {

namespace {

constexpr uint64_t kStream = 0x6d6f6e6b6579;  // "monkey": apart from the game's own stream

// Axes on a 1/64 grid: exact in binary, so the script's text reads back to the same floats.
float Axis(float v) {
    return std::round(v * 64.0f) / 64.0f;
}

}  // namespace

Json MonkeyInput::Script(uint64_t seed, uint64_t frames, int screenWidth, int screenHeight) {
    Random r;
    r.Seed(seed, kStream);
    Json events = Json::array();
    auto event = [&](uint64_t frame, const char* kind, Json value) {
        Json e = Json::object();
        e["frame"] = frame;
        e[kind] = std::move(value);
        events.push_back(std::move(e));
    };
    float h = 0, v = 0;  // where the stick is
    uint64_t f = uint64_t(r.Range(0, 30));
    while (f < frames) {
        int pick = r.Range(0, 100);
        if (pick < 60) {
            // A swing: the stick moves to a new place over a few frames, or lets go.
            bool letGo = r.Range(0, 100) < 15;
            float toH = letGo ? 0 : Axis(r.Range(-1.0f, 1.0f));
            float toV = letGo ? 0 : Axis(r.Range(-1.0f, 1.0f));
            int steps = r.Range(1, 6);
            for (int s = 1; s <= steps && f < frames; ++s, f += 2) {
                float t = float(s) / float(steps);
                event(f, "joystick",
                      Json::array({Axis(h + (toH - h) * t), Axis(v + (toV - v) * t)}));
            }
            h = toH, v = toV;
        } else if (pick < 85) {
            // A tap: mostly anywhere (buttons and panels included), sometimes dead centre.
            if (r.Range(0, 100) < 20) {
                event(f, "tap", true);
            } else {
                event(f, "tap", Json::array({r.Range(0, screenWidth), r.Range(0, screenHeight)}));
            }
        } else {
            event(f, "space", true);
        }
        f += uint64_t(r.Range(1, 90));
    }
    return events;
}

}  // namespace ca
