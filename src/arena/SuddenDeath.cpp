#include "arena/SuddenDeath.h"

#include <vector>

#include "crowd/CrowdLeader.h"
#include "platform/scene/Scene.h"

namespace ca {

void SuddenDeath::FirstUpdate() {
    SuddenDeathRoutine();
}

Routine SuddenDeath::SuddenDeathRoutine() {
    // Game seconds: the level card and the pause menu hold it, as they hold the match.
    co_await Seconds(after);
    _started = true;
    if (_notice) {
        _notice->SetActive(true);
        HideNoticeRoutine();
    }
    while (true) {
        Bleed();
        co_await Seconds(interval);
    }
}

Routine SuddenDeath::HideNoticeRoutine() {
    co_await Seconds(kNoticeSeconds);
    if (_notice) _notice->SetActive(false);
}

void SuddenDeath::Bleed() {
    // Handles first: a death in the middle of the round may start destroying objects.
    std::vector<Ref<CrowdLeader>> leaders;
    GetObject().GetScene().ForEach<CrowdLeader>([&](CrowdLeader& l) {
        if (!l.isDead) leaders.push_back(l.Self<CrowdLeader>());
    });
    for (const Ref<CrowdLeader>& l : leaders)
        for (int n = Losses(l->ManGo.size()); n > 0 && l && !l->isDead; --n) l->TakeHit();
}

void SuddenDeath::Fields(FieldVisitor& v) {
    v.Field("after", after);
    v.Field("interval", interval);
    v.Field("_notice", _notice);
    v.Field("_started", _started);
}

}  // namespace ca
