#pragma once
// Runs a match with no window at fixed 1/60 s frames, as fast as the CPU allows, feeding
// the input script (the monkey, or the autopilot), then writes the dump and prints the
// one-line JSON summary: frames, game seconds, objects, the state hash, and how the match
// stands. It can check the game's invariants after every physics step, record the match
// and replay a recording against its state hashes.
#include <iosfwd>

#include "app/CommandLine.h"
#include "platform/Engine.h"

namespace ca {

// Exit codes of a headless run.
enum HeadlessExit {
    kHeadlessDone = 0,
    kHeadlessRefusedFile = 1,
    kHeadlessInvariantBroke = 3,
    kHeadlessReplayDiffers = 4,
};

// With --replay, takes the recording's scene, seed and frames into `cl`, before the game is
// set up. Returns false with a message when the recording cannot be read.
bool PrepareReplay(CommandLine& cl, std::string& error);

// Returns one of HeadlessExit.
int RunHeadless(Engine& engine, const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace ca
