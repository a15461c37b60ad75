#pragma once
// A read-only view of the running game for browser tests and for whoever debugs the page:
// named probes, each giving one JSON value, gathered into one JSON object on request.
// The engine's probes come built in; a front end or the game's assembly adds its own.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Json.h"

namespace ca {

class Engine;

class DebugState {
public:
    using Probe = std::function<Json()>;

    // Frame count, times, scene, screen, input, joystick axes, the player's leader, settings,
    // all of `engine`, which outlives this.
    explicit DebugState(Engine& engine);
    // A later probe of the same name replaces the earlier one.
    void Add(const std::string& name, Probe probe);
    // {"name": value, ...} in the order the probes were added, as compact JSON.
    std::string Text() const;

private:
    std::vector<std::pair<std::string, Probe>> probes_;
};

}  // namespace ca
