// Fuzzes the input-script reader: any text parses or gives a message, and a script that
// parses feeds its events into the input state frame by frame without trouble.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ca::InputScript script;
    std::string error;
    if (!script.Parse(text, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // Parsing is repeatable and replaces what was there.
    size_t events = script.EventCount();
    if (!script.Parse(text, error) || script.EventCount() != events) std::abort();

    // Whatever the script says, the game only ever sees finite axes and pointer positions.
    ca::Input input;
    auto check = [&input] {
        ca::Vec2 p = input.PointerPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        if (const auto& axes = input.ScriptedAxes())
            if (!std::isfinite(axes->x) || !std::isfinite(axes->y)) std::abort();
    };
    for (uint64_t frame = 0; frame < 64; ++frame) {
        script.Apply(frame, input, 360, 640);
        check();
        input.EndFrame();
    }
    script.Apply(UINT64_MAX, input, 360, 640);  // everything left is due
    check();
    return 0;
}
