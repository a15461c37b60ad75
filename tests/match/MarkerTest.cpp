#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/GameClasses.h"
#include "leaders/PlayerController.h"
#include "match/Marker.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIElement.h"

namespace ca {
namespace {

// A camera at the origin looking along +z, the player's leader in front of it, a bot with a
// marker, and the marker's icon (a root UI object at the bottom left) with its arrow inside.
class MarkerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameClasses(e.classes); }

    void Load(Vec3 player, Vec3 bot, float botSize = 1) {
        std::string path = ::testing::TempDir() + "/marker_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".json";
        std::ofstream(path) << R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "behaviours": [{"class": "Camera"}]},
            {"id": "icon", "name": "Icon",
             "behaviours": [{"class": "UIElement", "anchor": [0, 0, 0], "size": [60, 60, 0]}],
             "children": [{"id": "arrow", "name": "Arrow", "behaviours": [
                 {"class": "UIElement", "size": [40, 40, 0]}, {"class": "UIImage", "sprite": "arrow"}]}]},
            {"id": "bot", "name": "Bot", "tag": "Bot", "position": )" +
                                   Json(bot) + R"(, "behaviours": [
                {"class": "MeshRenderer", "size": )" +
                                   Json(Vec3(botSize)) + R"(},
                {"class": "Marker", "PointerIconTransform": "icon", "_rend": "bot",
                 "_arrowImage": "arrow"}]}
        ]})";
        ASSERT_EQ(e.LoadSceneFile(path, "Test"), "");
        Ref<Object> p = e.scene().Create("PlayerLeader");
        p->tag = "Player";
        p->Add<PlayerController>();
        p->transform.SetPosition(player);
        icon = e.scene().Find("Icon");
        arrow = e.scene().Find("Arrow");
    }
    static std::string Json(Vec3 v) {
        return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) +
               "]";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(0.02);
    }
    Vec2 IconPixels() { return icon->Get<UIElement>()->ScreenPosition(); }
    // Where the icon's arrow points on the screen (x right, y up).
    Vec2 ArrowDirection() { return Vec2(icon->transform.LocalRotation() * Vec3(0, 1, 0)); }

    Engine e;
    Ref<Object> icon, arrow;
};

void ExpectNear(Vec2 got, Vec2 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

TEST_F(MarkerTest, OutOfViewTheIconSettlesOnTheEdgeWithTheArrowThroughIt) {
    struct Case {
        const char* what;
        Vec3 player, bot;
        Vec2 arrow;  // direction the arrow points
        Vec2 place;  // where the icon settles; a negative coordinate is not checked
    } cases[] = {
        {"left", Vec3(0, 0, 10), Vec3(-100, 0, 10), Vec2(-1, 0), Vec2(0, 360)},
        {"right", Vec3(0, 0, 10), Vec3(100, 0, 10), Vec2(1, 0), Vec2(1280, 360)},
        {"above", Vec3(0, 0, 10), Vec3(0, 100, 10), Vec2(0, 1), Vec2(640, 720)},
        {"below", Vec3(0, 0, 10), Vec3(0, -100, 10), Vec2(0, -1), Vec2(640, 0)},
        // Behind the camera and a little right: the line to it leaves through the right edge.
        {"behind, right", Vec3(0, 0, 10), Vec3(3, 0, -30), Vec2(1, 0), Vec2(1280, 360)},
        // Up and far left: the line leaves through the left edge before the top one.
        {"left of top", Vec3(0, 0, 10), Vec3(-100, 40, 10), Vec2(-1, 0), Vec2(0, -1)},
    };
    for (const Case& c : cases) {
        Load(c.player, c.bot);
        Frames(40);  // the gap halves every frame
        ExpectNear(ArrowDirection(), c.arrow, 1e-5f, c.what);
        Vec2 at = IconPixels();
        if (c.place.x >= 0) {
            EXPECT_NEAR(at.x, c.place.x, 0.5f) << c.what;
        }
        if (c.place.y >= 0) {
            EXPECT_NEAR(at.y, c.place.y, 0.5f) << c.what;
        }
        EXPECT_TRUE(arrow->Active()) << c.what;
    }
}

TEST_F(MarkerTest, InViewTheArrowHidesAndTheIconGlidesToTheBot) {
    Load(Vec3(0, 0, 10), Vec3(2, 1, 15));
    Vec2 bot = Vec2(Camera::Main(e.scene())->WorldToScreenPoint(Vec3(2, 1, 15)));
    ASSERT_EQ(IconPixels(), Vec2(0));
    Frames(1);
    ExpectNear(IconPixels(), bot * 0.5f, 1e-3f, "half the gap in the first frame");
    Frames(1);
    ExpectNear(IconPixels(), bot * 0.75f, 1e-3f, "half the rest in the next");
    EXPECT_FALSE(arrow->Active());
    ExpectNear(ArrowDirection(), Vec2(0, -1), 1e-5f, "turned 180 degrees while in view");

    // Walking out of view brings the arrow back; walking in again hides it.
    e.scene().Find("Bot")->transform.SetPosition(Vec3(-100, 0, 10));
    Frames(1);
    EXPECT_TRUE(arrow->Active());
    e.scene().Find("Bot")->transform.SetPosition(Vec3(0, 0, 20));
    Frames(1);
    EXPECT_FALSE(arrow->Active());
}

TEST_F(MarkerTest, BehindTheCameraIsOutOfViewEvenWhenTheBoxReachesIntoIt) {
    // The player stands behind the camera too, so the line to the bot meets no side plane:
    // the spot is the bot itself, at negative depth, and the turn is the left edge's.
    Load(Vec3(0, 0, -5), Vec3(0, 0, -10), 40);
    Frames(2);
    EXPECT_TRUE(arrow->Active());
    ExpectNear(ArrowDirection(), Vec2(-1, 0), 1e-5f, "no plane met gives index 0");
}

TEST_F(MarkerTest, AfterTheIconIsDestroyedTheMarkerFallsIdle) {
    Load(Vec3(0, 0, 10), Vec3(-100, 0, 10));
    Frames(3);
    e.scene().Destroy(icon);
    Frames(1);
    EXPECT_FALSE(icon);
    EXPECT_FALSE(arrow) << "the arrow went with its icon";
    e.scene().Find("Bot")->transform.SetPosition(Vec3(0, 0, 20));
    Frames(5);  // in view again, with nothing left to move or show
    EXPECT_TRUE(e.scene().Find("Bot"));
}

TEST(MarkerEdgeRotation, TurnsTheArrowThroughEachEdge) {
    const struct {
        int plane;
        float degrees;
    } cases[] = {{0, 90}, {1, 270}, {2, 180}, {3, 0}, {4, 0}, {5, 0}, {-1, 0}};
    for (auto c : cases) {
        Quat q = Marker::EdgeRotation(c.plane);
        EXPECT_NEAR(ToEuler(q).z, c.degrees, 1e-3f) << c.plane;
        EXPECT_NEAR(ToEuler(q).x, 0, 1e-3f) << c.plane;
        EXPECT_NEAR(ToEuler(q).y, 0, 1e-3f) << c.plane;
    }
}

}  // namespace
}  // namespace ca
