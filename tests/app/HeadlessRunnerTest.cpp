/*
 * Checks a headless run from its flags and input script to the summary line and the dump file. The
 * run tests fill a CommandLine by hand and pass it to SetUpGame, where an empty return means
 * success; RunHeadless then takes the same engine and command line, returns 0 and writes the
 * summary as JSON. The input script tests need no engine: they apply a script to an Input frame by
 * frame and look at what a game would see. Setup has to come before the run, and the dump is read
 * after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/data/Json.h"
#include "platform/input/InputScript.h"

namespace ca {
namespace {

TEST(CommandLine, ParsesFlagsAndRefusesBadOnes) {
    std::string err;
    auto c = ParseCommandLine({"--headless", "--scene", "Arena", "--seed", "7", "--seconds", "2.5"},
                              err);
    ASSERT_TRUE(c) << err;
    EXPECT_TRUE(c->headless);
    EXPECT_EQ(c->scene, "Arena");
    EXPECT_EQ(c->seed, 7u);
    // 2.5 seconds at 60 frames a second make 150, which wins over the 600 passed in.
    EXPECT_EQ(c->FrameCount(600), 150u);
    // Unknown flag, missing value, negative seed, a word for a number, a value that is not finite,
    // and two pairs that exclude each other.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {"--seed"},
                                                       {"--seed", "-1"},
                                                       {"--frames", "ten"},
                                                       {"--seconds", "nan"},
                                                       {"--scene", "A", "--scene-file", "b.json"},
                                                       {"--frames", "1", "--seconds", "1"}};
    for (auto& args : bad) EXPECT_FALSE(ParseCommandLine(args, err)) << args[0];
}

TEST(InputScript, ParsesEventsAndFeedsThemFrameByFrame) {
    InputScript s;
    std::string err;
    // Frame 2 is listed before frame 0: an event takes effect on its own frame, whatever its place
    // in the list.
    ASSERT_TRUE(s.Parse(R"([{"frame": 2, "joystick": [1, 0]}, {"frame": 0, "space": true},
                            {"frame": 3, "tap": [10, 20]}])",
                        err))
        << err;
    Input in;
    s.Apply(0, in, 100, 100);
    EXPECT_TRUE(in.SpacePressed());
    EXPECT_FALSE(in.ScriptedAxes());
    // Closes frame 0, so that the press of the space key is gone when frame 1 is checked.
    in.EndFrame();
    s.Apply(1, in, 100, 100);
    EXPECT_FALSE(in.SpacePressed());
    s.Apply(2, in, 100, 100);
    // An ASSERT, since the next line dereferences the axes.
    ASSERT_TRUE(in.ScriptedAxes());
    EXPECT_EQ(*in.ScriptedAxes(), Vec2(1, 0));
    s.Apply(3, in, 100, 100);
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_EQ(in.PointerPosition(), Vec2(10, 20));
    in.EndFrame();
    s.Apply(4, in, 100, 100);
    EXPECT_FALSE(in.PointerHeld()) << "a tap lasts one frame";
    EXPECT_EQ(*in.ScriptedAxes(), Vec2(1, 0)) << "the joystick holds until the next event";

    const char* bad[] = {
        "{}", "[1]", R"([{"frame": -1, "space": true}])", R"([{"frame": 1, "jump": true}])",
        R"([{"frame": 1}])", R"([{"frame": 1, "joystick": [1]}])",
        R"([{"frame": 1, "space": true, "tap": true}])", "[{\"frame\": 1,",
        // Numbers beyond float's range would arrive as infinities.
        R"([{"frame": 1, "joystick": [1e39, 0]}])", R"([{"frame": 1, "tap": [0, -1e39]}])"};
    // The same script object takes one bad text after another; each has to be refused on its own.
    for (const char* text : bad) EXPECT_FALSE(s.Parse(text, err)) << text;
}

TEST(InputScript, OffersTapsFirstAndATakenTapGoesNoFurther) {
    // Static, so that the lambda below reaches it without a capture. It outlives the test body,
    // hence the clear, which keeps a repeated run from seeing old taps.
    static std::vector<Vec2> offered;
    offered.clear();
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse(R"([{"frame": 0, "tap": [10, 20]}, {"frame": 1, "tap": true}])", err));
    // Returning true takes the tap. (10, 20) has x below 50 and is taken; (50, 50) is not below 50
    // and goes on to the Input.
    s.tapFirst = [](Vec2 p) {
        offered.push_back(p);
        return p.x < 50;  // a button stands at the bottom left
    };
    Input in;
    s.Apply(0, in, 100, 100);
    EXPECT_FALSE(in.PointerPressed()) << "the button took it";
    EXPECT_FALSE(in.PointerHeld());
    in.EndFrame();
    // A tap given as `true` lands in the middle of the screen: (50, 50) on 100 by 100.
    s.Apply(1, in, 100, 100);
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_EQ(in.PointerPosition(), Vec2(50, 50));
    EXPECT_EQ(offered, (std::vector<Vec2>{Vec2(10, 20), Vec2(50, 50)}));
}

// Builds a new engine on each call, so two calls with one seed can be compared without state
// carried over.
Json RunOnce(uint64_t seed) {
    Engine e;
    CommandLine cl;
    cl.headless = true;
    cl.seed = seed;
    cl.scene = "Arena";
    // A fresh install's arena waits 180 frames behind its start panel, then plays 2 s.
    cl.frames = 300;
    EXPECT_EQ(SetUpGame(e, cl), "");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
    Json j;
    std::string perr;
    EXPECT_TRUE(ParseJson(out.str(), j, perr)) << out.str();
    return j;
}

TEST(HeadlessRunner, SameSeedSameHashAndTheSummaryLine) {
    Json a = RunOnce(5), b = RunOnce(5);
    EXPECT_EQ(a["hash"], b["hash"]);
    EXPECT_EQ(a["frames"], 300);
    // Game time stops for good when the player's leader dies.
    if (a["result"] == "lose") {
        // A lost match may end before its 2 seconds are up, so the expected time comes from the
        // last recorded death instead.
        EXPECT_LT(a["game_seconds"].get<double>(), 2.0);
        EXPECT_NEAR(a["game_seconds"].get<double>(), a["deaths"].back()["second"].get<double>(),
                    0.01);
    } else {
        // 300 frames less the 180 behind the panel leave 120, which is 2 seconds at 60 a second.
        EXPECT_NEAR(a["game_seconds"].get<double>(), 2.0, 1e-9);
    }
    EXPECT_GT(a["objects"].get<int>(), 0);
}

TEST(HeadlessRunner, UnknownSceneIsRefused) {
    Engine e;
    CommandLine cl;
    cl.scene = "Nowhere";
    // The message names what was asked for and every scene that exists.
    std::string error = SetUpGame(e, cl);
    // rfind from position 0 can match at the start of the text alone, so this is a prefix test.
    // The loop below then looks for the remaining names of the build list.
    EXPECT_EQ(error.rfind("no scene named 'Nowhere'; the scenes are Start, Arena, Tutorial, Home", 0), 0u)
        << error;
    for (const std::string& name : e.buildList) EXPECT_NE(error.find(name), std::string::npos);
}

}  // namespace
}  // namespace ca

namespace ca {
namespace {

TEST(HeadlessRunner, SettingsFileIsReadAndShownInTheDump) {
    std::string settings = ::testing::TempDir() + "/runner_settings.txt";
    std::string dump = ::testing::TempDir() + "/runner_dump.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // SetUpGame reads it.
    std::ofstream(settings) << "Tutorial=1\n";
    Engine e;
    CommandLine cl;
    cl.headless = true;
    cl.frames = 1;
    cl.settingsFile = settings;
    cl.dumpFile = dump;
    ASSERT_EQ(SetUpGame(e, cl), "");
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(e, cl, out, err), 0);
    std::string text, perr;
    ASSERT_TRUE(ReadTextFile(dump, text));
    Json d;
    ASSERT_TRUE(ParseJson(text, d, perr));
    EXPECT_EQ(d["settings"]["Tutorial"], 1);
    EXPECT_EQ(d["frame"], 1);
}

// A damaged settings file with a key that is not UTF-8 once made the dump throw, which
// ended the run with an uncaught exception.
TEST(HeadlessRunner, SettingsKeyThatIsNotUtf8StillDumpsAndHashes) {
    std::string settings = ::testing::TempDir() + "/runner_settings_bytes.txt";
    std::string dump = ::testing::TempDir() + "/runner_dump_bytes.json";
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. The good line before them shows that
    // the rest of the file is still read.
    std::ofstream(settings, std::ios::binary) << "ok=1\n\xff\xfe=5\n";
    Engine e;
    CommandLine cl;
    cl.headless = true;
    cl.frames = 1;
    cl.settingsFile = settings;
    cl.dumpFile = dump;
    ASSERT_EQ(SetUpGame(e, cl), "");
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"hash\""), std::string::npos) << out.str();
    std::string text, perr;
    ASSERT_TRUE(ReadTextFile(dump, text));
    Json d;
    ASSERT_TRUE(ParseJson(text, d, perr)) << perr;
    EXPECT_EQ(d["settings"]["ok"], 1);
    // Two bad bytes give two replacement characters, one for each, and the value 5 stays with the
    // key.
    EXPECT_EQ(d["settings"]["\uFFFD\uFFFD"], 5) << "the odd bytes show as replacement characters";
}

}  // namespace
}  // namespace ca
