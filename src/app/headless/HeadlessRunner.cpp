/*
 * Drives an engine through a fixed number of frames and judges the result by state hashes,
 * invariant checks and a JSON summary. PrepareReplay copies a recording's settings into the
 * command line and has to run before the scene is chosen from it; RunHeadless then expects the
 * scene to be up and loads the recording again for its input and hashes. In each frame input is
 * applied, the engine advances, and then the checker, the observers and the hashing look at the
 * outcome. The audio, dump and recording files are finished before the summary is printed, so a
 * file that fails there ends the run without a summary.
 */
#include "app/headless/HeadlessRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>

#include "app/Autopilot.h"
#include "app/MatchEvents.h"
#include "app/MatchObserver.h"
#include "app/headless/InvariantCheck.h"
#include "app/headless/MatchRecording.h"
#include "app/headless/MonkeyInput.h"
#include "campaign/CampaignScenes.h"
#include "campaign/LevelFlow.h"
#include "platform/audio/WavFileOutput.h"
#include "platform/data/Json.h"
#include "platform/data/StateDump.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIButton.h"

namespace ca {

namespace {

constexpr uint64_t kHashEvery = 60;  // frames between two hashes of a recording

// The input events of the run: the replayed recording's, the monkey's or the script file's.
bool GatherInput(const Engine& engine, const CommandLine& cl, uint64_t frames,
                 const MatchRecording& replay, Json& input, std::string& error) {
    // The first source that is set wins: the recording, then the monkey, then the script file.
    // With none of them the caller's empty array stays as it is.
    if (!cl.replayFile.empty()) {
        input = replay.input;
    } else if (cl.monkey) {
        input = MonkeyInput::Script(cl.seed, frames, engine.screenWidth, engine.screenHeight);
    } else if (!cl.inputFile.empty()) {
        std::string text;
        if (!ReadTextFile(cl.inputFile, text, error, kMaxRunFileBytes)) return false;
        // The text is parsed twice: the script parser checks the events, and the Json copy is what
        // a recording stores.
        InputScript check;  // for its messages, which name the event
        if (!check.Parse(text, error) || !ParseJson(text, input, error)) {
            error = cl.inputFile + ": " + error;
            return false;
        }
    }
    return true;
}

// The physics-step hook lives only as long as the run's checker.
struct StepHook {
    // The hook captures a local checker by reference. Left installed after an early return, it
    // would have the engine call into a destroyed object.
    Engine& engine;
    ~StepHook() { engine.onPhysicsStep = nullptr; }
};

// Where the run ended and how the player's match stands: a campaign level's own record, or
// for other scenes what can be seen from outside (no kills and no coins there).
void AddCampaignTo(Json& summary, Engine& engine, const MatchObserver& match) {
    const std::string& scene = engine.ActiveSceneName();
    summary["scene"] = scene;
    summary["level"] = CampaignScenes::Data().LevelOfScene(scene);
    if (Ref<LevelFlow> flow = engine.scene().FindFirst<LevelFlow>()) {
        summary["placement"] = flow->Placement();
        summary["kills"] = flow->Kills();
        summary["peak_crowd"] = flow->PeakCrowd();
        summary["coins"] = flow->CoinsEarned();
        // Rounded to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
        summary["match_seconds"] = std::round(flow->TimeSurvived() * 100) / 100;
        return;
    }
    summary["placement"] = match.Placement();
    summary["kills"] = 0;
    summary["peak_crowd"] = match.PlayerPeak();
    summary["coins"] = 0;
}

}  // namespace

// Overwrites scene, seed, frame count and autopilot, since the hashes can only match a run that
// starts the same way. The recording is loaded into a local first, so a failed load leaves the
// command line untouched. Without a replay file it does nothing and succeeds.
bool PrepareReplay(CommandLine& cl, std::string& error) {
    if (cl.replayFile.empty()) return true;
    MatchRecording r;
    if (!MatchRecording::Load(cl.replayFile, r, error)) return false;
    cl.scene = r.scene;
    cl.seed = r.seed;
    cl.frames = r.frames;
    cl.autopilot = r.autopilot;
    return true;
}

int RunHeadless(Engine& engine, const CommandLine& cl, std::ostream& out, std::ostream& err) {
    const uint64_t frames = cl.FrameCount(600);
    Autopilot autopilot;
    MatchObserver match;
    MatchEvents events;
    // Both observers see the scene once before the first frame, then again after every frame.
    match.Observe(engine);
    events.Observe(engine);
    MatchRecording replay;
    std::string error;
    if (!cl.replayFile.empty() && !MatchRecording::Load(cl.replayFile, replay, error)) {
        err << "crowd-arena: " << error << "\n";
        return kHeadlessRefusedFile;
    }
    Json input = Json::array();
    InputScript script;
    // As on a screen: a tap on a button goes no further.
    script.tapFirst = [&engine](Vec2 at) { return UIButton::TapAt(engine.scene(), at); };
    // Whatever its source, the input is turned back into text and goes through the one script
    // parser, so a recording's events are checked like those of a file.
    if (!GatherInput(engine, cl, frames, replay, input, error) ||
        !script.Parse(input.dump(), error)) {
        err << "crowd-arena: " << error << "\n";
        return kHeadlessRefusedFile;
    }
    // Taken before the loop because the active scene can change during the run: a recording has to
    // name the scene it began in, while the summary names the one it ended in.
    const std::string startScene = engine.ActiveSceneName();
    if (!cl.audioOutFile.empty()) {
        auto wav = std::make_unique<WavFileOutput>();
        if (!wav->Open(cl.audioOutFile, error)) {
            err << error << "\n";
            return kHeadlessRefusedFile;
        }
        engine.audio.SetOutput(std::move(wav));
    }

    InvariantCheck check;
    // Declared after the checker, so it is destroyed first and the callback is gone before the
    // object it uses.
    StepHook hook{engine};
    if (cl.checkInvariants)
        engine.onPhysicsStep = [&] {
            check.Run(engine.scene(), engine.clock.FrameCount(), &engine.physics);
        };

    const bool replaying = !cl.replayFile.empty();
    const bool hashing = replaying || !cl.recordFile.empty();
    // A replay hashes at the recording's own interval, otherwise the two lists could not be
    // compared entry by entry.
    const uint64_t hashEvery = replaying ? replay.hashEvery : kHashEvery;
    std::vector<std::string> hashes;
    uint64_t firstDifference = 0;  // the frame after which the hashes first differ; 0: none
    uint64_t ran = 0;
    for (uint64_t f = 0; f < frames; ++f) {
        // Tested before the frame runs, so ran stays the number of completed frames: results seen
        // at f = 300 leave it at 300, for frames 0 to 299.
        if (cl.untilResults)
            if (Ref<LevelFlow> flow = engine.scene().FindFirst<LevelFlow>())
                if (flow->GetStage() == LevelFlow::kResults) break;
        ran = f + 1;
        script.Apply(f, engine.input, engine.screenWidth, engine.screenHeight);
        if (cl.autopilot) autopilot.Steer(engine);
        engine.Frame(1.0 / 60.0);
        // Once more after the end of the frame, with its destroys done.
        if (cl.checkInvariants)
            check.RunAfterFrame(engine.scene(), engine.clock.FrameCount(), &engine.physics);
        match.Observe(engine);
        events.Observe(engine);
        // With an interval of 60 the first hash comes after f = 59, and 600 frames give ten. Code
        // added below this line runs on hashing frames only.
        if (!hashing || (f + 1) % hashEvery != 0) continue;
        hashes.push_back(StateHash(DumpState(engine)));
        size_t i = hashes.size() - 1;
        // Only the first difference is reported. An index past the recording's list counts as one,
        // and is tested first so that the list is not read out of range.
        if (replaying && !firstDifference &&
            (i >= replay.hashes.size() || hashes[i] != replay.hashes[i])) {
            firstDifference = f + 1;
            err << "crowd-arena: replay: after frame " << f + 1 << " the state hashes " << hashes[i]
                << ", the recording has "
                << (i < replay.hashes.size() ? replay.hashes[i] : std::string("none")) << "\n";
        }
    }
    engine.onPhysicsStep = nullptr;
    // Every hash made so far matched, but the recording holds more, as when it has 10 and this run
    // made 8. No single frame is to blame, so the requested frame count is given.
    if (replaying && !firstDifference && hashes.size() != replay.hashes.size()) {
        firstDifference = frames;
        err << "crowd-arena: replay: " << hashes.size() << " hashes, the recording has "
            << replay.hashes.size() << "\n";
    }

    if (!engine.audio.CloseOutput(error)) {
        err << error << "\n";
        return kHeadlessRefusedFile;
    }
    // One dump serves both the file and the summary's hash, so the two describe the same state.
    Json dump = DumpState(engine);
    if (!cl.dumpFile.empty()) {
        std::ofstream file(cl.dumpFile, std::ios::binary | std::ios::trunc);
        file << DumpJson(dump, 1) << "\n";
        // A file that did not open leaves the stream failed as well, so this one test also covers
        // the open.
        if (!file) {
            err << "crowd-arena: " << cl.dumpFile << ": cannot be written\n";
            return kHeadlessRefusedFile;
        }
    }
    if (!cl.recordFile.empty()) {
        MatchRecording r;
        r.scene = startScene;
        r.seed = cl.seed;
        // The frames really run, not those asked for, so a run that stopped early at the results
        // replays at its true length.
        r.frames = ran;
        // The autopilot's steering is not part of the stored input, so a replay has to run the
        // autopilot again.
        r.autopilot = cl.autopilot;
        r.input = input;
        r.hashEvery = hashEvery;
        r.hashes = hashes;
        if (!r.Save(cl.recordFile, error)) {
            err << "crowd-arena: " << error << "\n";
            return kHeadlessRefusedFile;
        }
    }

    Json summary = Json::object();
    summary["frames"] = ran;
    summary["game_seconds"] = engine.clock.GameTime();
    summary["objects"] = engine.scene().ObjectCount();
    summary["hash"] = StateHash(dump);
    match.AddTo(summary);
    AddCampaignTo(summary, engine, match);
    events.AddTo(summary);
    Json sounds = Json::object();
    const auto& kinds = engine.audio.Bank().Sounds();
    // Names and counts are paired by index, up to the end of the shorter list.
    for (size_t i = 0; i < kinds.size() && i < engine.audio.Counts().size(); ++i)
        sounds[kinds[i].name] = engine.audio.Counts()[i];
    summary["sounds"] = sounds;
    if (cl.checkInvariants) {
        summary["invariant_checks"] = check.Runs();
        summary["invariant_breaks"] = check.Breaks();
        for (const std::string& r : check.Reports()) err << "crowd-arena: invariant: " << r << "\n";
        // With 25 breaks and 20 kept reports the last line says 5 more.
        if (check.Breaks() > check.Reports().size())
            err << "crowd-arena: invariant: ... and " << check.Breaks() - check.Reports().size()
                << " more\n";
    }
    if (replaying) {
        summary["replay"] = firstDifference ? "differs" : "same";
        if (firstDifference) summary["replay_frame"] = firstDifference;
    }
    out << summary.dump() << std::endl;
    // A replay that differs takes precedence over a broken invariant in the exit code; the summary
    // has been printed in both cases.
    if (replaying && firstDifference) return kHeadlessReplayDiffers;
    if (check.Breaks() > 0) return kHeadlessInvariantBroke;
    return kHeadlessDone;
}

}  // namespace ca
