/*
 * Shows a barrel's hint when the player's leader enters the zone, then stores the flag and lets
 * CheckTutorial see whether the hints are complete. The hint is looked up through _hintParent, so
 * FirstUpdate has to run before a trigger can show anything.
 */
#include "tutorial/CheckBarrellTutor.h"

#include "combat/GameTags.h"
#include "leaders/PlayerController.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "tutorial/CheckTutorial.h"

namespace ca {

void CheckBarrellTutor::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    if (GetEngine().settings().GetInt("TutBarrell") == 1) scene.Destroy(ObjectRef());
    Transform& t = GetTransform();
    // Read before the detach, which leaves the zone without a parent.
    _hintParent = t.Parent();
    t.SetParent({}, true);
}

void CheckBarrellTutor::TriggerEntered(const Contact& contact) {
    Ref<Object> other = contact.otherObject;
    if (!other || other->tag != tags::kPlayer) return;
    Ref<PlayerController> player = other->Get<PlayerController>();
    if (!player || !player->IsTutorial || _shown) return;
    // Another zone may have stored the flag since this one's first update.
    if (GetEngine().settings().GetInt("TutBarrell") == 1) return;
    // The barrel, and its hint with it, may already have gone up.
    if (!_hintParent || _hintParent->transform.ChildCount() == 0) return;
    Transform& parent = _hintParent->transform;
    _hint = parent.Child(parent.ChildCount() - 1);
    _hint->SetActive(true);
    BarrelHintRoutine();
}

Routine CheckBarrellTutor::BarrelHintRoutine() {
    // Set ahead of the wait, so walking in again while the hint is up starts no second routine.
    _shown = true;
    co_await RealSeconds(kHintTime);
    if (_hint) _hint->SetActive(false);
    // Must come before the call below, which reads this flag back.
    GetEngine().settings().SetInt("TutBarrell", 1);
    if (auto hints = GetObject().GetScene().FindFirst<CheckTutorial>())
        hints->CheckTutorialComplete();
}

void CheckBarrellTutor::Fields(FieldVisitor& v) {
    v.Field("_hintParent", _hintParent);
    v.Field("_shown", _shown);
}

}  // namespace ca
