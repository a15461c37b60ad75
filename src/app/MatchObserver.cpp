#include "app/MatchObserver.h"

#include <cmath>

#include "leaders/PlayerController.h"
#include "platform/scene/Object.h"

namespace ca {

void MatchObserver::Collect(Scene& scene) {
    scene_ = &scene;
    leaders_.clear();
    deaths_.clear();
    scene.ForEach<CrowdLeader>([&](CrowdLeader& l) {
        Leader entry;
        entry.leader = l.Self<CrowdLeader>();
        entry.name = l.GetObject().name;
        entry.isPlayer = dynamic_cast<PlayerController*>(&l) != nullptr;
        leaders_.push_back(std::move(entry));
    });
}

void MatchObserver::Observe(Engine& engine) {
    // A load builds the new scene while the old one still stands, so a new scene always
    // has a new address.
    if (&engine.scene() != scene_) Collect(engine.scene());
    for (Leader& l : leaders_) {
        const CrowdLeader* leader = l.leader.Get();
        l.size = leader ? leader->ManGo.size() : 0;
        // A bot's object goes two seconds after its death; gone counts as dead.
        const bool dead = !leader || leader->isDead;
        if (dead && !l.dead) {
            l.dead = true;
            deaths_.push_back({l.name, std::round(engine.clock.GameTime() * 100) / 100});
        }
    }
}

std::string MatchObserver::Result() const {
    bool anyPlayer = false, anyBot = false, botsAlive = false;
    for (const Leader& l : leaders_) {
        if (l.isPlayer) {
            anyPlayer = true;
            if (l.dead) return "lose";
        } else {
            anyBot = true;
            botsAlive = botsAlive || !l.dead;
        }
    }
    return anyPlayer && anyBot && !botsAlive ? "win" : "running";
}

void MatchObserver::AddTo(Json& summary) const {
    summary["result"] = Result();
    Json crowds = Json::array();
    for (const Leader& l : leaders_) crowds.push_back({{"name", l.name}, {"size", l.size}});
    summary["crowds"] = crowds;
    Json deaths = Json::array();
    for (const Death& d : deaths_) deaths.push_back({{"name", d.name}, {"second", d.second}});
    summary["deaths"] = deaths;
}

}  // namespace ca
