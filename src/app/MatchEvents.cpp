/*
 * Turns the visibility of four match panels into a list of moments at which they came up. Observe
 * compares each panel with what it saw on the previous call, so it has to run every frame; AddTo
 * then writes the list out without changing it.
 */
#include "app/MatchEvents.h"

#include <cmath>

#include "platform/scene/Object.h"
#include "platform/ui/UIText.h"

namespace ca {

void MatchEvents::Observe(Engine& engine) {
    // A load builds the new scene while the old one still stands, so a new scene always
    // has a new address.
    if (&engine.scene() != scene_) {
        // The address is kept for comparison and is never dereferenced.
        scene_ = &engine.scene();
        manager_ = engine.scene().FindFirst<GameManager>();
        for (bool& s : shown_) s = false;
        killText_.clear();
        events_.clear();
    }
    // A scene without a match manager records nothing.
    if (!manager_) return;
    // Rounds to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
    const double second = std::round(engine.clock.GameTime() * 100) / 100;
    const Ref<Object> panels[kPanels] = {manager_->KillNotice(), manager_->LeaderboardHint(),
                                         manager_->WinPanel(), manager_->LosePanel()};
    static const char* const kNames[kPanels] = {"kill notice", "leaderboard hint", "win panel",
                                                "lose panel"};
    for (int i = 0; i < kPanels; ++i) {
        const bool shown = panels[i] && panels[i]->Active();
        std::string text;
        if (i == kKill && shown)
            if (Ref<UIText> label = panels[i]->Get<UIText>()) text = label->text;
        const bool changed = i == kKill && shown && shown_[i] && text != killText_;
        if ((shown && !shown_[i]) || changed) events_.push_back({kNames[i], text, second});
        shown_[i] = shown;
        // Hiding the notice empties this, and the same text shown later counts again through
        // shown_.
        if (i == kKill) killText_ = text;
    }
}

void MatchEvents::AddTo(Json& summary) const {
    Json events = Json::array();
    for (const Event& e : events_) {
        Json j = {{"event", e.event}};
        if (!e.text.empty()) j["text"] = e.text;
        j["second"] = e.second;
        events.push_back(j);
    }
    summary["events"] = events;
}

}  // namespace ca
