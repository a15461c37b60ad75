#pragma once
// The first-run hints of the arena. When the scene is created it reads the stored flags
// and decides whether the match runs in hint mode: the player's leader and the spawner are
// told so, the very first run is frozen behind the start panel for three real seconds, and
// the hint markers over the start stickmen stay until the player has touched a stickman.
// It records that hint, and stores "TutorialNew" once both arena hints have been seen.
//
// Stored flags (each only ever set to 1):
//   "TutorialNew"  both arena hints done: no hint mode any more
//   "StartTut"     the start panel has been shown and closed
//   "TutNeutral"   the stickman hint is done
//   "TutBarrell"   the barrel hint has been shown (CheckBarrellTutor)
//
// A scene without a start panel (the tutorial level) has no start-panel step: nothing is
// frozen and "StartTut" is left for the arena's own first run.
#include <vector>

#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Spawner;

// A crowd listener: in hint mode, the player's leader touching a stickman is the cue.
class CheckTutorial : public BehaviourOf<CheckTutorial>, public CrowdListener {
public:
    static constexpr const char* kClass = "CheckTutorial";
    static constexpr double kStartPanelTime = 3;  // real seconds

    Ref<Spawner> spawn;
    Ref<Object> startTutorPanel;             // hidden in the scene
    std::vector<Ref<Object>> startNeutrals;  // each one's last child is its hint

    // Runs before any first update: the spawner, the player's leader and the match manager
    // read their IsTutorial flags there.
    void Created() override;
    void FirstUpdate() override;
    void StickmanTouched(CrowdLeader& leader, Ref<Object> stickman) override;

    // The player's leader touched a stickman in hint mode: the first time, the stickman
    // hint is recorded and its markers go.
    void MarkNeutralTutorial();
    // Stores "TutorialNew" once both hints are done.
    void CheckTutorialComplete();

    void Fields(FieldVisitor& v) override;

private:
    void EnterTutorialMode();
    void RemoveNeutralHints();
    void CloseStartPanel();
    Routine StartPanelRoutine();

    // The hint of each start stickman, taken when the scene was created: later the last
    // child of a recruit may be its weapon, and that must never be taken for a hint.
    std::vector<Ref<Object>> _hints;
};

}  // namespace ca
