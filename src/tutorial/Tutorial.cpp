/*
 * Moves the tutorial level forward on roster events, zone triggers and taps. Each announcement
 * stops the clock and shows a panel and arrows; in the first three stages a tap in Frame starts
 * the clock again, and a later roster event ends the stage. The end of stage three leads straight
 * into the fourth, where _finalStage blocks the tap and _canFinish holds back the finish panel
 * until its delay is over.
 */
#include "tutorial/Tutorial.h"

#include "arena/Barell.h"
#include "arena/Dynamite.h"
#include "crowd/Roster.h"
#include "leaders/PlayerController.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"

namespace ca {

namespace {

// An empty handle is skipped, so a level may leave out a panel, arrow or wall.
void Show(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// Freezes are not counted: one tap undoes however many came before it.
void Freeze(Engine& world) {
    world.clock.SetTimeScale(0);
}

}  // namespace

void Tutorial::FirstUpdate() {
    if (Ref<Roster> roster = GetObject().GetScene().FindFirst<Roster>())
        roster->Subscribe(Self<Tutorial>());
    ShowFirstCondition();
}

void Tutorial::Recruited(CrowdLeader& leader, Ref<Object>) {
    // This class only ever clears the flag, so it has to come in set, for instance through Fields;
    // otherwise recruits are ignored and _wall1 stays. Clearing it makes later recruits count for
    // nothing.
    if (!leader.IsPlayer() || !IsTutorialNeutral) return;
    IsTutorialNeutral = false;
    FirstConditionDone();
}

void Tutorial::WeaponTaken(CrowdLeader& leader, int) {
    if (!leader.IsPlayer() || !IsTutorialWeapon) return;
    IsTutorialWeapon = false;
    SecondConditionDone();
}

void Tutorial::LeaderDied(CrowdLeader& leader, Ref<CrowdLeader>) {
    // The tutorial bot, once no other bot is left.
    if (leader.IsPlayer() || !leader.IsTutorial) return;
    Ref<Roster> roster = GetObject().GetScene().FindFirst<Roster>();
    // Relies on the roster dropping the dead leader before it reports the death; were the bot
    // still listed, the stage would not end here.
    if (roster && roster->Bots().empty()) ThirdConditionDone();
}

void Tutorial::ShowFirstCondition() {
    Freeze(GetEngine());
    Show(_panelFirstCondition, true);
    Show(_arrowFirst, true);
}

void Tutorial::Frame() {
    Engine& engine = GetEngine();
    // The first three freezes end only through this tap, so Frame has to be called even while the
    // time scale is 0.
    if (!engine.input.PointerPressed() || _finalStage) return;
    // Whatever froze the game, the lose sequence included, a tap lets it run again.
    engine.clock.SetTimeScale(1);
    Show(_panelFirstCondition, false);
    Show(_panelSecondCondition, false);
    Show(_panelThirdCondition, false);
}

void Tutorial::ShowSecondCondition() {
    Freeze(GetEngine());
    Show(_panelSecondCondition, true);
    Show(_arrowSecond, true);
}

void Tutorial::ShowThirdCondition() {
    Freeze(GetEngine());
    Show(_panelThirdCondition, true);
    Show(_arrowThird, true);
    // During the fight the player's stickman contacts are not hints, and barrel hint
    // zones let the player pass.
    if (_player) _player->IsTutorial = false;
}

void Tutorial::ShowFourthCondition() {
    Freeze(GetEngine());
    Show(_panelForthCondition, true);
    for (const Ref<Object>& arrow : _obstacleArrows) Show(arrow, true);
    // Set in the same call as the freeze, so no later tap can restart the clock. The two routines
    // then wait side by side in real seconds: the obstacles go off at 0.5 and finishing is allowed
    // at 2, which leaves 1.5 seconds to watch.
    _finalStage = true;
    ObstacleDemoRoutine();
    FinishDelayRoutine();
}

void Tutorial::FirstConditionDone() {
    Show(_arrowFirst, false);
    Show(_wall1, false);
}

void Tutorial::SecondConditionDone() {
    Show(_arrowSecond, false);
    Show(_wall2, false);
}

void Tutorial::ThirdConditionDone() {
    Show(_arrowThird, false);
    // Gives back the hint flag that ShowThirdCondition took away for the fight.
    if (_player) _player->IsTutorial = true;
    ShowFourthCondition();
}

Routine Tutorial::ObstacleDemoRoutine() {
    co_await RealSeconds(kObstacleDemoDelay);
    if (_barell) _barell->Tutorial();
    if (_dynamite) _dynamite->Tutorial();
}

Routine Tutorial::FinishDelayRoutine() {
    co_await RealSeconds(kFinishDelay);
    _canFinish = true;
}

void Tutorial::ShowFinish() {
    // A request that comes too early is dropped, not remembered; the control has to be used again
    // after the delay.
    if (!_canFinish) return;
    Freeze(GetEngine());
    Show(_panelForthCondition, false);
    Show(_finish, true);
}

void Tutorial::FinishTutorial() {
    Engine& engine = GetEngine();
    // Stored before the load is requested, so the next scene can already read it.
    engine.settings().SetInt("Tutorial", 1);
    engine.LoadScene(0);
}

bool Tutorial::Action(std::string_view name) {
    if (name == "ShowFinish") {
        ShowFinish();
    } else if (name == "FinishTutorial") {
        FinishTutorial();
    } else {
        return false;
    }
    // True means the name was recognised, even if ShowFinish did nothing because it was too early.
    return true;
}

void Tutorial::Fields(FieldVisitor& v) {
    v.Field("_panelFirstCondition", _panelFirstCondition);
    v.Field("_arrowFirst", _arrowFirst);
    v.Field("_panelSecondCondition", _panelSecondCondition);
    v.Field("_arrowSecond", _arrowSecond);
    v.Field("_panelThirdCondition", _panelThirdCondition);
    v.Field("_arrowThird", _arrowThird);
    v.Field("_panelForthCondition", _panelForthCondition);
    v.Field("_finish", _finish);
    v.Field("_player", _player);
    v.Field("IsTutorialNeutral", IsTutorialNeutral);
    v.Field("IsTutorialWeapon", IsTutorialWeapon);
    v.Field("_obstacleArrows", _obstacleArrows);
    // The stage flags are visited along with the references, so visited data can also set how far
    // the level has got.
    v.Field("_finalStage", _finalStage);
    v.Field("_canFinish", _canFinish);
    v.Field("_barell", _barell);
    v.Field("_dynamite", _dynamite);
    v.Field("_wall1", _wall1);
    v.Field("_wall2", _wall2);
}

}  // namespace ca
