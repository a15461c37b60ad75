#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "arena/FieldConstructions.h"
#include "platform/Engine.h"
#include "platform/data/StateDump.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"

namespace ca {
namespace {

constexpr double kFrame = 0.02;
constexpr const char* kSceneText = "The walls are closing in!";

class ClosingFieldTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameClasses(e.classes); }

    // Loads a scene made of a centre "C" at `centre`, a hidden warning "W" with the scene's
    // text, and the given wall objects (JSON, may refer to "c" and "w").
    void Load(Vec3 centre, const std::string& walls) {
        std::string path = ::testing::TempDir() + "/closing_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".json";
        std::ofstream(path) << R"({"objects": [
            {"id": "c", "name": "C", "position": [)" +
                                   std::to_string(centre.x) + "," + std::to_string(centre.y) + "," +
                                   std::to_string(centre.z) + R"(]},
            {"id": "w", "name": "W", "active": false,
             "behaviours": [{"class": "UIElement"}, {"class": "UIText", "text": ")" +
                                   kSceneText + R"("}]},
            )" + walls + "]}";
        ASSERT_EQ(e.LoadSceneFile(path, "Test"), "");
    }
    static std::string Wall(const std::string& name, Vec3 p, float speed,
                            const std::string& warning = "\"w\"") {
        return R"({"name": ")" + name + R"(", "tag": "Wall", "position": [)" + std::to_string(p.x) +
               "," + std::to_string(p.y) + "," + std::to_string(p.z) +
               R"(], "behaviours": [{"class": "FieldConstructions", "centerPoint": "c",
                   "movementSpeed": )" +
               std::to_string(speed) + R"(, "_warningGO": )" + warning + "}]}";
    }
    Vec3 Pos(const char* name) { return e.scene().Find(name)->transform.Position(); }
    FieldConstructions& Closing(const char* name) {
        return *e.scene().Find(name)->GetRaw<FieldConstructions>();
    }

    // Runs whole frames until game time reaches `t`, noting every time the warning comes up
    // (the game time and the label's text at that moment).
    void RunUntil(double t) {
        while (e.clock.GameTime() < t - 1e-9) {
            e.Frame(kFrame);
            Ref<Object> w = WarningObject();
            bool shown = w->ActiveSelf();
            if (shown && !warningWasShown) {
                showTimes.push_back(e.clock.GameTime());
                showTexts.push_back(w->GetRaw<UIText>()->text);
            }
            if (!shown && warningWasShown) hideTimes.push_back(e.clock.GameTime());
            warningWasShown = shown;
        }
    }
    Ref<Object> WarningObject() {
        // Find skips inactive objects; the warning is the only object named "W".
        for (Object* o : e.scene().Objects())
            if (o->name == "W") return o->Self();
        return {};
    }

    Engine e;
    bool warningWasShown = false;
    std::vector<double> showTimes;
    std::vector<std::string> showTexts;
    std::vector<double> hideTimes;
};

// Moves start about every 10.22 s (10 s of wait, 0.2 s of a one-unit move at speed 5, one
// frame); the middle of each rest is a safe moment to look.
double RestAfterMove(int k) {
    return 0.02 + k * 10.22 + 5;
}

TEST_F(ClosingFieldTest, SevenOneUnitMovesTowardsTheCentreThenStays) {
    Load(Vec3(0), Wall("Far", Vec3(10, 0, 0), 5) + "," + Wall("Near", Vec3(3.5f, 0, 0), 5) + "," +
                      Wall("Low", Vec3(0, -40, -30), 5));
    RunUntil(9.98);
    EXPECT_EQ(Pos("Far"), Vec3(10, 0, 0)) << "the first move waits 10 s";
    // The near wall passes the centre and then steps back and forth across it.
    const float nearX[] = {2.5f, 1.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f};
    for (int k = 1; k <= FieldConstructions::kMoves; ++k) {
        RunUntil(RestAfterMove(k));
        SCOPED_TRACE("after move " + std::to_string(k));
        EXPECT_NEAR(Pos("Far").x, 10.0f - k, 0.011f);
        EXPECT_NEAR(Pos("Near").x, nearX[k - 1], 0.011f);
        // A centre at another height takes the wall up too, one unit of 3D distance a move.
        Vec3 low = Pos("Low");
        EXPECT_NEAR(low.y, -40 + 0.8f * k, 0.011f);
        EXPECT_NEAR(low.z, -30 + 0.6f * k, 0.011f);
    }
    Vec3 done = Pos("Far");
    RunUntil(RestAfterMove(7) + 60);
    EXPECT_EQ(Pos("Far"), done) << "seven moves, then the wall stays";
    EXPECT_NEAR(done.x, 3, 0.011f);
}

