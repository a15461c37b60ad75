#pragma once
// What the page's address asks of a run: `?scene=Tutorial` picks a scene of the build list,
// `?level=N` a campaign level, `?seed=N` fixes the random seed so a match can be played
// again. Anything else, or a value
// that does not fit, is ignored with a note, so a mistyped link still starts the game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ca {

struct LaunchOptions {
    std::string scene;               // a build-list name, or empty for the default scene
    int level = 0;                   // a campaign level from 1, or 0; the scene wins over it
    std::optional<uint64_t> seed;    // absent: the front end picks one
    std::vector<std::string> notes;  // what was ignored and why, for the console

    // `query` is location.search, with or without its leading '?'.
    static LaunchOptions Parse(std::string_view query, const std::vector<std::string>& buildList);
};

}  // namespace ca
