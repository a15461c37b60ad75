// Replays every recorded match in this folder and compares the state hash every 60 frames
// with the recording: a build that plays a match differently from the one that recorded it
// (another compiler, another standard library, the browser build) fails here, at the
// first second that differs.
//
// A change that alters play on purpose (game code, scene data) alters the hashes too: then
// record the matches again with the same seed and input,
//   build/native/src/app/crowd-arena --replay tests/determinism/NAME.json
//       --record tests/determinism/NAME.json   (one command)
// and commit the new hashes with the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"

namespace ca {
namespace {

std::vector<std::string> Recordings() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(CA_TEST_DIR "/determinism"))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Determinism, EveryRecordedMatchReplaysToItsHashes) {
    const std::vector<std::string> files = Recordings();
    ASSERT_GE(files.size(), 2u) << "a recording of each scene";
    for (const std::string& file : files) {
        std::string error;
        auto cl = ParseCommandLine({"--replay", file}, error);
        ASSERT_TRUE(cl) << error;
        cl->dataDir = CA_DATA_DIR;
        ASSERT_TRUE(PrepareReplay(*cl, error)) << error;
        Engine engine;
        ASSERT_EQ(SetUpGame(engine, *cl), "") << file;
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadless(engine, *cl, out, err), kHeadlessDone)
            << file << ": " << err.str() << "if play changed on purpose, record it again:\n"
            << "  build/native/src/app/crowd-arena --replay " << file << " --record " << file;
    }
}

}  // namespace
}  // namespace ca
