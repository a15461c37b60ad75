/*
 * Loads the shipped Arena scene into a real Engine and checks that its content is wired as the
 * match code needs. Most tests look at the scene just after loading, counting components and
 * reading their fields, some through DumpFields. The last one runs frames on a small portrait
 * screen and measures where the edge arrows are drawn. Each test gets its own engine and a fresh
 * load.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/GameClasses.h"
#include "arena/Barell.h"
#include "arena/Dynamite.h"
#include "arena/FieldConstructions.h"
#include "arena/WallDestroy.h"
#include "leaders/BotController.h"
#include "match/GameManager.h"
#include "match/Leaderboard.h"
#include "match/Marker.h"
#include "platform/Engine.h"
#include "platform/data/StateDump.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIText.h"

namespace ca {
namespace {

// The arena as the game ships it: its hazards, closing walls and match HUD.
class ArenaScene : public ::testing::Test {
protected:
    // Classes and the data folder are set up before anything is loaded. A failed ASSERT here makes
    // GoogleTest skip the test's body, so no test runs on a half-loaded scene.
    void SetUp() override {
        RegisterGameClasses(e.classes);
        e.dataDir = CA_DATA_DIR;
        ASSERT_EQ(e.LoadBuildList(), "");
        ASSERT_EQ(e.LoadSceneNow("Arena"), "");
    }
    template <class T>
    int Count() {
        int n = 0;
        e.scene().ForEach<T>([&](T&) { ++n; });
        return n;
    }
    Engine e;
};

TEST_F(ArenaScene, HasOneManagerAndOneLeaderboard) {
    EXPECT_EQ(Count<GameManager>(), 1);
    EXPECT_EQ(Count<Leaderboard>(), 1);
    Ref<GameManager> gm = e.scene().FindFirst<GameManager>();
    // Each panel must be assigned as well as inactive; the null test comes first so that an unset
    // one fails instead of being dereferenced.
    for (Ref<Object> panel :
         {gm->LosePanel(), gm->WinPanel(), gm->KillNotice(), gm->LeaderboardHint()})
        EXPECT_TRUE(panel && !panel->Active());
}

TEST_F(ArenaScene, FourClosingWallsShareOneWarningAndClearTheirWay) {
    // Holds the dumped warning reference of each wall. Equal ones collapse, so four walls sharing
    // one warning leave a single entry.
    std::set<std::string> warnings;
    int walls = 0;
    e.scene().ForEach<FieldConstructions>([&](FieldConstructions& f) {
        ++walls;
        Object& o = f.GetObject();
        EXPECT_EQ(o.name, "Wall") << "so other closing walls do not hide it";
        EXPECT_EQ(o.tag.Name(), "Wall");
        EXPECT_TRUE(o.Get<WallDestroy>());
        // Returns from the lambda only, so a wall without a centre is reported and the walk goes
        // on to the next wall.
        ASSERT_TRUE(f.centerPoint);
        Vec3 c = f.centerPoint->transform.Position();
        EXPECT_EQ(Vec2(c.x, c.z), Vec2(0)) << "the middle of the floor";
        EXPECT_EQ(c.y, o.transform.Position().y) << "at the walls' height, so they stay level";
        EXPECT_GT(f.movementSpeed, 0);
        warnings.insert(DumpFields(f)["_warningGO"].dump());
    });
    EXPECT_EQ(walls, 4);
    ASSERT_EQ(warnings.size(), 1u);
    int hiddenWarnings = 0;
    // Looks at the object's own active flag, and counts it only if it carries a UIText.
    for (Object* o : e.scene().Objects())
        if (o->name == "WallWarning" && !o->ActiveSelf() && o->GetRaw<UIText>()) ++hiddenWarnings;
    EXPECT_EQ(hiddenWarnings, 1) << "a text label, hidden until the first move";
}

TEST_F(ArenaScene, BarrelsDynamitesAndInnerWallsStandReady) {
    int barrels = 0, dynamites = 0, inner = 0;
    e.scene().ForEach<Barell>([&](Barell& b) {
        ++barrels;
        EXPECT_EQ(b.GetObject().tag.Name(), "Barrell");
    });
    e.scene().ForEach<Dynamite>([&](Dynamite& d) {
        ++dynamites;
        EXPECT_FALSE(d.IsLit());
    });
    for (Object* o : e.scene().Objects())
        if (o->tag.Name() == "Wall" && o->name != "Wall") ++inner;
    EXPECT_GE(barrels, 3);
    EXPECT_LE(barrels, 4);
    EXPECT_EQ(dynamites, 2);
    EXPECT_GE(inner, 2);
}

TEST_F(ArenaScene, TheBoardFollowsTheArenasBots) {
    Leaderboard& board = *e.scene().FindFirst<Leaderboard>();
    std::vector<std::string> bots;
    // Kept in a variable because the loop below refers into it; looping over a field of the
    // temporary could leave the loop with a destroyed object.
    const Json fields = DumpFields(board);
    for (const Json& b : fields["_bots"]) {
        ASSERT_FALSE(b.is_null());
        // The dump holds object indexes, so each is matched to a scene object that has a
        // BotController. The outer loop follows the field's order, and so do the collected names.
        for (Object* o : e.scene().Objects())
            if (o->Id().index == b.get<uint32_t>() && o->GetRaw<BotController>())
                bots.push_back(o->name);
    }
    EXPECT_EQ(bots, (std::vector<std::string>{"Red", "Green", "Purple"}))
        << "in the order of the board's rows";
}

// On a portrait phone, where the bots leave the view most, every arrow that shows stands
// wholly on the screen, next to the edge it points through.
TEST_F(ArenaScene, EdgeArrowsStayOnAPortraitScreen) {
    // Set before the first frame, so every layout measured below uses the portrait size.
    e.screenWidth = 360;
    e.screenHeight = 640;
    int shown = 0;
    for (int f = 0; f < 240; ++f) {
        e.Frame(1.0 / 60);
        // Samples frames 19, 39 and so on up to 239: 12 looks over four seconds of play.
        if (f % 20 != 19) continue;
        e.scene().ForEach<Marker>([&](Marker& m) {
            if (!m.PointerIconTransform) return;
            Object* arrow = m.PointerIconTransform->transform.Child(0).Get();
            ASSERT_TRUE(arrow);
            // An arrow that is not showing has no position to check and does not count as shown.
            if (!arrow->Active()) return;
            ++shown;
            UIRect r = arrow->GetRaw<UIElement>()->Layout();
            // All four corners are tested, since a turned arrow can have its middle on the screen
            // and a tip outside. Half a pixel of slack absorbs rounding.
            for (Vec2 uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
                Vec2 c = r.Corner(uv);
                EXPECT_GE(c.x, -0.5f) << m.GetObject().name << " frame " << f;
                EXPECT_LE(c.x, 360.5f) << m.GetObject().name << " frame " << f;
                EXPECT_GE(c.y, -0.5f) << m.GetObject().name << " frame " << f;
                EXPECT_LE(c.y, 640.5f) << m.GetObject().name << " frame " << f;
            }
        });
    }
    // Without this the test would pass even if no arrow ever appeared and no corner was measured.
    EXPECT_GT(shown, 0) << "some bot was out of view";
}

}  // namespace
}  // namespace ca
