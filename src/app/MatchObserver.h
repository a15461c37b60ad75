#pragma once
// Watches the leaders of a running match from outside the game, frame by frame, for the
// headless runner's summary: how the match stands ("win", "lose" or "running"), each
// leader's crowd size, and which leaders died at what game second.
#include <string>
#include <vector>

#include "crowd/CrowdLeader.h"
#include "platform/Engine.h"
#include "platform/data/Json.h"

namespace ca {

class MatchObserver {
public:
    // Call after every frame. A new scene (a load) starts a fresh record.
    void Observe(Engine& engine);
    // "lose" once the player's leader has died; "win" once every bot leader has died and
    // the player's leader lives; "running" otherwise.
    std::string Result() const;
    // The player's place: 1 for a win, 1 + the bots still alive when the player's leader
    // died, 0 while the match runs.
    int Placement() const;
    // The largest the player's crowd has been.
    size_t PlayerPeak() const;
    // Adds "result", "crowds" ([{"name", "size"}] in scene order) and "deaths"
    // ([{"name", "second"}] in order of death) to the summary.
    void AddTo(Json& summary) const;

    struct Leader {
        Ref<CrowdLeader> leader;
        std::string name;
        bool isPlayer = false;
        bool dead = false;
        size_t size = 0;  // crowd size at the last observation
        size_t peak = 0;  // the largest it has been
    };
    struct Death {
        std::string name;
        double second;
    };
    const std::vector<Leader>& Leaders() const { return leaders_; }
    const std::vector<Death>& Deaths() const { return deaths_; }

private:
    void Collect(Scene& scene);

    const Scene* scene_ = nullptr;
    std::vector<Leader> leaders_;
    std::vector<Death> deaths_;
};

}  // namespace ca
