// Campaign levels through the command line and the headless runner.
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/data/Json.h"

namespace ca {
namespace {

// A level is tested in two places: the parser refuses malformed or conflicting flags, and
// SetUpGame refuses a level number beyond the campaign's last.
TEST(CampaignCommandLine, LevelIsANumberFromOneAndExcludesOtherScenes) {
    std::string error;
    auto ok = ParseCommandLine({"--headless", "--level", "3", "--until-results"}, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->level, 3);
    EXPECT_TRUE(ok->untilResults);
    // Zero lies below the first level, "x" is no number, a bare flag lacks its value, and a level
    // excludes --scene, --scene-file and --replay.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--level", "0"},
                                         {"--level", "x"},
                                         {"--level"},
                                         {"--level", "2", "--scene", "Arena"},
                                         {"--level", "2", "--scene-file", "a.json"},
                                         {"--replay", "r.json", "--level", "2"}}) {
        // Emptied first, so that the message found below must come from this refusal and not from
        // the one before.
        error.clear();
        EXPECT_FALSE(ParseCommandLine(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
    Engine e;
    CommandLine cl;
    cl.headless = true;
    cl.dataDir = CA_DATA_DIR;
    // Set by hand, past the parser: the upper end is SetUpGame's to check, and its returned
    // message gives the range.
    cl.level = 99;
    EXPECT_NE(SetUpGame(e, cl).find("the campaign has levels 1 to "), std::string::npos);
}

// Takes the arguments through parsing, setup and the headless run on an engine of its own, and
// reads what the run wrote to `out` back as JSON. Messages go to `err`, apart from the summary,
// and are shown if the run fails.
Json RunGame(std::vector<std::string> args) {
    std::string error;
    auto cl = ParseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    cl->dataDir = CA_DATA_DIR;
    Engine e;
    EXPECT_EQ(SetUpGame(e, *cl), "");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(e, *cl, out, err), 0) << err.str();
    Json j;
    EXPECT_TRUE(ParseJson(out.str(), j, error)) << out.str();
    return j;
}

TEST(CampaignRun, TheAutopilotPlaysALevelToItsResultsAndTheSummarySaysHowItWent) {
    const std::vector<std::string> args = {"--headless",  "--level",   "1",   "--seed",         "4",
                                           "--autopilot", "--seconds", "600", "--until-results"};
    // The two runs share no engine, so equal hashes mean that the seed and the flags decide the
    // match.
    Json a = RunGame(args), b = RunGame(args);
    EXPECT_EQ(a["hash"], b["hash"]) << "a seed gives one match";
    EXPECT_EQ(a["scene"], "Level1");
    EXPECT_EQ(a["level"], 1);
    const std::string result = a["result"];
    // "running" here would mean that 600 seconds were not enough to finish.
    ASSERT_TRUE(result == "win" || result == "lose") << a.dump();
    // A lost level is placement 2; a lost arena match can end lower, as the last test allows.
    EXPECT_EQ(a["placement"], result == "win" ? 1 : 2);
    // 600 seconds at 60 frames each are 36000 frames, the count a run without --until-results
    // would reach.
    EXPECT_LT(a["frames"].get<int>(), 600 * 60) << "the run stops at the results";
    EXPECT_GT(a["match_seconds"].get<double>(), 0);
    EXPECT_GE(a["peak_crowd"].get<int>(), 0);
    // A win must bring at least one coin; a loss may bring none.
    EXPECT_GE(a["coins"].get<int>(), result == "win" ? 1 : 0);
    EXPECT_GE(a["kills"].get<int>(), 0);
}

TEST(CampaignRun, WithoutAnyoneToTapTheCardTheLevelWaits) {
    // No --autopilot, so nothing closes the card, and 5 seconds of frames pass with no game time.
    // Placement stays 0 while no result is known.
    Json j = RunGame({"--headless", "--level", "2", "--seconds", "5"});
    EXPECT_EQ(j["result"], "running");
    EXPECT_EQ(j["placement"], 0);
    EXPECT_EQ(j["game_seconds"], 0.0) << "the card holds the match";
}

TEST(CampaignRun, TheArenaSummaryHasTheSameFields) {
    Json j = RunGame(
        {"--headless", "--scene", "Arena", "--seed", "3", "--autopilot", "--seconds", "120"});
    EXPECT_EQ(j["scene"], "Arena");
    // Level 0 marks a scene outside the campaign.
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["kills"], 0);
    EXPECT_EQ(j["coins"], 0);
    // After 120 seconds the match may still be running, and then neither branch below applies.
    const std::string result = j["result"];
    if (result == "win") {
        EXPECT_EQ(j["placement"], 1);
    }
    if (result == "lose") {
        EXPECT_GE(j["placement"].get<int>(), 2);
    }
    EXPECT_GE(j["peak_crowd"].get<int>(), j["crowds"][0]["size"].get<int>());
}

}  // namespace
}  // namespace ca