// The arena's square of walls: as they close, each draws its ends back by as far as it
// has come, so once closed the north wall's drawing ends at the east and west walls' outer
// faces instead of crossing them; what it touches, and the game's state, stay as they were.
TEST_F(ClosingFieldTest, ClosedWallsMeetAtTheCornersWithoutOvershooting) {
    auto wall = [](const char* name, Vec3 p, Vec3 size) {
        auto v = [](Vec3 a) {
            return "[" + std::to_string(a.x) + "," + std::to_string(a.y) + "," +
                   std::to_string(a.z) + "]";
        };
        return std::string(R"({"name": ")") + name + R"(", "tag": "Wall", "position": )" + v(p) +
               R"(, "behaviours": [{"class": "Collider", "shape": "box", "size": )" + v(size) +
               R"(}, {"class": "MeshRenderer", "mesh": "box", "size": )" + v(size) +
               R"(}, {"class": "FieldConstructions", "centerPoint": "c", "movementSpeed": 1,
                   "_warningGO": "w"}]})";
    };
    Load(Vec3(0, 0.5f, 0), wall("N", Vec3(0, 0.5f, 15.25f), Vec3(31, 1, 0.5f)) + "," +
                               wall("E", Vec3(15.25f, 0.5f, 0), Vec3(0.5f, 1, 31)));
    std::string before = DumpJson(DumpState(e));
    RunUntil(RestAfterMove(FieldConstructions::kMoves) + 1);
    const MeshRenderer& north = *e.scene().Find("N")->GetRaw<MeshRenderer>();
    const MeshRenderer& east = *e.scene().Find("E")->GetRaw<MeshRenderer>();
    float northEnd = north.WorldBounds().max.x;
    float eastOuterFace = east.WorldBounds().max.x;
    EXPECT_NEAR(Pos("E").x, 8.25f, 0.011f);
    EXPECT_NEAR(northEnd, eastOuterFace, 0.03f);
    EXPECT_NEAR(east.WorldBounds().max.z, north.WorldBounds().max.z, 0.03f);
    // Only the drawing: the wall's size and collider are the scene's, and no state field
    // tells of the trimming.
    EXPECT_EQ(north.size, Vec3(31, 1, 0.5f));
    EXPECT_EQ(e.scene().Find("N")->GetRaw<Collider>()->size, Vec3(31, 1, 0.5f));
    EXPECT_EQ(DumpJson(DumpState(e)).find("drawScale"), std::string::npos);
    EXPECT_EQ(before.find("drawScale"), std::string::npos);
}

TEST_F(ClosingFieldTest, FirstWarningKeepsTheSceneTextLaterOnesAreEmpty) {
    Load(Vec3(0), Wall("A", Vec3(10, 0, 0), 5));
    RunUntil(RestAfterMove(7) + 30);
    ASSERT_EQ(showTimes.size(), 7u);
    ASSERT_EQ(hideTimes.size(), 7u);
    EXPECT_EQ(showTexts[0], kSceneText);
    for (size_t i = 1; i < showTexts.size(); ++i) EXPECT_EQ(showTexts[i], "") << i;
    EXPECT_NEAR(showTimes[0], 10.02, 1e-6) << "shown as the first move begins";
    for (size_t i = 0; i < showTimes.size(); ++i)
        EXPECT_NEAR(hideTimes[i] - showTimes[i], FieldConstructions::kWarningSeconds, 1e-6);
    EXPECT_EQ(Closing("A").WarningsShown(), 7);
    EXPECT_EQ(DumpFields(Closing("A"))["_warningsShown"], 7) << "dumps show the count";
}

TEST_F(ClosingFieldTest, WallsSharingAWarningShowItOncePerMove) {
    Load(Vec3(0), Wall("A", Vec3(10, 0, 0), 5) + "," + Wall("B", Vec3(-10, 0, 0), 5));
    RunUntil(RestAfterMove(7) + 30);
    EXPECT_EQ(showTimes.size(), 7u);
    // The first wall to find it hidden shows, hides and counts it; the other leaves it be.
    EXPECT_EQ(Closing("A").WarningsShown(), 7);
    EXPECT_EQ(Closing("B").WarningsShown(), 0);
    EXPECT_NEAR(Pos("B").x, -3, 0.011f) << "the other wall still makes its moves";
}

TEST_F(ClosingFieldTest, WallOnItsCentreDoesNotMoveButStillWaitsAndWarns) {
    Load(Vec3(4, 0, 4), Wall("A", Vec3(4, 0, 4), 5));
    RunUntil(100);
    EXPECT_EQ(Pos("A"), Vec3(4, 0, 4));
    ASSERT_EQ(showTimes.size(), 7u);
    // With no distance to cover, a cycle is just its 10 s wait.
    for (size_t i = 1; i < showTimes.size(); ++i)
        EXPECT_NEAR(showTimes[i] - showTimes[i - 1], FieldConstructions::kPauseSeconds, 1e-6);
    EXPECT_EQ(showTexts[1], "");
}

TEST_F(ClosingFieldTest, SpeedCoveringTheUnitInOneFrameMovesInOneFrame) {
    Load(Vec3(0), Wall("A", Vec3(0, 0, 10), 100));  // 2 units a frame
    RunUntil(10.0);
    EXPECT_EQ(Pos("A"), Vec3(0, 0, 10));
    RunUntil(10.02);
    EXPECT_NEAR(Pos("A").z, 9, 1e-5) << "the whole unit in the frame the move begins";
    RunUntil(20.0);
    EXPECT_NEAR(Pos("A").z, 9, 1e-5);
    RunUntil(20.06);
    EXPECT_NEAR(Pos("A").z, 8, 1e-5);
}

TEST_F(ClosingFieldTest, PausedMatchHoldsTheWallAndTheWarning) {
    Load(Vec3(0), Wall("A", Vec3(10, 0, 0), 1));  // a move takes a second
    RunUntil(10.5);
    float x = Pos("A").x;
    EXPECT_LT(x, 10);
    EXPECT_GT(x, 9);
    e.clock.SetTimeScale(0);
    for (int i = 0; i < 500; ++i) e.Frame(kFrame);
    EXPECT_EQ(Pos("A").x, x);
    EXPECT_TRUE(WarningObject()->ActiveSelf()) << "the 2 s of the warning are game time";
    e.clock.SetTimeScale(1);
    RunUntil(e.clock.GameTime() + 2);
    EXPECT_NEAR(Pos("A").x, 9, 0.011f);
    EXPECT_FALSE(WarningObject()->ActiveSelf());
}

}  // namespace
}  // namespace ca
