#include "match/SuddenDeath.h"

#include <vector>

#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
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
    const Scene& scene = GetObject().GetScene();
    // Handles first: a death in the middle of the round may start destroying objects.
    std::vector<Ref<PlayerController>> players;
    std::vector<Ref<BotController>> bots;
    scene.ForEach<PlayerController>([&](PlayerController& p) {
        if (!p.isDead) players.push_back(p.Self<PlayerController>());
    });
    scene.ForEach<BotController>([&](BotController& b) {
        if (!b.isDead) bots.push_back(b.Self<BotController>());
    });
    for (const Ref<PlayerController>& p : players)
        for (int n = Losses(p->ManGo.size()); n > 0 && p && !p->isDead; --n) p->TakeHit();
    for (const Ref<BotController>& b : bots)
        for (int n = Losses(b->ManGo.size()); n > 0 && b && !b->isDead; --n) b->TakeHit();
}

void SuddenDeath::Fields(FieldVisitor& v) {
    v.Field("after", after);
    v.Field("interval", interval);
    v.Field("_notice", _notice);
    v.Field("_started", _started);
}

}  // namespace ca
