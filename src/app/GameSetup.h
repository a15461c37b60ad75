#pragma once
// What every front end does before the first frame: data folder, build list, behaviour
// classes, seed, stored settings and the first scene.
#include <string>

#include "app/CommandLine.h"
#include "platform/Engine.h"

namespace ca {

// Returns an error message (the loader's, for a refused scene), or empty on success.
std::string SetUpGame(Engine& engine, const CommandLine& cl);

}  // namespace ca
