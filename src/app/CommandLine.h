#pragma once
// The crowd-arena command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ca {

// The longest run a command line or a recording may ask for: a week of game time, far
// beyond any soak, and few enough frames that a count of them stays exact in every type.
constexpr double kMaxRunSeconds = 7 * 24 * 3600;
constexpr uint64_t kMaxRunFrames = static_cast<uint64_t>(kMaxRunSeconds) * 60;

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::string scene;      // a name from the build list
    std::string sceneFile;  // or a file path
    int level = 0;          // or a campaign level (--level N, from 1)
    bool untilResults = false;  // headless: stop once the match's results screen is up
    uint64_t seed = 1;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::string inputFile;
    std::string settingsFile;
    std::string dumpFile;
    std::string dataDir;
    // --screenshot FILE --at SECONDS [--size WxH]: run headless up to that moment, then
    // render one frame offscreen into FILE.
    std::string screenshotFile;
    double screenshotAt = 0;
    int width = 1280;  // --size: the screen (window or screenshot) in pixels
    int height = 720;
    bool autopilot = false;  // the player's joystick is steered by the autopilot
    // Soaks and replays (headless).
    bool monkey = false;           // --monkey: a seeded random player instead of --input
    bool checkInvariants = false;  // --check-invariants: after every physics step
    std::string recordFile;        // --record FILE: write the match as a recording
    std::string replayFile;        // --replay FILE: play a recording and compare its hashes

    // Frames to run: --frames, or --seconds at 60 frames a second, or `fallback`.
    uint64_t FrameCount(uint64_t fallback) const;
};

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
const char* Usage();

}  // namespace ca
