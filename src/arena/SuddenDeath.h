#pragma once
// The end of a long campaign match: `after` game seconds into the match a notice comes up,
// and from then on, every `interval` game seconds, the leader with the smallest crowd (all
// of them, on a tie) loses one member, one more for every ten it leads and one more for
// every twenty rounds so far, so that the match always ends and a player who has gathered
// nothing cannot sit it out. The arena has none.
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class SuddenDeath : public BehaviourOf<SuddenDeath> {
public:
    static constexpr const char* kClass = "SuddenDeath";
    static constexpr double kNoticeSeconds = 2.5;

    float after = 120;   // game seconds from the start of the match
    float interval = 1;  // game seconds between two losses

    void FirstUpdate() override;
    bool Started() const { return _started; }
    // One round of losses: what every `interval` does once sudden death has begun.
    void Bleed();
    // How many members a crowd of `size` loses in round `round` (from 0).
    static int Losses(size_t size, int round) {
        return 1 + static_cast<int>(size / 10) + round / 20;
    }

    void Fields(FieldVisitor& v) override;

private:
    Routine SuddenDeathRoutine();
    Routine HideNoticeRoutine();

    Ref<Object> _notice;  // shown as sudden death begins
    bool _started = false;
    int _rounds = 0;
};

}  // namespace ca
