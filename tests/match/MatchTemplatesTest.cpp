/*
 * Loads the real HUD, leader and hazard templates from the game's data and checks that they arrive
 * fully wired. SetUp writes a scene that names the templates and overrides a few fields, loads it
 * and runs one frame, so each test starts with behaviours already set up. The tests then use the
 * objects as a match would: a bot grows, the player loses, a first kill is reported, hazards go
 * off. A renamed object, tag or action in the data shows up here as a failure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/GameClasses.h"
#include "arena/Barell.h"
#include "arena/Dynamite.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "match/Leaderboard.h"
#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIText.h"

namespace ca {
namespace {

// The game's HUD and hazard templates wired as an arena wires them, around a
// player's leader and three stand-in bots.
class MatchTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameClasses(e.classes);
        // Set before the load, because the scene below refers to templates by name.
        e.dataDir = CA_DATA_DIR;
        // The test's own name goes into the path, so tests running side by side do not overwrite
        // each other's scene.
        std::string path = ::testing::TempDir() + "/match_templates_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".json";
        std::ofstream(path) << R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 16, -11],
             "rotation": [55, 0, 0], "behaviours": [{"class": "Camera"}]},
            {"template": "PlayerLeader", "id": "player", "name": "You"},
            )" + Bot("Red", 12) + "," +
                                   Bot("Green", -40) + "," + Bot("Purple", 40) + R"(,
            {"template": "MatchHud",
             "behaviours": [{"class": "Leaderboard", "_bots": ["Red", "Green", "Purple"]}]},
            {"template": "WallWarning", "id": "warning", "active": false},
            {"template": "Barrel", "position": [5, 0, 5]},
            {"template": "Dynamite", "position": [-5, 0, 5]},
            {"template": "InnerWall", "name": "InnerWallEast", "position": [10.5, 0.5, 6],
             "rotation": [0, 90, 0]}
        ]})";
        ASSERT_EQ(e.LoadSceneFile(path, "Test"), "");
        e.Frame(0.02);
    }
    // The name doubles as the id, which is how the leaderboard's `_bots` list refers to each bot.
    static std::string Bot(const std::string& name, float x) {
        return R"({"id": ")" + name + R"(", "name": ")" + name +
               R"(", "tag": "Bot", "position": [)" + std::to_string(x) + R"(, 0, 10],
             "behaviours": [{"class": "MeshRenderer", "mesh": "stickman"}, {"class": "BotController"}]})";
    }
    Ref<Object> Named(const char* name) {
        // Gives the first object with that name, or an empty Ref, so a test can also ask whether
        // something exists.
        for (Object* o : e.scene().Objects())
            if (o->name == name) return o->Self();
        return {};
    }
    Engine e;
};

TEST_F(MatchTemplates, TheHudWiresItsManagerPanelsAndBoard) {
    Ref<GameManager> gm = e.scene().FindFirst<GameManager>();
    ASSERT_TRUE(gm);
    for (Ref<Object> panel :
         {gm->LosePanel(), gm->WinPanel(), gm->KillNotice(), gm->LeaderboardHint()}) {
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->Active()) << panel->name << " starts hidden";
    }
    EXPECT_EQ(gm->KillNotice()->GetRaw<UIText>()->text, "Kill!");
    EXPECT_EQ(e.clock.TimeScale(), 1);

    Leaderboard& board = *e.scene().FindFirst<Leaderboard>();
    EXPECT_EQ(board.NumPans.size(), 2u);
    ASSERT_EQ(board.TopIcons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(board.TopIcons[i]);
        EXPECT_EQ(board.TopIcons[i]->GetInChildren<UIText>()->text, "0") << "its count label";
    }
    // A bot that grows takes the top slot.
    Ref<BotController> green = Named("Green")->Get<BotController>();
    // The board counts the entries in ManGo, so plain objects are enough to make a crowd of three.
    for (int i = 0; i < 3; ++i) green->ManGo.push_back(e.scene().Create("Member"));
    e.Frame(0.02);
    // Row 0 is the player's and the bots follow in `_bots` order, which puts Green in row 2.
    EXPECT_EQ(board.RowInSlot(0), 2);
    EXPECT_EQ(board.TopIcons[2]->GetInChildren<UIText>()->text, "3");
    green->ManGo.clear();

    // Both end panels carry a retry control for the manager, at the middle of the screen.
    gm->Lose();
    // 101 frames of 0.02 s make 2.02 real seconds, just past the two-second wait for the lose
    // panel.
    for (int i = 0; i < 101; ++i) e.Frame(0.02);
    ASSERT_TRUE(gm->LosePanel()->Active());
    // The button is looked up by screen position, 90 pixels below the centre, as a tap would find
    // it. The parent's name checked at the end tells the lose panel's button from the win panel's.
    Ref<UIButton> retry = UIButton::At(e.scene(), Vec2(640, 360 - 90));
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->target == Ref<Behaviour>(gm));
    EXPECT_EQ(retry->action, "RetryLevel");
    EXPECT_EQ(retry.ObjectRef()->transform.Parent()->name, "LosePanel");
}

TEST_F(MatchTemplates, TheFirstKillShowsTheHintOverTheBoard) {
    Ref<GameManager> gm = e.scene().FindFirst<GameManager>();
    gm->ShowKill();
    EXPECT_TRUE(gm->LeaderboardHint()->Active());
    EXPECT_FALSE(gm->KillNotice()->Active());
    // Fifty frames make exactly the one second the hint stays up.
    for (int i = 0; i < 50; ++i) e.Frame(0.02);
    EXPECT_FALSE(gm->LeaderboardHint()->Active());
    EXPECT_EQ(e.settings().GetInt("LeaderboardTutorial"), 1);
}

TEST_F(MatchTemplates, HazardsComeReadyToGoOff) {
    Ref<Object> barrel = Named("Barrel");
    ASSERT_TRUE(barrel);
    // The tag has a double l, unlike the object's name and the class; code that compares tags
    // needs this exact spelling.
    EXPECT_EQ(barrel->tag.Name(), "Barrell");
    // Sets the barrel off without a hit. The explosion is expected at once, with no frame in
    // between.
    barrel->GetRaw<Barell>()->Tutorial();
    EXPECT_TRUE(Named("BarrelExplosion"));

    Ref<Object> dynamite = Named("Dynamite");
    dynamite->GetRaw<Dynamite>()->Tutorial();
    Ref<MeshRenderer> look = dynamite->Get<MeshRenderer>();
    EXPECT_EQ(look->material->ObjectRef()->name, "DynamiteBlinkMaterial");
    // 76 frames are 1.52 s, by which time the dynamite has destroyed itself, its Ref reads as
    // empty and the blast stands in the scene.
    for (int i = 0; i < 76; ++i) e.Frame(0.02);
    EXPECT_FALSE(dynamite);
    EXPECT_TRUE(Named("DynamiteBlast"));

    Ref<Object> inner = Named("InnerWallEast");
    // The scene entry overrides the name only, so the tag has to come from the template.
    EXPECT_EQ(inner->tag.Name(), "Wall");
}

}  // namespace
}  // namespace ca
