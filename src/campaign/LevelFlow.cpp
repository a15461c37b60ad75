/*
 * Takes a match through its stages: card, playing, paused and back, ended, results. Created finds
 * the match's objects and stops game time, and Play starts it. Frame then calls Watch until one of
 * the match manager's panels shows; End fixes and stores the outcome, and ShowResults follows
 * after a delay. LeaderDied adds to the kill count meanwhile, through the subscription to the
 * roster. Play, Pause, Resume and ShowResults check the stage first, so a call at the wrong stage
 * does nothing.
 */
#include "campaign/LevelFlow.h"

#include <cmath>

#include "campaign/CampaignScenes.h"
#include "campaign/Progress.h"
#include "combat/BulletPool.h"
#include "crowd/CrowdLeader.h"
#include "crowd/Roster.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

// These helpers accept an empty reference, so a level that leaves out one of the screen objects
// needs no checks where they are called.
void Show(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void SetText(const Ref<UIText>& t, std::string text) {
    if (t) t->SetText(std::move(text));
}

bool Shown(const Ref<Object>& o) {
    return o && o->Active();
}

}  // namespace

void LevelFlow::Created() {
    Scene& scene = GetObject().GetScene();
    _manager = scene.FindFirst<GameManager>();
    _roster = scene.FindFirst<Roster>();
    if (_roster) _roster->Subscribe(Self<LevelFlow>());
    _player = scene.FindFirst<PlayerController>();
    // Counted once, at the start, because Watch later reads the same list as the bots still alive.
    // The 1 is the player.
    _leaders = 1 + (_roster ? static_cast<int>(_roster->Bots().size()) : 0);
    scene.ForEach<CrowdLeader>([&](CrowdLeader& l) {
        // A limit below 1 becomes 1, which also keeps a negative number from turning huge in the
        // cast to size_t.
        l.crowdLimit = static_cast<size_t>(std::max(1, l.IsPlayer() ? crowdLimit : botCrowdLimit));
    });

    // The crowd colour the player wears, on its stickmen and its leaderboard row.
    const Campaign& campaign = CampaignScenes::Data();
    Progress progress(Engine::Get().settings(), campaign);
    // Wearing gives an owned colour or 0, so a list that isn't empty is all the index needs.
    if (!campaign.colours.empty()) {
        const Color c = campaign.colours[progress.Wearing()].colour;
        if (_playerMaterial) _playerMaterial->color = c;
        if (_playerRow)
            if (Ref<UIImage> image = _playerRow->Get<UIImage>()) image->color = c;
    }

    // The card holds the match until the player taps it.
    Engine::Get().clock.SetTimeScale(0);
    SetText(_cardTitle, "Level " + std::to_string(level));
    std::string subtitle;
    if (const LevelSpec* spec = campaign.Level(level)) subtitle = spec->title;
    const int bots = _leaders - 1;
    // A level titled "Docks" with three bots reads "Docks  -  3 rivals"; without a title it is
    // just "3 rivals".
    subtitle += (subtitle.empty() ? "" : "  -  ") + std::to_string(bots) +
                (bots == 1 ? " rival" : " rivals");
    SetText(_cardSubtitle, subtitle);
    Show(_card, true);
    Show(_cardBots, true);
    Show(_pauseButton, false);
    Show(_pauseMenu, false);
    Show(_results, false);
}

void LevelFlow::Play() {
    if (_stage != kCard) return;
    _stage = kPlaying;
    // Both the survival time and the truce count from here: a start at game time 2 with a truce of
    // 10 sets truceUntil to 12.
    _startTime = Engine::Get().clock.GameTime();
    GetObject().GetScene().ForEach<CrowdLeader>([&](CrowdLeader& l) {
        if (truce > 0) l.truceUntil = _startTime + truce;
        l.fullSparesBots = true;
    });
    Show(_card, false);
    Show(_cardBots, false);
    Show(_pauseButton, true);
    Engine::Get().clock.SetTimeScale(1);
}

void LevelFlow::Pause() {
    // Not once the match is being settled: its panels run on a clock of their own.
    if (_stage != kPlaying || _playerDiedAt >= 0 || _lastBotDiedAt >= 0) return;
    _stage = kPaused;
    Engine::Get().clock.SetTimeScale(0);
    Show(_pauseMenu, true);
}

