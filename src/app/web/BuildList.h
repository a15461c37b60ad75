#pragma once
// The build list, read from DATA/build.json: {"scenes": ["Arena", "Tutorial"]}. Its order
// gives each scene its index, and the first scene is the one a run starts with.
#include <string>
#include <vector>

namespace ca {

struct BuildList {
    std::vector<std::string> scenes;
    std::string error;  // empty when the file was read whole

    // A missing or broken file gives an empty list and says why; it never stops the game.
    static BuildList Read(const std::string& dataDir);
};

}  // namespace ca
