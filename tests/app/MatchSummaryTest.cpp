/*
 * Tests the autopilot's steering and the record kept of a match's result, crowds and deaths, from
 * a bare heading calculation up to whole headless runs. The heading cases need no scene. The
 * observer and steering tests load one small scene with three leaders and advance it by hand,
 * calling Observe after the steps so that the observer sees what changed. The runner test goes
 * through SetUpGame and RunHeadless instead and reads the result, crowds and deaths from the JSON
 * summary.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../arena/ArenaWorld.h"
#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/MatchObserver.h"
#include "app/headless/HeadlessRunner.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"

namespace ca::test {
namespace {

// One row of the heading table. The goal counts only when hasGoal is true; otherwise Heading is
// given a null pointer and the Vec3(0) in the row is a filler.
struct HeadingCase {
    const char* name;
    Vec3 from;
    bool hasGoal;
    Vec3 goal;
    Vec2 expected;  // compared by direction: the dot product with the result must be ~1
};

// The east wall of the arena, as a box.
const std::vector<Autopilot::Box> kEastWall = {{Vec3(15, 0, -15.5f), Vec3(15.5f, 1, 15.5f)}};

class AutopilotHeading : public testing::TestWithParam<HeadingCase> {};

TEST_P(AutopilotHeading, GoesForTheGoalAndBendsAwayFromWalls) {
    const HeadingCase& c = GetParam();
    Vec2 h = Autopilot::Heading(c.from, c.hasGoal ? &c.goal : nullptr, kEastWall);
    EXPECT_NEAR(glm::length(h), 1, 1e-5);
    // The expected vector may have any length but zero, as it is normalized here: AlongAWall's
    // (-1.25, 1) becomes about (-0.78, 0.62). A dot product above 0.999 leaves room for about 2.5
    // degrees of error.
    EXPECT_GT(glm::dot(h, glm::normalize(c.expected)), 0.999f) << h.x << ", " << h.y;
}

// The lambda turns each row's name into part of a test name, so names must be unique and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotHeading,
    testing::Values(HeadingCase{"StraightAtTheGoal", Vec3(0), true, Vec3(0, 0, 5), Vec2(0, 1)},
                    HeadingCase{"GoalToTheRight", Vec3(0), true, Vec3(5, 0, 0), Vec2(1, 0)},
                    HeadingCase{"NoGoalMeansTheMiddle", Vec3(-6, 0, 0), false, Vec3(0), Vec2(1, 0)},
                    // 1.5 from the wall, going along it: pushed off it by half the push weight.
                    HeadingCase{"AlongAWall", Vec3(13.5f, 0, 0), true, Vec3(13.5f, 0, 10),
                                Vec2(-2.5f * 0.5f, 1)},
                    HeadingCase{"InsideAWall", Vec3(15.2f, 0, 0), false, Vec3(0), Vec2(-1, 0)}),
    [](const testing::TestParamInfo<HeadingCase>& i) { return std::string(i.param.name); });

// The tests look leaders up by these names and expect You first and Green third in the observer's
// lists, so renaming or adding a leader here means changing them too.
const char* kLeadersScene = R"({"objects": [
    {"template": "BulletPool"},
    {"name": "GameManager", "behaviours": [{"class": "GameManager"}]},
    {"template": "PlayerLeader", "id": "player", "name": "You", "position": [0, 0, -40],
     "behaviours": [{"class": "PlayerController", "speed": 0}]},
    {"template": "BotLeader", "id": "red", "name": "Red", "position": [0, 0, 0]},
    {"template": "BotLeader", "id": "green", "name": "Green", "position": [40, 0, 0]},
    {"name": "Wall", "tag": "Wall", "position": [0, 0.5, -45],
     "behaviours": [{"class": "Collider", "shape": "box", "size": [30, 1, 0.5]}]},
    {"name": "Spawner", "behaviours": [{"class": "Spawner", "_player": "player",
      "Bots": ["red", "green"], "GridX": 3, "GridZ": 3, "IsTutorial": true}],
     "children": [{"template": "Stickman", "name": "Free", "position": [-10, 0, -40]}]}
]})";

TEST(MatchObserver, ResultCrowdsAndDeathsFollowTheMatch) {
    ArenaWorld w;
    w.Load(kLeadersScene);
    MatchObserver m;
    w.Step();
    m.Observe(w.engine);
    EXPECT_EQ(m.Result(), "running");
    ASSERT_EQ(m.Leaders().size(), 3u);
    EXPECT_EQ(m.Leaders()[0].name, "You");
    EXPECT_TRUE(m.Leaders()[0].isPlayer);

    Ref<BotController> red = w.Get<BotController>("Red");
    Ref<BotController> green = w.Get<BotController>("Green");
    Ref<Object> man = w.AddStickman(red->neutralToSpawn, Vec3(50, 0, 50));
    // Calling the trigger handler directly recruits the man without moving anyone into contact. He
    // is the one member in Green's size below, which does not count the leader.
    green->TriggerEntered(ArenaWorld::Touch(man));
    w.Run(1);
    m.Observe(w.engine);
    red->TakeHit();  // an empty crowd: dead
    w.Step();
    m.Observe(w.engine);
    EXPECT_EQ(m.Result(), "running");
    w.Run(3);  // its object goes meanwhile; it stays counted as dead once
    m.Observe(w.engine);

    Json summary = Json::object();
    m.AddTo(summary);
    EXPECT_EQ(summary["result"], "running");
    // Red is still listed although its object is gone, which is why Green is found at index 2.
    ASSERT_EQ(summary["crowds"].size(), 3u);
    EXPECT_EQ(summary["crowds"][2]["name"], "Green");
    EXPECT_EQ(summary["crowds"][2]["size"], 1);
    ASSERT_EQ(summary["deaths"].size(), 1u);
    EXPECT_EQ(summary["deaths"][0]["name"], "Red");
    // One step, the one-second run and one more step make 1.04, the two steps adding 0.04. The
    // three seconds run afterwards must not move it.
    EXPECT_NEAR(summary["deaths"][0]["second"].get<double>(), 1.04, 0.005);

    green->TakeHit();  // loses its member, then dies
    w.Step();
    m.Observe(w.engine);
    // Red was dead already, so Green's death leaves no bot alive and the match counts as won.
    EXPECT_EQ(m.Result(), "win");
    w.Get<PlayerController>("You")->TakeHit();
    w.Step();
    m.Observe(w.engine);
    EXPECT_EQ(m.Result(), "lose") << "the player's death outweighs the win";
    EXPECT_EQ(m.Deaths().size(), 3u);
}

TEST(Autopilot, SteersThePlayerAtTheNearestFreeStickman) {
    ArenaWorld w;
    w.Load(kLeadersScene);
    w.Step();
    Autopilot pilot;
    // No frame runs after this call, so the axes read below are exactly what Steer left in the
    // input.
    pilot.Steer(w.engine);
    ASSERT_TRUE(w.engine.input.ScriptedAxes());
    const Vec2 axes = *w.engine.input.ScriptedAxes();
    // The stickman lies 10 to the west, the wall 5 to the south: out of the wall's reach.
    EXPECT_NEAR(axes.x, -1, 1e-5);
    EXPECT_NEAR(axes.y, 0, 1e-5);
}

// Plays the arena in an engine of its own, so two calls share no state and can be compared. The
// checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
Json RunArena(uint64_t seed, bool autopilot, uint64_t frames) {
    Engine e;
    CommandLine cl;
    cl.headless = true;
    cl.scene = "Arena";
    cl.seed = seed;
    cl.frames = frames;
    cl.autopilot = autopilot;
    EXPECT_EQ(SetUpGame(e, cl), "");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(e, cl, out, err), 0) << err.str();
    Json j;
    std::string perr;
    EXPECT_TRUE(ParseJson(out.str(), j, perr)) << out.str();
    return j;
}

TEST(HeadlessRunner, TheSummaryTellsHowTheArenaMatchStands) {
    Json a = RunArena(3, true, 600), b = RunArena(3, true, 600);
    EXPECT_EQ(a["hash"], b["hash"]) << "the autopilot keeps a seed's match repeatable";
    const std::string result = a["result"];
    EXPECT_TRUE(result == "win" || result == "lose" || result == "running") << result;
    ASSERT_EQ(a["crowds"].size(), 4u);
    const char* names[] = {"You", "Red", "Green", "Purple"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a["crowds"][i]["name"], names[i]);
        EXPECT_TRUE(a["crowds"][i]["size"].is_number_unsigned());
    }
    ASSERT_TRUE(a["deaths"].is_array());
    // 600 frames at 60 a second are 10 game seconds at most, so no death can be later.
    for (const Json& d : a["deaths"]) EXPECT_LE(d["second"].get<double>(), 10.0);
}

TEST(CommandLine, TakesTheAutopilot) {
    std::string err;
    auto c = ParseCommandLine({"--headless", "--autopilot"}, err);
    ASSERT_TRUE(c) << err;
    EXPECT_TRUE(c->autopilot);
    EXPECT_FALSE(ParseCommandLine({"--headless"}, err)->autopilot);
}

}  // namespace
}  // namespace ca::test
