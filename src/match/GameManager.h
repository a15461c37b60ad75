#pragma once
// Owns the end of a match and the notices around it: the lose sequence when the player's
// leader dies, the win sequence after the last bot, the kill notice (the first one ever
// replaced by a hint that points at the leaderboard) and the retry. It also starts every
// level at time scale 1, since the time scale outlives a scene load and a finished match
// leaves it at 0.
#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Roster;

// It hears of leaders' deaths as a crowd listener: the player's is the lose sequence, a
// bot's a kill notice or, with no bot left, the last kill (the tutorial bot's is the
// tutorial's own business).
class GameManager : public BehaviourOf<GameManager>, public CrowdListener {
public:
    static constexpr const char* kClass = "GameManager";
    static constexpr double kLosePanelDelay = 2;  // real seconds: game time is frozen by then
    static constexpr double kWinPanelDelay = 2;   // game seconds after the last kill
    static constexpr double kKillNoticeTime = 1;  // game seconds a notice or the hint shows
    static constexpr const char* kLastKillText = "Last kill!";
    static constexpr const char* kHintSeenKey = "LeaderboardTutorial";

    // Set before the first update, the time scale is left alone: the first-run start panel
    // holds the game frozen and releases it itself.
    bool IsTutorial = false;

    void FirstUpdate() override;
    void LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) override;

    // The player's leader has died: time stops now, the lose panel follows.
    void Lose();
    // The last bot leader has died (outside the tutorial).
    void ShowLastKill();
    // A bot leader has died and at least one other remains.
    void ShowKill();
    // Reloads the level that is running; its own manager restarts the clock.
    void RetryLevel();

    // The scene's retry controls invoke "RetryLevel".
    bool Action(std::string_view name) override;
    void Fields(FieldVisitor& v) override;

    // The panels, for whoever reports on the match from outside.
    Ref<Object> LosePanel() const { return _loosePanel; }
    Ref<Object> WinPanel() const { return _winPanel; }
    Ref<Object> KillNotice() const { return _kill; }
    Ref<Object> LeaderboardHint() const { return leaderboardTutor; }

private:
    Routine LoseRoutine();
    Routine WinRoutine();
    Routine KillNoticeRoutine();

    Ref<Object> _loosePanel;       // hidden in the scene
    Ref<Object> _winPanel;         // hidden in the scene
    Ref<Object> _kill;             // carries its own UIText: the ordinary notice's text
    Ref<Object> leaderboardTutor;  // shown instead of the first kill notice ever
    Ref<Roster> _roster;           // found before the first update
};

}  // namespace ca
