#pragma once
// The match of a campaign level from the player's side: the level card that holds the
// match until a tap, the pause button and menu (also on Escape or P), the results screen
// that follows the match manager's win or lose panel, and what the match earns (coins,
// best placement, the next level). It also dresses the player's crowd in the colour the
// player wears and gives every leader the level's crowd limit.
//
// The match manager's rules are untouched: the level's manager leaves the time scale to
// this card (its IsTutorial is set in the level's data), and the win and lose panels come
// up as in the arena, each leading here to the results.
#include <string>

#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class GameManager;
class Material;
class Roster;
class UIText;
class PlayerController;

class LevelFlow : public BehaviourOf<LevelFlow>, public CrowdListener {
public:
    static constexpr const char* kClass = "LevelFlow";
    static constexpr double kResultsDelay = 2;  // real seconds from the end panel to results
    static constexpr int kCoinsPerKill = 5;

    enum Stage { kCard, kPlaying, kPaused, kEnded, kResults };

    int level = 0;            // campaign level number
    int crowdLimit = 100;     // given to the player's leader when the scene is made
    int botCrowdLimit = 100;  // and to the bots
    float truce = 0;          // game seconds from the tap in which bots spare each other
    int reward = 20;          // coins for a win

    void Created() override;
    void Frame() override;

    // The controls. Home and the next level are scenes of their own.
    void Play();
    void Pause();
    void Resume();
    void Restart();
    void OpenSettings();
    void Home();
    void Next();
    void ShowResults();
    bool Action(std::string_view name) override;

    // The match as it went, for the results, the autopilot and the headless summary.
    Stage GetStage() const { return static_cast<Stage>(_stage); }
    bool Won() const { return _won; }
    int Placement() const { return _placement; }  // 0 while the match runs
    int Leaders() const { return _leaders; }
    int Kills() const { return _kills; }
    int PeakCrowd() const { return _peak; }
    double TimeSurvived() const;  // game seconds from the tap on the card
    int CoinsEarned() const { return _coins; }
    // A kill is a bot whose last member a bullet of the player's crowd took. The last kill
    // also grounds every bullet in flight.
    void LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) override;

    // Coins for a finished match: the whole reward for a win, a share of half of it for the
    // places between, nothing for the last place; and some for every kill.
    static int CoinsFor(int placement, int leaders, int kills, int reward);
    // "1st", "2nd", "3rd", "4th"...
    static std::string Ordinal(int n);

    void Fields(FieldVisitor& v) override;

private:
    void Watch();
    void End(bool won);
    void FillResults();

    // The screens, set in the level's data.
    Ref<Object> _card;
    Ref<UIText> _cardTitle;
    Ref<UIText> _cardSubtitle;
    Ref<Object> _cardBots;
    Ref<Object> _pauseButton;
    Ref<Object> _pauseMenu;
    Ref<Object> _settings;
    Ref<Object> _results;
    Ref<UIText> _resultTitle;
    Ref<UIText> _resultPlace;
    Ref<UIText> _resultKills;
    Ref<UIText> _resultPeak;
    Ref<UIText> _resultTime;
    Ref<UIText> _resultCoins;
    Ref<Object> _nextButton;
    Ref<Object> _playerRow;         // the player's leaderboard row, in the crowd's colour
    Ref<Material> _playerMaterial;  // the player's crowd wears it

    // Found when the scene is made.
    Ref<GameManager> _manager;
    Ref<Roster> _roster;
    Ref<PlayerController> _player;

    // The match.
    int _stage = kCard;
    double _startTime = 0;  // game time of the tap on the card
    double _endTime = -1;   // game time the outcome was settled
    double _playerDiedAt = -1;
    double _lastBotDiedAt = -1;
    int _placeAtDeath = 0;
    double _endedAtReal = 0;  // real time the end panel came up
    bool _won = false;
    int _placement = 0;
    int _leaders = 0;
    int _kills = 0;
    int _peak = 0;
    int _coins = 0;
};

}  // namespace ca
