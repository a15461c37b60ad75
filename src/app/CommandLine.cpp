/*
 * Turns the program's argument strings into a CommandLine, or into nothing and a message for the
 * user. ParseCommandLine walks the list once and stores each option as it meets it, so a repeated
 * option keeps its last value; rules about combinations wait until the walk is over, which makes
 * the order of options irrelevant. Paths and names are kept as plain text and no file is opened
 * here. FrameCount is for afterwards: it turns the stored run length into frames at 60 a second.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace ca {

// The text is one string literal that lives as long as the program, so callers don't free it.
// Nothing ties it to the branches of ParseCommandLine: a new option has to be added in both
// places.
const char* Usage() {
    return "usage: crowd-arena [options]\n"
           "  --headless            run without a window, as fast as the CPU allows\n"
           "  --scene NAME          start in the scene NAME of the build list (default: index 0)\n"
           "  --scene-file PATH     start in the scene file PATH\n"
           "  --level N             start in campaign level N (from 1)\n"
           "  --until-results       headless: stop once the match's results screen is up\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --frames N            headless: run N frames of 1/60 s\n"
           "  --seconds S           headless: run S seconds (60 frames a second)\n"
           "  --input FILE          headless: a JSON input script\n"
           "  --settings FILE       stored settings file (default: the user's data folder;\n"
           "                        headless runs without it start as a fresh install)\n"
           "  --dump FILE           headless: write the final state as JSON\n"
           "  --data DIR            the game's data folder\n"
           "  --screenshot FILE     run headless up to --at, then save one frame as a PNG\n"
           "  --at SECONDS          the moment of the screenshot (default 0)\n"
           "  --size WxH            window or screenshot size in pixels (default 1280x720)\n"
           "  --autopilot           headless: steer the player towards free stickmen, clear of\n"
           "                        walls (overrides the script's joystick)\n"
           "  --monkey              headless: a random player of joystick swings, taps and\n"
           "                        space presses, drawn from the seed\n"
           "  --check-invariants    headless: check the crowds, the free list and the bullets\n"
           "                        after every physics step (exit code 3 when one breaks)\n"
           "  --record FILE         headless: write seed, input and a state hash every 60\n"
           "                        frames to FILE\n"
           "  --replay FILE         headless: play a recording again and compare its hashes\n"
           "                        (exit code 4 when they differ)\n"
           "  --help                this text\n";
}

// Both lengths are optionals tested for presence, not value, so `--frames 0` gives 0 and not the
// fallback.
uint64_t CommandLine::FrameCount(uint64_t fallback) const {
    if (frames) return *frames;
    // Rounds to the nearest frame: 0.01 s is 0.6 and gives 1 frame, 0.008 s is 0.48 and gives
    // none.
    if (seconds) return static_cast<uint64_t>(std::llround(*seconds * 60.0));
    return fallback;
}

namespace {
// Digits only, to the very end: from_chars takes no sign or leading space and reports overflow,
// and the pointer test refuses "12x". That case has already written 12 to `out`, so callers must
// not use it after a false.
bool ToU64(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}
// "WxH", each side 1 to 8192 pixels.
bool ToSize(const std::string& s, int& w, int& h) {
    // Splits at the first 'x'; a second one, as in "1x2x3", leaves "2x3" for the height, which
    // ToU64 refuses. An empty side is refused there too.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!ToU64(s.substr(0, x), a) || !ToU64(s.substr(x + 1), b)) return false;
    if (a < 1 || b < 1 || a > 8192 || b > 8192) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    w = int(a), h = int(b);
    return true;
}
// The number follows kMaxRunSeconds but the words in brackets are fixed, so they must change
// together.
std::string MaxSeconds() {
    return std::to_string(static_cast<uint64_t>(kMaxRunSeconds)) + " (a week)";
}
// strtod also reads exponents, "inf" and "nan", and turns "1e999" into infinity; isfinite refuses
// the non-finite ones. Unlike ToU64 it skips leading spaces.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}
}  // namespace

// `args` must not hold the program's own name, which would be refused as an unknown option. The
// first fault ends the parse with `error` set; on success `error` is left untouched. `--help`
// doesn't end the walk, so a later mistake is still refused.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine c;
    // The plain fields can't show whether an option was given or merely has its default, and the
    // checks after the loop need to know: `--at 0` counts as given.
    bool atGiven = false;
    bool seedGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so `--scene --headless` names a scene
        // "--headless". Moving `i` on keeps the loop from reading the value as an option; `a`
        // still refers to the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--autopilot") {
            c.autopilot = true;
        } else if (a == "--scene") {
            if (!value(c.scene)) return std::nullopt;
        } else if (a == "--level") {
            uint64_t n;
            if (!value(v)) return std::nullopt;
            // The upper bound also makes the cast to int below lossless, and refusing 0 leaves it
            // free to count as "no level" in the later checks.
            if (!ToU64(v, n) || n < 1 || n > 99) {
                error = "--level takes a level number from 1";
                return std::nullopt;
            }
            c.level = static_cast<int>(n);
        } else if (a == "--until-results") {
            c.untilResults = true;
        } else if (a == "--scene-file") {
            if (!value(c.sceneFile)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(c.inputFile)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(c.settingsFile)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(c.dumpFile)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--monkey") {
            c.monkey = true;
        } else if (a == "--check-invariants") {
            c.checkInvariants = true;
        } else if (a == "--record") {
            if (!value(c.recordFile)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(c.replayFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return std::nullopt;
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            if (!ToDouble(v, c.screenshotAt) || c.screenshotAt > kMaxRunSeconds) {
                error = "--at takes a number of seconds from 0 to " + MaxSeconds();
                return std::nullopt;
            }
            atGiven = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ToSize(v, c.width, c.height)) {
                error = "--size takes WIDTHxHEIGHT, each 1 to 8192 pixels";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ToU64(v, c.seed)) {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
            seedGiven = true;
        } else if (a == "--frames") {
            uint64_t n;
            if (!value(v)) return std::nullopt;
            if (!ToU64(v, n) || n > kMaxRunFrames) {
                error = "--frames takes a whole number from 0 to " + std::to_string(kMaxRunFrames);
                return std::nullopt;
            }
            c.frames = n;
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return std::nullopt;
            // The cap also keeps FrameCount's product small: a week is 604800 s, or 36288000
            // frames.
            if (!ToDouble(v, s) || s > kMaxRunSeconds) {
                error = "--seconds takes a number from 0 to " + MaxSeconds();
                return std::nullopt;
            }
            c.seconds = s;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Adds up the three tests as 0 or 1: a scene and a level give 1 + 0 + 1 = 2 and are refused.
    // An empty name counts as not given.
    if ((!c.scene.empty()) + (!c.sceneFile.empty()) + (c.level > 0) > 1) {
        error = "--scene, --scene-file and --level exclude each other";
        return std::nullopt;
    }
    if (atGiven && c.screenshotFile.empty()) {
        error = "--at needs --screenshot";
        return std::nullopt;
    }
    if (!c.screenshotFile.empty() && (c.frames || c.seconds)) {
        error = "--screenshot runs up to --at; --frames and --seconds do not apply";
        return std::nullopt;
    }
    if (c.monkey && !c.inputFile.empty()) {
        error = "--monkey and --input exclude each other";
        return std::nullopt;
    }
    // Options that don't alter what is played, such as `--dump` or `--check-invariants`, stay
    // allowed. `seedGiven` catches even a seed equal to the default.
    if (!c.replayFile.empty() &&
        (c.monkey || c.autopilot || seedGiven || c.frames || c.seconds || !c.inputFile.empty() ||
         !c.scene.empty() || !c.sceneFile.empty() || c.level > 0)) {
        error = "--replay plays the recording's own scene, seed, frames and input";
        return std::nullopt;
    }
    // Soak and replay runs exist only headless.
    if (c.monkey || c.checkInvariants || !c.recordFile.empty() || !c.replayFile.empty())
        c.headless = true;
    if (!c.recordFile.empty() && !c.sceneFile.empty()) {
        error = "--record plays a scene of the build list, not --scene-file";
        return std::nullopt;
    }
    // Without this FrameCount would silently prefer `--frames`.
    if (c.frames && c.seconds) {
        error = "--frames and --seconds exclude each other";
        return std::nullopt;
    }
    return c;
}

}  // namespace ca
