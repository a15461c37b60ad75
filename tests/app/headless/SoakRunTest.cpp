// The headless runner's soak and replay modes, end to end through the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/MatchRecording.h"
#include "platform/data/Json.h"

namespace ca {
namespace {

struct RunResult {
    int code = -1;
    Json summary;
    std::string err;
};

RunResult RunArgs(std::vector<std::string> args) {
    RunResult r;
    std::string error;
    auto cl = ParseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    if (!cl) return r;
    cl->dataDir = CA_DATA_DIR;
    if (!PrepareReplay(*cl, error)) {
        r.code = kHeadlessRefusedFile;
        r.err = error;
        return r;
    }
    Engine engine;
    EXPECT_EQ(SetUpGame(engine, *cl), "");
    std::ostringstream out, err;
    r.code = RunHeadless(engine, *cl, out, err);
    r.err = err.str();
    std::string perr;
    if (!out.str().empty()) {
        EXPECT_TRUE(ParseJson(out.str(), r.summary, perr)) << out.str();
    }
    return r;
}

std::string TempFile(const char* name) {
    return testing::TempDir() + "/" + name;
}

TEST(SoakRun, CommandLineTakesTheSoakAndReplayFlags) {
    std::string err;
    auto c = ParseCommandLine({"--monkey", "--check-invariants", "--record", "r.json"}, err);
    ASSERT_TRUE(c) << err;
    EXPECT_TRUE(c->monkey);
    EXPECT_TRUE(c->checkInvariants);
    EXPECT_EQ(c->recordFile, "r.json");
    EXPECT_TRUE(c->headless) << "soak runs are headless";
    auto r = ParseCommandLine({"--replay", "a.json", "--record", "b.json"}, err);
    ASSERT_TRUE(r) << "a replay can be recorded again: " << err;
    EXPECT_EQ(r->replayFile, "a.json");
    const std::vector<std::vector<std::string>> bad = {
        {"--monkey", "--input", "x.json"},
        {"--replay", "a.json", "--seed", "2"},
        {"--replay", "a.json", "--monkey"},
        {"--replay", "a.json", "--frames", "9"},
        {"--replay", "a.json", "--scene", "Arena"},
        {"--record", "r.json", "--scene-file", "s.json"},
        {"--replay"}};
    for (auto& args : bad) EXPECT_FALSE(ParseCommandLine(args, err)) << args[0] << " " << args[1];
}

TEST(SoakRun, MatchesKeepEveryInvariantAfterEveryPhysicsStep) {
    // The soak's two players: the monkey alone, and the autopilot steering while the
    // monkey taps (the tutorial waits for taps behind its panels).
    const std::vector<std::vector<std::string>> players = {{"--monkey"},
                                                           {"--autopilot", "--monkey"}};
    for (const auto& player : players) {
        for (const char* scene : {"Arena", "Tutorial"}) {
            std::vector<std::string> args = player;
            for (const char* a :
                 {"--check-invariants", "--seed", "21", "--frames", "300", "--scene"})
                args.push_back(a);
            args.push_back(scene);
            RunResult r = RunArgs(args);
            EXPECT_EQ(r.code, kHeadlessDone) << player.size() << " " << scene << ": " << r.err;
            EXPECT_EQ(r.summary["invariant_breaks"], 0) << r.err;
            // Once after every frame's end, and after every step: 0.02 s steps in 1/60 s
            // frames make at most five steps every six frames, fewer while a panel or the
            // end of the match freezes time.
            EXPECT_GE(r.summary["invariant_checks"].get<int>(), 300)
                << player.size() << " " << scene;
            EXPECT_LE(r.summary["invariant_checks"].get<int>(), 300 + 250);
        }
    }
}

TEST(SoakRun, ARecordedMatchReplaysToTheSameHashes) {
    const std::string path = TempFile("soak_record.json");
    RunResult first = RunArgs({"--monkey", "--seed", "8", "--frames", "300", "--record", path});
    ASSERT_EQ(first.code, kHeadlessDone) << first.err;
    MatchRecording rec;
    std::string error;
    ASSERT_TRUE(MatchRecording::Load(path, rec, error)) << error;
    EXPECT_EQ(rec.seed, 8u);
    EXPECT_EQ(rec.frames, 300u);
    EXPECT_EQ(rec.scene, "Tutorial") << "a fresh install starts in the tutorial, recorded by name";
    EXPECT_EQ(rec.hashes.size(), 5u);
    EXPECT_FALSE(rec.input.empty());

    RunResult again = RunArgs({"--replay", path});
    EXPECT_EQ(again.code, kHeadlessDone) << again.err;
    EXPECT_EQ(again.summary["replay"], "same");
    EXPECT_EQ(again.summary["hash"], first.summary["hash"]);

    // A recording that a later build no longer matches names the first frame that differs.
    rec.hashes[2] = "0000000000000000";
    ASSERT_TRUE(rec.Save(path, error)) << error;
    RunResult off = RunArgs({"--replay", path});
    EXPECT_EQ(off.code, kHeadlessReplayDiffers);
    EXPECT_EQ(off.summary["replay"], "differs");
    EXPECT_EQ(off.summary["replay_frame"], 180);
    EXPECT_NE(off.err.find("after frame 180"), std::string::npos) << off.err;

    // Recorded again from the replay, it has the build's own hashes once more.
    const std::string renewed = TempFile("soak_renewed.json");
    EXPECT_EQ(RunArgs({"--replay", path, "--record", renewed}).code, kHeadlessReplayDiffers);
    EXPECT_EQ(RunArgs({"--replay", renewed}).code, kHeadlessDone);
}

// A recording vouches for its frames with a hash for each stretch of them; one that has
// run out of hashes before its frames end is refused rather than played on unchecked.
TEST(SoakRun, ARecordingWithFewerHashesThanItsFramesIsRefused) {
    const std::string path = TempFile("soak_short.json");
    ASSERT_EQ(RunArgs({"--monkey", "--seed", "2", "--frames", "120", "--record", path}).code, 0);
    MatchRecording rec;
    std::string error;
    ASSERT_TRUE(MatchRecording::Load(path, rec, error)) << error;
    rec.hashes.pop_back();
    ASSERT_TRUE(rec.Save(path, error)) << error;
    RunResult r = RunArgs({"--replay", path});
    EXPECT_EQ(r.code, kHeadlessRefusedFile) << r.err;
    EXPECT_NE(r.err.find("$.hashes: expected 2 hashes for 120 frames"), std::string::npos) << r.err;
}

TEST(SoakRun, ABrokenRecordingIsRefusedWithItsField) {
    const std::string path = TempFile("soak_broken.json");
    std::ofstream(path) << R"({"scene": "Arena", "seed": -3, "frames": 10, "hash_every": 60,
                              "hashes": [], "input": []})";
    RunResult r = RunArgs({"--replay", path});
    EXPECT_EQ(r.code, kHeadlessRefusedFile);
    EXPECT_NE(r.err.find("$.seed"), std::string::npos) << r.err;
    RunResult missing = RunArgs({"--replay", TempFile("no_such_recording.json")});
    EXPECT_EQ(missing.code, kHeadlessRefusedFile);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace ca
