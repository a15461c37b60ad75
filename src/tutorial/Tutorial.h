#pragma once
// The script of the tutorial level: four conditions one after the other (recruit a
// stickman, pick up a weapon, defeat a bot leader, watch the obstacles), each announced by
// a panel. The panels of the first three freeze the game until the player taps the
// screen; meeting the first two opens a wall in the route; the fourth keeps the game
// frozen while a barrel and a dynamite go off, and after two real seconds the level's
// finish control may show the finish panel. Finishing stores "Tutorial" and loads the
// scene at build index 0.
//
// Stages:  1 recruit  -> FirstConditionDone hides _wall1
//          2 weapon   (zone with _needToOn 0) -> SecondConditionDone hides _wall2
//          3 bot      (zone with _needToOn 1) -> ThirdConditionDone when the bot dies
//          4 obstacles, frozen for good; ShowFinish, then FinishTutorial
// It hears of the conditions as a crowd listener: the player's first recruit and pickup,
// the tutorial bot's death.
#include <string_view>
#include <vector>

#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Barell;
class Dynamite;
class PlayerController;

class Tutorial : public BehaviourOf<Tutorial>, public CrowdListener {
public:
    static constexpr const char* kClass = "Tutorial";
    static constexpr double kObstacleDemoDelay = 0.5;  // real seconds into stage 4
    static constexpr double kFinishDelay = 2;          // real seconds before ShowFinish acts

    Ref<Object> _panelFirstCondition;
    Ref<Object> _arrowFirst;
    Ref<Object> _panelSecondCondition;
    Ref<Object> _arrowSecond;
    Ref<Object> _panelThirdCondition;
    Ref<Object> _arrowThird;
    Ref<Object> _panelForthCondition;
    Ref<Object> _finish;
    Ref<PlayerController> _player;
    // Conditions 1 and 2 still wait for the player's first recruit and first pickup.
    bool IsTutorialNeutral = false;
    bool IsTutorialWeapon = false;
    std::vector<Ref<Object>> _obstacleArrows;
    bool _finalStage = false;  // stage 4 has begun: taps no longer resume the game
    bool _canFinish = false;   // two real seconds of stage 4 have passed
    Ref<Barell> _barell;
    Ref<Dynamite> _dynamite;
    Ref<Object> _wall1;
    Ref<Object> _wall2;

    // ShowFirstCondition: the level starts frozen behind the first panel.
    void FirstUpdate() override;
    // A tap resumes the game and hides the condition panels, until stage 4.
    void Frame() override;

    // Announcements, from the route's zones (TriggerStadiums).
    void ShowSecondCondition();
    void ShowThirdCondition();
    void Recruited(CrowdLeader& leader, Ref<Object> recruit) override;
    void WeaponTaken(CrowdLeader& leader, int type) override;
    void LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) override;

    // Conditions met.
    void FirstConditionDone();
    void SecondConditionDone();
    void ThirdConditionDone();
    // From the level's controls.
    void ShowFinish();
    void FinishTutorial();
    bool Action(std::string_view name) override;

    void Fields(FieldVisitor& v) override;

private:
    void ShowFirstCondition();
    void ShowFourthCondition();
    Routine ObstacleDemoRoutine();
    Routine FinishDelayRoutine();
};

}  // namespace ca
