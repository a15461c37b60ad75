// The arena's first-run hints: what a match does with each stored state, the start panel,
// and the stickman hint, over successive matches that share one settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "TutorialWorld.h"
#include "arena/Spawner.h"
#include "combat/WeaponController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "tutorial/CheckBarrellTutor.h"
#include "tutorial/CheckTutorial.h"

namespace ca::test {
namespace {

// A match of the small hint arena, with what the tests look at.
class HintMatch : public Match {
public:
    explicit HintMatch(const std::string& settings) : Match(settings, HintArenaPath()) {}

    PlayerController& Player() { return *scene().FindFirst<PlayerController>(); }
    Spawner& TheSpawner() { return *scene().FindFirst<Spawner>(); }
    GameManager& Manager() { return *scene().FindFirst<GameManager>(); }
    bool HintMode() { return Player().IsTutorial && TheSpawner().IsTutorial; }
    bool PanelShown() { return Get("StartPanel")->ActiveSelf(); }
    bool ZoneActive() {
        Ref<Object> zone = Get("BarrelHintZone");
        return zone && !zone->IsDestroyed();
    }
    void TouchStickman(const char* name) {
        Ref<Object> man = Get(name);
        Player().TriggerEntered(ContactWith(man));
    }
    void EnterBarrelZone() {
        Get("BarrelHintZone")
            ->Get<CheckBarrellTutor>()
            ->TriggerEntered(ContactWith(Player().ObjectRef()));
    }
};

int HintCount(Scene& scene) {
    int n = 0;
    for (Object* o : scene.Objects())
        if (o->name == "Hint") ++n;
    return n;
}

void Store(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Row {
    const char* stored;
    bool hintMode, panel, frozen, stickmanHints, zones, logged;
};

TEST(CheckTutorial, EachStoredStateGivesItsKindOfMatch) {
    const Row rows[] = {
        {"", true, true, true, true, true, true},
        {"StartTut=1\n", true, false, false, true, true, true},
        {"StartTut=1\nTutBarrell=1\n", true, false, false, true, false, true},
        {"StartTut=1\nTutNeutral=1\n", true, false, false, false, true, true},
        {"StartTut=1\nTutNeutral=1\nTutBarrell=1\nTutorialNew=1\n", false, false, false, false,
         false, false},
        // Only "TutorialNew" ends hint mode; a zone goes by "TutBarrell" alone, and stays
        // for a player that is not in hint mode to pass unnoticed.
        {"TutorialNew=1\n", false, false, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("stored: ") + row.stored);
        SettingsFile file;
        Store(file.path(), row.stored);
        HintMatch m(file.path());
        EXPECT_EQ(m.HintMode(), row.hintMode);
        EXPECT_EQ(m.PanelShown(), row.panel);
        EXPECT_EQ(m.Manager().IsTutorial, row.panel) << "only the start panel holds the freeze";
        EXPECT_EQ(m.log.find("tuta") != std::string::npos, row.logged);
        m.Frames(1);  // first updates; destroys take effect at the end of the frame
        EXPECT_EQ(m.TimeScale() == 0, row.frozen);
        EXPECT_EQ(HintCount(m.scene()), row.stickmanHints ? 2 : 0);
        EXPECT_EQ(m.ZoneActive(), row.zones);
        if (m.ZoneActive()) {
            m.EnterBarrelZone();
            EXPECT_EQ(m.Get("BarrelHint")->ActiveSelf(), row.hintMode);
        }
    }
}

TEST(CheckTutorial, FreshInstallIsFrozenBehindTheStartPanelForThreeRealSeconds) {
    SettingsFile file;
    {
        HintMatch m(file.path());
        m.RealSeconds(2.9);
        EXPECT_EQ(m.TimeScale(), 0);
        EXPECT_TRUE(m.PanelShown());
        EXPECT_EQ(m.Stored("StartTut"), 0);
        EXPECT_EQ(m.engine.clock.GameTime(), 0) << "nothing moved behind the panel";
        m.RealSeconds(0.2);
        EXPECT_EQ(m.TimeScale(), 1);
        EXPECT_FALSE(m.PanelShown());
        EXPECT_EQ(m.Stored("StartTut"), 1);
        EXPECT_TRUE(m.HintMode()) << "the match goes on in hint mode";
    }
    HintMatch next(file.path());
    EXPECT_FALSE(next.PanelShown()) << "the panel never comes again";
    next.Frames(1);
    EXPECT_EQ(next.TimeScale(), 1);
    EXPECT_TRUE(next.HintMode());
}

TEST(CheckTutorial, StickmanHintIsRecordedAtTheContactAndOnlyOnce) {
    SettingsFile file;
    Store(file.path(), "StartTut=1\n");
    HintMatch m(file.path());
    m.Frames(1);
    m.TouchStickman("Stickman");
    EXPECT_EQ(m.Stored("TutNeutral"), 1) << "at the contact, before the recruit";
    EXPECT_EQ(m.Player().ManGo.size(), 0u);
    EXPECT_EQ(m.Stored("TutorialNew"), 0) << "the barrel hint is still to come";
    m.Frames(1);
    EXPECT_EQ(HintCount(m.scene()), 0) << "both start stickmen lose their hints";
    EXPECT_EQ(m.Player().ManGo.size(), 1u) << "and the stickman joins one frame later";
    // A later contact changes nothing, and finds no hint to remove twice.
    m.TouchStickman("Stickman");
    m.Frames(2);
    EXPECT_EQ(m.Stored("TutorialNew"), 0);
}

TEST(CheckTutorial, BarrelHintFirstThenTheStickmanHintCompletesBoth) {
    SettingsFile file;
    Store(file.path(), "StartTut=1\n");
    HintMatch m(file.path());
    m.Frames(1);
    m.EnterBarrelZone();
    m.RealSeconds(1.1);
    EXPECT_EQ(m.Stored("TutBarrell"), 1);
    EXPECT_EQ(m.Stored("TutorialNew"), 0) << "until the first stickman contact";
    m.TouchStickman("Stickman");
    EXPECT_EQ(m.Stored("TutNeutral"), 1);
    EXPECT_EQ(m.Stored("TutorialNew"), 1);
    EXPECT_TRUE(m.HintMode()) << "the match itself stays in hint mode";
}

// A start stickman that a crowd has armed has its weapon as its last child, and one that
// has been destroyed has no hint at all: the hint taken is the one placed in the scene.
TEST(CheckTutorial, HintRemovalNeverTakesAWeaponAndSkipsStickmenThatAreGone) {
    SettingsFile file;
    Store(file.path(), "StartTut=1\n");
    HintMatch m(file.path());
    m.Frames(1);
    Ref<Object> armed = Named(m.scene(), "Stickman");
    // What arming a recruit does: a weapon clone as its newest child.
    Ref<Object> weapon = m.scene().Create("HeldWeapon", armed);
    weapon->Add<WeaponController>();
    ASSERT_EQ(armed->transform.ChildCount(), 2);
    ASSERT_TRUE(armed->transform.Child(1) == weapon);
    // The other start stickman is gone, hint and all.
    for (Object* o : m.scene().Objects())
        if (o->name == "Stickman" && o->Self() != armed) {
            m.scene().Destroy(o->Self());
            break;
        }
    m.Frames(1);
    Ref<Object> other = m.scene().Create("Stickman");
    other->tag = "Neutral";
    m.Player().TriggerEntered(Contact{{}, other});
    m.Frames(1);
    EXPECT_EQ(m.Stored("TutNeutral"), 1);
    EXPECT_TRUE(weapon) << "the weapon stays in the stickman's hand";
    EXPECT_EQ(HintCount(m.scene()), 0);
    EXPECT_EQ(armed->transform.ChildCount(), 1);
}

// One settings file through a player's first matches: the start panel once, the barrel
// hint in one match, the stickman hint in the next, then plain matches.
TEST(CheckTutorial, SuccessiveMatchesFollowTheStoredProgress) {
    SettingsFile file;
    {
        HintMatch first(file.path());
        EXPECT_TRUE(first.PanelShown());
        first.RealSeconds(3.1);
        first.EnterBarrelZone();
        EXPECT_TRUE(first.Get("BarrelHint")->ActiveSelf()) << "shown at once";
        first.RealSeconds(1.1);
        EXPECT_FALSE(first.Get("BarrelHint")->ActiveSelf());
    }
    {
        HintMatch second(file.path());
        EXPECT_FALSE(second.PanelShown());
        EXPECT_TRUE(second.HintMode());
        second.Frames(1);
        EXPECT_FALSE(second.ZoneActive()) << "the barrel hint has been seen";
        EXPECT_EQ(HintCount(second.scene()), 2);
        second.TouchStickman("Stickman");
        second.Frames(1);
        EXPECT_EQ(second.Stored("TutorialNew"), 1);
    }
    HintMatch third(file.path());
    EXPECT_FALSE(third.HintMode());
    EXPECT_EQ(third.log.find("tuta"), std::string::npos);
    third.Frames(1);
    EXPECT_EQ(HintCount(third.scene()), 0);
    EXPECT_FALSE(third.ZoneActive());
    // Outside hint mode the player's contacts are not hints.
    third.TouchStickman("Stickman");
    EXPECT_EQ(third.Player().IsTutorial, false);
}

}  // namespace
}  // namespace ca::test
