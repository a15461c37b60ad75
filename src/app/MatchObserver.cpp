#include "app/MatchObserver.h"

#include <algorithm>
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
        l.peak = std::max(l.peak, l.size);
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

int MatchObserver::Placement() const {
    const std::string result = Result();
    if (result == "win") return 1;
    if (result != "lose") return 0;
    // Deaths are in order: every bot not dead by the player's death outlived the player.
    int bots = 0, botsBefore = 0;
    for (const Leader& l : leaders_) bots += l.isPlayer ? 0 : 1;
    for (const Death& d : deaths_) {
        bool player = false;
        for (const Leader& l : leaders_) player = player || (l.isPlayer && l.name == d.name);
        if (player) break;
        ++botsBefore;
    }
    return 1 + bots - botsBefore;
}

size_t MatchObserver::PlayerPeak() const {
    for (const Leader& l : leaders_)
        if (l.isPlayer) return l.peak;
    return 0;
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