void LevelFlow::Resume() {
    if (_stage != kPaused) return;
    _stage = kPlaying;
    Show(_pauseMenu, false);
    Show(_settings, false);
    Engine::Get().clock.SetTimeScale(1);
}

void LevelFlow::Restart() {
    Engine& e = Engine::Get();
    e.LoadScene(e.ActiveSceneName());
}

void LevelFlow::OpenSettings() {
    Show(_settings, true);
}

void LevelFlow::Home() {
    Engine::Get().LoadScene("Home");
}

void LevelFlow::Next() {
    const Campaign& c = CampaignScenes::Data();
    // A loss, or a win on the campaign's last level, leads home instead.
    if (_won && c.Level(level + 1))
        Engine::Get().LoadScene(Campaign::SceneName(level + 1));
    else
        Home();
}

void LevelFlow::Frame() {
    Engine& e = Engine::Get();
    // The key closes one layer at a time: with the settings open over the pause menu, the first
    // press hides the settings and the match stays paused.
    if (e.input.MenuKeyPressed()) {
        if (Shown(_settings))
            Show(_settings, false);
        else if (_stage == kPlaying)
            Pause();
        else if (_stage == kPaused)
            Resume();
    }
    // A paused match is watched too, since Pause can come in the same frame as a death that Watch
    // hasn't noted yet.
    if (_stage == kPlaying || _stage == kPaused) Watch();
    // Real time makes the wait independent of the time scale.
    if (_stage == kEnded && e.clock.RealTime() - _endedAtReal >= kResultsDelay) ShowResults();
}

void LevelFlow::Watch() {
    const double now = Engine::Get().clock.GameTime();
    const int botsAlive = _roster ? static_cast<int>(_roster->Bots().size()) : 0;
    if (_player) _peak = std::max(_peak, static_cast<int>(_player->ManGo.size()));
    // A player object that is gone counts as dead. Only the first sighting is kept, -1 meaning not
    // yet: dying with three bots alive fixes place 4, even if more bots fall before the panel
    // shows.
    if (_playerDiedAt < 0 && (!_player || _player->isDead)) {
        _playerDiedAt = now;
        _placeAtDeath = 1 + botsAlive;
    }
    // Without a roster the count is 0, so this is set on the first watched frame.
    if (_lastBotDiedAt < 0 && botsAlive == 0) _lastBotDiedAt = now;
    // Pause refuses from this moment on, so its button goes as well.
    if (_playerDiedAt >= 0 || _lastBotDiedAt >= 0) Show(_pauseButton, false);
    // The match manager's panels settle the outcome: a player who dies in the last bot's
    // two seconds sees the lose panel, never the win.
    if (_manager && Shown(_manager->LosePanel()))
        End(false);
    else if (_manager && Shown(_manager->WinPanel()))
        End(true);
}

// Runs once per match, because Frame stops calling Watch when the stage is kEnded; that is what
// keeps the coins from being paid twice.
void LevelFlow::End(bool won) {
    _stage = kEnded;
    _won = won;
    _placement = won ? 1 : std::max(1, _placeAtDeath);
    // The deciding death counts, not the later moment of the panel. If none was noted this stays
    // -1, and TimeSurvived reads the clock instead.
    _endTime = won ? _lastBotDiedAt : _playerDiedAt;
    _endedAtReal = Engine::Get().clock.RealTime();
    _coins = CoinsFor(_placement, _leaders, _kills, reward);
    Show(_pauseButton, false);
    Show(_pauseMenu, false);
    Progress(Engine::Get().settings(), CampaignScenes::Data())
        .RecordMatch(level, _placement, _coins);
}

// Reached from Frame after the delay or earlier through the "ShowResults" action; the stage check
// turns away whichever comes second.
void LevelFlow::ShowResults() {
    if (_stage != kEnded) return;
    _stage = kResults;
    if (_manager) {
        Show(_manager->WinPanel(), false);
        Show(_manager->LosePanel(), false);
    }
    FillResults();
    Show(_results, true);
}

