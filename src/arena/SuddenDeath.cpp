#include "arena/SuddenDeath.h"

#include <limits>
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
    std::vector<Ref<CrowdLeader>> weakest;
    size_t fewest = std::numeric_limits<size_t>::max();
    GetObject().GetScene().ForEach<CrowdLeader>([&](CrowdLeader& l) {
        if (l.isDead || l.ManGo.size() > fewest) return;
        if (l.ManGo.size() < fewest) weakest.clear();
        fewest = l.ManGo.size();
        weakest.push_back(l.Self<CrowdLeader>());
    });
    for (const Ref<CrowdLeader>& l : weakest)
        for (int n = Losses(l->ManGo.size(), _rounds); n > 0 && l && !l->isDead; --n) l->TakeHit();
    ++_rounds;
}

void SuddenDeath::Fields(FieldVisitor& v) {
    v.Field("after", after);
    v.Field("interval", interval);
    v.Field("_notice", _notice);
    v.Field("_started", _started);
    v.Field("_rounds", _rounds);
}

}  // namespace ca
