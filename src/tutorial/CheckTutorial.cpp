/*
 * Runs the arena's first-run hints from flags in the engine settings. Created collects the hint
 * objects, then either removes them or enters hint mode; FirstUpdate subscribes to the roster,
 * whose touch events lead to MarkNeutralTutorial. The barrel zones share the same settings and
 * also call CheckTutorialComplete.
 */
#include "tutorial/CheckTutorial.h"

#include "arena/Spawner.h"
#include "crowd/CrowdLeader.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

void CheckTutorial::Created() {
    _hints.clear();
    for (const Ref<Object>& man : startNeutrals) {
        Transform* t = man ? &man->transform : nullptr;
        // A missing or childless stickman gets an empty handle, which RemoveNeutralHints skips;
        // without the count test the child index would be -1.
        _hints.push_back(t && t->ChildCount() > 0 ? t->Child(t->ChildCount() - 1) : Ref<Object>());
    }
    if (GetEngine().settings().GetInt("TutorialNew") != 0) {
        RemoveNeutralHints();
        return;
    }
    EnterTutorialMode();
}

void CheckTutorial::FirstUpdate() {
    if (Ref<Roster> roster = GetObject().GetScene().FindFirst<Roster>())
        roster->Subscribe(Self<CheckTutorial>());
}

void CheckTutorial::StickmanTouched(CrowdLeader& leader, Ref<Object>) {
    // The leader's own flag decides whether a touch counts, so clearing it, as Tutorial does for
    // the bot fight, suspends this hint.
    if (leader.IsPlayer() && leader.IsTutorial) MarkNeutralTutorial();
}

void CheckTutorial::EnterTutorialMode() {
    Engine& engine = GetEngine();
    Scene& scene = GetObject().GetScene();
    if (auto player = scene.FindFirst<PlayerController>()) player->IsTutorial = true;
    if (spawn) spawn->IsTutorial = true;
    if (startTutorPanel && engine.settings().GetInt("StartTut") == 0) {
        // The match manager would set the time scale back to 1 before its first update.
        if (auto manager = scene.FindFirst<GameManager>()) manager->IsTutorial = true;
        engine.clock.SetTimeScale(0);
        startTutorPanel->SetActive(true);
        StartPanelRoutine();
    }
    // An earlier run may have finished the stickman hint but not the barrel hint; hint mode then
    // starts without the markers.
    if (engine.settings().GetInt("TutNeutral") == 1) RemoveNeutralHints();
    DebugLog("tuta");
}

Routine CheckTutorial::StartPanelRoutine() {
    // The time scale is 0 during this wait, so it has to count real seconds.
    co_await RealSeconds(kStartPanelTime);
    CloseStartPanel();
}

void CheckTutorial::CloseStartPanel() {
    Engine& engine = GetEngine();
    engine.clock.SetTimeScale(1);
    // Stored only when the panel closes, so a run that ends earlier leaves the flag at 0.
    engine.settings().SetInt("StartTut", 1);
    if (startTutorPanel) startTutorPanel->SetActive(false);
}

void CheckTutorial::RemoveNeutralHints() {
    Scene& scene = GetObject().GetScene();
    // A stickman destroyed meanwhile took its hint with it; its handle now tests false.
    for (Ref<Object>& hint : _hints) {
        if (hint) scene.Destroy(hint);
        // Emptied so that a second call finds nothing to destroy.
        hint = {};
    }
}

void CheckTutorial::MarkNeutralTutorial() {
    Settings& settings = GetEngine().settings();
    // Later touches stop here, so the removal and the completion check are not repeated.
    if (settings.GetInt("TutNeutral") != 0) return;
    settings.SetInt("TutNeutral", 1);
    RemoveNeutralHints();
    CheckTutorialComplete();
}

void CheckTutorial::CheckTutorialComplete() {
    Settings& settings = GetEngine().settings();
    // Either hint may come last. Each stores its own flag before calling this, so the first call
    // finds the other flag missing and does nothing.
    if (settings.GetInt("TutNeutral") == 1 && settings.GetInt("TutBarrell") == 1)
        settings.SetInt("TutorialNew", 1);
}

void CheckTutorial::Fields(FieldVisitor& v) {
    v.Field("spawn", spawn);
    v.Field("startTutorPanel", startTutorPanel);
    // _hints is not visited: Created builds it from startNeutrals, which must be filled by then.
    v.Field("startNeutrals", startNeutrals);
}

}  // namespace ca
