#include "app/headless/HeadlessRunner.h"

#include <fstream>
#include <ostream>

#include "app/Autopilot.h"
#include "app/MatchEvents.h"
#include "app/MatchObserver.h"
#include "platform/data/Json.h"
#include "platform/data/StateDump.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIButton.h"

namespace ca {

int RunHeadless(Engine& engine, const CommandLine& cl, std::ostream& out, std::ostream& err) {
    InputScript script;
    script.tapFirst = &UIButton::TapAt;  // as on a screen: a tap on a button goes no further
    if (!cl.inputFile.empty()) {
        std::string text, error;
        if (!ReadTextFile(cl.inputFile, text)) {
            err << cl.inputFile << ": cannot be read\n";
            return 1;
        }
        if (!script.Parse(text, error)) {
            err << cl.inputFile << ": " << error << "\n";
            return 1;
        }
    }
    const uint64_t frames = cl.FrameCount(600);
    Autopilot autopilot;
    MatchObserver match;
    MatchEvents events;
    match.Observe(engine);
    events.Observe(engine);
    for (uint64_t f = 0; f < frames; ++f) {
        script.Apply(f, engine.input, engine.screenWidth, engine.screenHeight);
        if (cl.autopilot) autopilot.Steer(engine);
        engine.Frame(1.0 / 60.0);
        match.Observe(engine);
        events.Observe(engine);
    }
    Json dump = DumpState(engine);
    if (!cl.dumpFile.empty()) {
        std::ofstream file(cl.dumpFile, std::ios::binary | std::ios::trunc);
        file << DumpJson(dump, 1) << "\n";
        if (!file) {
            err << cl.dumpFile << ": cannot be written\n";
            return 1;
        }
    }
    Json summary = Json::object();
    summary["frames"] = frames;
    summary["game_seconds"] = engine.clock.GameTime();
    summary["objects"] = engine.scene().ObjectCount();
    summary["hash"] = StateHash(dump);
    match.AddTo(summary);
    events.AddTo(summary);
    out << summary.dump() << std::endl;
    return 0;
}

}  // namespace ca
