#include "match/GameManager.h"

#include "crowd/CrowdLeader.h"
#include "match/Leaderboard.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

void Show(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void GameManager::FirstUpdate() {
    if (!IsTutorial) GetEngine().clock.SetTimeScale(1);
    _roster = GetObject().GetScene().FindFirst<Roster>();
    if (_roster) _roster->Subscribe(Self<GameManager>());
}

void GameManager::LeaderDied(CrowdLeader& leader, Ref<CrowdLeader>) {
    if (leader.IsPlayer()) {
        Lose();
    } else if (_roster && !_roster->Bots().empty()) {
        ShowKill();
    } else if (!leader.IsTutorial) {
        ShowLastKill();
    }
}

void GameManager::Lose() {
    GetEngine().clock.SetTimeScale(0);
    LoseRoutine();
}

Routine GameManager::LoseRoutine() {
    // Real seconds: game time has just been frozen.
    co_await RealSeconds(kLosePanelDelay);
    Show(_loosePanel, true);
}

void GameManager::ShowLastKill() {
    if (_kill) {
        _kill->SetActive(true);
        if (Ref<UIText> label = _kill->Get<UIText>()) label->SetText(kLastKillText);
    }
    WinRoutine();
}

Routine GameManager::WinRoutine() {
    // Game seconds: if the player dies meanwhile, time stops and the win never comes.
    co_await Seconds(kWinPanelDelay);
    Show(_winPanel, true);
    GetEngine().clock.SetTimeScale(0);
}

void GameManager::ShowKill() {
    // The first kill ever points the player at the leaderboard instead of the notice.
    if (GetEngine().settings().GetInt(kHintSeenKey) != 0) {
        Show(_kill, true);
    } else {
        Show(leaderboardTutor, true);
    }
    if (Ref<Leaderboard> board = GetObject().GetScene().FindFirst<Leaderboard>())
        board->ScheduleRowRemoval();
    KillNoticeRoutine();
}

Routine GameManager::KillNoticeRoutine() {
    co_await Seconds(kKillNoticeTime);
    // The hint counts as seen only if it was still on screen for its whole second.
    if (leaderboardTutor && leaderboardTutor->Active()) {
        leaderboardTutor->SetActive(false);
        GetEngine().settings().SetInt(kHintSeenKey, 1);
    }
    Show(_kill, false);
}

void GameManager::RetryLevel() {
    Engine& e = GetEngine();
    e.LoadScene(e.ActiveSceneName());
}

bool GameManager::Action(std::string_view name) {
    if (name != "RetryLevel") return false;
    RetryLevel();
    return true;
}

void GameManager::Fields(FieldVisitor& v) {
    v.Field("_loosePanel", _loosePanel);
    v.Field("_winPanel", _winPanel);
    v.Field("_kill", _kill);
    v.Field("leaderboardTutor", leaderboardTutor);
    v.Field("IsTutorial", IsTutorial);
}

}  // namespace ca
