#pragma once
// Runs a match with no window at fixed 1/60 s frames, as fast as the CPU allows, feeding
// the input script (or the autopilot), then writes the dump and prints the one-line JSON
// summary: frames, game seconds, objects, the state hash, and how the match stands.
#include <iosfwd>

#include "app/CommandLine.h"
#include "platform/Engine.h"

namespace ca {

// The exit code: 0 done, 1 a refused file.
int RunHeadless(Engine& engine, const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace ca
