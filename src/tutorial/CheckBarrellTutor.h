#pragma once
// The trigger zone of a barrel hint, placed in the scene as a child of its barrel, whose
// last child is the hint itself (hidden). In hint mode the hint shows for one real second
// when the player's leader walks in; the game is not paused for it. Once "TutBarrell" is
// stored the zones remove themselves.
//
// Before its first update the zone leaves its barrel, keeping its place, so it outlives
// the barrel's explosion. A zone whose barrel is gone has no hint left and shows nothing;
// a barrel that goes while its hint is up still counts as seen.
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class CheckBarrellTutor : public BehaviourOf<CheckBarrellTutor> {
public:
    static constexpr const char* kClass = "CheckBarrellTutor";
    static constexpr double kHintTime = 1;  // real seconds

    Ref<Object> _hintParent;  // the barrel; found before the first update
    bool _shown = false;      // this zone has shown its hint

    void FirstUpdate() override;
    void TriggerEntered(const Contact& contact) override;

    void Fields(FieldVisitor& v) override;

private:
    Routine BarrelHintRoutine();

    Ref<Object> _hint;  // the hint on show, so the one shown is the one hidden
};

}  // namespace ca
