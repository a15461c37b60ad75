/*
 * Checks the JSON text that DebugState makes from an engine: frame count, scene, input, joystick,
 * player and settings, plus probes added by the caller. Each test sets up an Engine, binds a
 * DebugState to it and parses the text back through Read. The state is gathered when Text is
 * called, so one DebugState can be read again after the engine has changed.
 */
#include <gtest/gtest.h>

#include "app/web/DebugState.h"
#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"

namespace ca {
namespace {

// Goes through the text rather than any inner value, so every test here also proves that the
// output is valid JSON.
Json Read(const DebugState& d) {
    Json j;
    std::string error;
    EXPECT_TRUE(ParseJson(d.Text(), j, error)) << error;
    return j;
}

TEST(DebugState, ReportsTheEngineWithNoSceneObjects) {
    Engine e;
    e.buildList = {"Arena", "Tutorial"};
    e.Frame(1.0 / 60);
    e.Frame(1.0 / 60);
    e.input.PointerDown(Vec2(10, 20));
    e.input.PointerMove(Vec2(30, 25));
    e.settings().SetInt("Seen", 3);
    DebugState d(e);
    Json j = Read(d);
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["scene"], "");
    EXPECT_EQ(j["buildList"], Json::array({"Arena", "Tutorial"}));
    EXPECT_EQ(j["screen"], Json::array({e.screenWidth, e.screenHeight}));
    EXPECT_EQ(j["input"]["held"], true);
    EXPECT_EQ(j["input"]["down"], Json::array({10.0, 20.0}));
    EXPECT_EQ(j["input"]["pointer"], Json::array({30.0, 25.0}));
    // No joystick in the scene: a default one's reading of the same drag, 20 px of 80.
    EXPECT_EQ(j["joystick"]["inScene"], false);
    // The drag runs from (10, 20) to (30, 25), 20 px along x and 5 px along y, so both axes come
    // out above zero.
    EXPECT_GT(j["joystick"]["axes"][0].get<double>(), 0.0);
    EXPECT_GT(j["joystick"]["axes"][1].get<double>(), 0.0);
    EXPECT_TRUE(j["player"].is_null());
    EXPECT_EQ(j["settings"]["Seen"], 3);
}

TEST(DebugState, FindsTheJoystickAndThePlayersHeading) {
    Engine e;
    Ref<Object> stick = e.scene().Create("Joystick");
    stick->Add<FloatingJoystick>();
    Ref<Object> player = e.scene().Create("Leader");
    player->tag = "Player";
    player->transform.SetPosition(Vec3(1, 0, 2));
    // Heading is the turn about the y axis in degrees; the check below allows a small tolerance
    // for floating-point rounding.
    player->transform.SetEuler(Vec3(0, 90, 0));  // facing world +x
    DebugState d(e);
    Json j = Read(d);
    EXPECT_EQ(j["joystick"]["inScene"], true);
    EXPECT_EQ(j["joystick"]["axes"], Json::array({0.0, 0.0}));
    e.input.PointerDown(Vec2(100, 100));
    // The drag is 200 px long, so the reading is cut to exactly 1 on x, with nothing on y.
    e.input.PointerMove(Vec2(300, 100));  // past the radius, straight right
    j = Read(d);
    EXPECT_EQ(j["joystick"]["axes"], Json::array({1.0, 0.0}));
    EXPECT_NEAR(j["player"]["heading"].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(j["player"]["position"], Json::array({1.0, 0.0, 2.0}));
}

TEST(DebugState, AddedProbesComeLastAndReplaceByName) {
    Engine e;
    DebugState d(e);
    d.Add("seed", [] { return Json("7"); });
    // Takes the name of a built-in entry: the value is replaced, but the key stays first in the
    // output.
    d.Add("frame", [] { return Json("mine"); });
    Json j = Read(d);
    EXPECT_EQ(j["seed"], "7");
    EXPECT_EQ(j["frame"], "mine");
    EXPECT_EQ(j.items().begin().key(), "frame");  // kept its place
    EXPECT_EQ((--j.end()).key(), "seed");
}

TEST(DebugState, ABadByteInANameDoesNotSpoilTheAnswer) {
    Engine e;
    DebugState d(e);
    // The byte 0xFF never occurs in valid UTF-8. The answer must still parse with the name as a
    // string; what stands in for the byte is left open.
    d.Add("name", [] { return Json(std::string("Arena\xff")); });
    Json j = Read(d);
    EXPECT_TRUE(j["name"].is_string());
}

}  // namespace
}  // namespace ca
