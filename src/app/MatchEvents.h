#pragma once
// Watches the match manager's notices and panels from outside the game, frame by frame,
// for the headless runner's summary: every time a kill notice, the leaderboard hint, the
// win panel or the lose panel comes up, with the game second it came up at. A kill notice
// whose text changes while it shows ("Last kill!" over an ordinary notice) counts again.
// What is reported is what the screen shows: two notices raised in one frame are one.
#include <string>
#include <vector>

#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/data/Json.h"

namespace ca {

class MatchEvents {
public:
    // Call after every frame. A new scene (a load) starts a fresh record.
    void Observe(Engine& engine);
    // Adds "events": [{"event", "text" (kill notices only), "second"}] in order.
    void AddTo(Json& summary) const;

    struct Event {
        std::string event;  // "kill notice", "leaderboard hint", "win panel", "lose panel"
        std::string text;   // the kill notice's text
        double second;      // game time, to the hundredth
    };
    const std::vector<Event>& Events() const { return events_; }

private:
    enum Panel { kKill, kHint, kWin, kLose, kPanels };

    const Scene* scene_ = nullptr;
    Ref<GameManager> manager_;
    bool shown_[kPanels] = {};
    std::string killText_;
    std::vector<Event> events_;
};

}  // namespace ca
