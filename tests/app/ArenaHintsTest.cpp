#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {
namespace {

// The shipped arena's first-run hints, match after match on one settings file, as a new
// player meets them.
class ArenaHints : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per test: ctest runs the tests side by side.
        settings = ::testing::TempDir() + "/arena_hints_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(settings.c_str());
    }
    void TearDown() override { std::remove(settings.c_str()); }

    // Starts a match of the arena in `e` on the shared settings file.
    void StartMatch(Engine& e) {
        CommandLine cl;
        cl.headless = true;
        cl.scene = "Arena";
        cl.settingsFile = settings;
        ASSERT_EQ(SetUpGame(e, cl), "");
    }
    static void Run(Engine& e, int frames) {
        for (int i = 0; i < frames; ++i) e.Frame(1.0 / 60);
    }
    static Object* Find(Engine& e, const std::string& name) {
        for (Object* o : e.scene().Objects())
            if (o->name == name) return o;
        return nullptr;
    }
    static int Count(Engine& e, const std::string& name) {
        int n = 0;
        for (Object* o : e.scene().Objects()) n += o->name == name;
        return n;
    }

    std::string settings;
};

TEST_F(ArenaHints, FirstMatchWaitsBehindTheStartPanelThenTheNextOneDoesNot) {
    {
        Engine e;
        StartMatch(e);
        Object* panel = Find(e, "StartTutorPanel");
        ASSERT_TRUE(panel);
        EXPECT_EQ(Count(e, "TouchHint"), 3) << "one marker over each start stickman";
        Run(e, 179);
        EXPECT_TRUE(panel->Active()) << "three real seconds are 180 frames";
        EXPECT_EQ(e.clock.TimeScale(), 0);
        EXPECT_EQ(e.clock.GameTime(), 0);
        EXPECT_EQ(e.settings().GetInt("StartTut"), 0);
        EXPECT_EQ(Count(e, "TouchHint"), 3) << "nothing is touched while frozen";
        Run(e, 1);
        EXPECT_FALSE(panel->Active());
        EXPECT_EQ(e.clock.TimeScale(), 1);
        EXPECT_EQ(e.settings().GetInt("StartTut"), 1);
        // The player's leader starts beside its spawn point's stickmen: the first running
        // step records the stickman hint and takes the markers away.
        Run(e, 30);
        EXPECT_GT(e.clock.GameTime(), 0);
        EXPECT_EQ(e.settings().GetInt("TutNeutral"), 1);
        EXPECT_EQ(Count(e, "TouchHint"), 0);
        EXPECT_EQ(e.settings().GetInt("TutorialNew"), 0) << "the barrel hint is still to come";
    }
    {
        Engine e;
        StartMatch(e);
        Object* panel = Find(e, "StartTutorPanel");
        ASSERT_TRUE(panel);
        Run(e, 1);
        EXPECT_FALSE(panel->Active());
        EXPECT_EQ(e.clock.TimeScale(), 1);
        EXPECT_GT(e.clock.GameTime(), 0);
        EXPECT_EQ(Count(e, "TouchHint"), 0) << "the stickman hint was seen last match";
        EXPECT_EQ(Count(e, "BarrelHintZone"), 4) << "the barrel hint is still due";
    }
}

TEST_F(ArenaHints, EveryBarrelHasAHiddenHintAndAZoneAndTheyGoOnceSeen) {
    {
        Engine e;
        StartMatch(e);
        int barrels = 0;
        for (Object* o : e.scene().Objects()) {
            if (o->tag.Name() != "Barrell") continue;
            ++barrels;
            Transform& t = o->transform;
            ASSERT_GT(t.ChildCount(), 0);
            Object* hint = t.Child(t.ChildCount() - 1).Get();
            ASSERT_TRUE(hint);
            EXPECT_EQ(hint->name, "BarrelHint") << "the zone shows its barrel's last child";
            EXPECT_FALSE(hint->ActiveSelf());
        }
        EXPECT_EQ(barrels, 4);
        EXPECT_EQ(Count(e, "BarrelHintZone"), 4);

        // A later match after both hints: a normal match without any hint object.
        e.settings().SetInt("TutBarrell", 1);
        e.settings().SetInt("TutNeutral", 1);
        e.settings().SetInt("TutorialNew", 1);
    }
    Engine next;
    StartMatch(next);
    Run(next, 2);
    EXPECT_EQ(Count(next, "TouchHint"), 0);
    EXPECT_EQ(Count(next, "BarrelHintZone"), 0);
    EXPECT_EQ(next.clock.TimeScale(), 1);
}

}  // namespace
}  // namespace ca
