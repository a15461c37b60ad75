#pragma once
// The end of a long campaign match: `after` game seconds into the match a notice comes up,
// and from then on, every `interval` game seconds, every living leader loses one member and
// one more for every ten it leads, until crowds run dry and the match ends. The smallest
// crowds go first, so a player who has gathered nothing cannot sit a match out. The arena
// has none.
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
    // How many members a crowd of `size` loses in one round.
    static int Losses(size_t size) { return 1 + static_cast<int>(size / 10); }

    void Fields(FieldVisitor& v) override;

private:
    Routine SuddenDeathRoutine();
    Routine HideNoticeRoutine();

    Ref<Object> _notice;  // shown as sudden death begins
    bool _started = false;
};

}  // namespace ca
