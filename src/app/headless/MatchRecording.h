#pragma once
// A recorded headless match: what it takes to play it again (scene, seed, frames, input,
// autopilot) and the state hash every `hashEvery` frames, which a replay must reproduce on
// every build of the game. Kept as JSON, the input in the input script's own format.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace ca {

class MatchRecording {
public:
    std::string scene;
    uint64_t seed = 1;
    uint64_t frames = 0;
    bool autopilot = false;
    Json input = Json::array();  // input script events
    uint64_t hashEvery = 60;
    std::vector<std::string> hashes;  // after frame hashEvery, 2 x hashEvery, ...

    Json ToJson() const;
    // Reads a recording; on failure returns false with a message naming the field.
    static bool FromJson(const Json& j, MatchRecording& out, std::string& error);
    static bool Load(const std::string& path, MatchRecording& out, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
};

}  // namespace ca