void LevelFlow::FillResults() {
    const Campaign& c = CampaignScenes::Data();
    const bool last = !c.Level(level + 1);
    SetText(_resultTitle,
            _won ? (last ? "Campaign won!" : "You win!") : Ordinal(_placement) + " place");
    SetText(_resultPlace,
            "Place  " + std::to_string(_placement) + " of " + std::to_string(_leaders));
    SetText(_resultKills, "Kills  " + std::to_string(_kills));
    SetText(_resultPeak, "Biggest crowd  " + std::to_string(_peak));
    const int seconds = static_cast<int>(std::lround(TimeSurvived()));
    // 125 seconds read "2:05", the single digit getting its zero below.
    std::string secs = std::to_string(seconds % 60);
    SetText(_resultTime,
            "Time  " + std::to_string(seconds / 60) + ":" + (secs.size() < 2 ? "0" : "") + secs);
    // End has already recorded the match, so this total includes the coins just earned.
    const int purse = Progress(Engine::Get().settings(), c).Coins();
    SetText(_resultCoins,
            "+" + std::to_string(_coins) + " coins   (" + std::to_string(purse) + ")");
    Show(_nextButton, _won && !last);
}

void LevelFlow::LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) {
    // The player's own death is left to Watch, and a kill after End would come too late for the
    // coins worked out there.
    if (leader.IsPlayer() || _stage != kPlaying) return;
    if (killer && killer->IsPlayer()) ++_kills;
    // The last rival down: its crowd's shots still in the air fall with it, so that a
    // player who outlived every rival is not taken by a dead one in the win's two seconds.
    if (_roster && _roster->Bots().empty() && _player && !_player->isDead)
        if (Ref<BulletPool> pool = GetObject().GetScene().FindFirst<BulletPool>())
            for (const Ref<Object>& bullet : pool->Bullets())
                if (bullet && bullet->Active()) pool->ReturnBullet(bullet);
}

double LevelFlow::TimeSurvived() const {
    if (_stage == kCard) return 0;
    const double end = _endTime >= 0 ? _endTime : Engine::Get().clock.GameTime();
    return std::max(0.0, end - _startTime);
}

// With 5 leaders, a reward of 20 and 3 kills, second place earns 15 + 20 * 3 / 8 = 22. Multiplying
// before the integer division drops only the final fraction. With two leaders, second is already
// last, so only kills pay.
int LevelFlow::CoinsFor(int placement, int leaders, int kills, int reward) {
    int coins = kCoinsPerKill * std::max(0, kills);
    if (placement == 1) return coins + reward;
    if (leaders > 2 && placement < leaders)
        coins += reward * (leaders - placement) / (2 * (leaders - 1));
    return coins;
}

// 11, 12 and 13 keep "th" in every hundred: 112 leaves 12 and gives "112th", while 21 gives
// "21st".
std::string LevelFlow::Ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

bool LevelFlow::Action(std::string_view name) {
    if (name == "Play")
        Play();
    else if (name == "Pause")
        Pause();
    else if (name == "Resume")
        Resume();
    else if (name == "Restart" || name == "Retry")
        Restart();
    else if (name == "Settings")
        OpenSettings();
    else if (name == "Home")
        Home();
    else if (name == "Next")
        Next();
    else if (name == "ShowResults")
        ShowResults();
    else
        return false;
    return true;
}

void LevelFlow::Fields(FieldVisitor& v) {
    v.Field("level", level);
    v.Field("crowdLimit", crowdLimit);
    v.Field("botCrowdLimit", botCrowdLimit);
    v.Field("truce", truce);
    v.Field("reward", reward);
    v.Field("_card", _card);
    v.Field("_cardTitle", _cardTitle);
    v.Field("_cardSubtitle", _cardSubtitle);
    v.Field("_cardBots", _cardBots);
    v.Field("_pauseButton", _pauseButton);
    v.Field("_pauseMenu", _pauseMenu);
    v.Field("_settings", _settings);
    v.Field("_results", _results);
    v.Field("_resultTitle", _resultTitle);
    v.Field("_resultPlace", _resultPlace);
    v.Field("_resultKills", _resultKills);
    v.Field("_resultPeak", _resultPeak);
    v.Field("_resultTime", _resultTime);
    v.Field("_resultCoins", _resultCoins);
    v.Field("_nextButton", _nextButton);
    v.Field("_playerRow", _playerRow);
    v.Field("_playerMaterial", _playerMaterial);
    // Running state of the match, unlike the level's data above; GetStage casts the int back to
    // Stage.
    v.Field("_stage", _stage);
    v.Field("_kills", _kills);
    v.Field("_peak", _peak);
}

}  // namespace ca
