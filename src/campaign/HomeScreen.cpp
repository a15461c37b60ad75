/*
 * Redraws the home screen from the campaign and the stored settings, keeping no copy of either.
 * Action turns button names into scene loads, the settings panel or a colour choice, and a choice
 * ends in another Refresh so that the coins and swatches match what was stored.
 */
#include "campaign/HomeScreen.h"

#include <charconv>

#include "campaign/CampaignScenes.h"
#include "campaign/Progress.h"
#include "platform/Engine.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace ca {

void HomeScreen::Refresh() {
    const Campaign& c = CampaignScenes::Data();
    Progress p(Engine::Get().settings(), c);
    if (_level)
        _level->SetText("Level " + std::to_string(p.CurrentLevel()) + " of " +
                        std::to_string(c.levels.size()));
    if (_coins) _coins->SetText(std::to_string(p.Coins()) + " coins");
    for (size_t i = 0; i < _swatches.size(); ++i) {
        const Ref<Object>& s = _swatches[i];
        if (!s) continue;
        const int colour = static_cast<int>(i);
        // Hidden slots are skipped below, which also keeps the index into the campaign's colours
        // in range.
        s->SetActive(colour < static_cast<int>(c.colours.size()));
        if (!s->Active()) continue;
        std::string status;
        float alpha = 1;
        // The order decides: a worn colour is also owned, and an owned one may still count as on
        // sale.
        if (p.Wearing() == colour) {
            status = "ON";
        } else if (p.Owns(colour)) {
            status = "";
        } else if (p.OnSale(colour)) {
            status = std::to_string(c.colours[colour].price);
        } else {
            status = "LV " + std::to_string(c.UnlockingLevel(colour));
            alpha = 0.35f;
        }
        if (Ref<UIImage> image = s->Get<UIImage>()) {
            // The colour assignment replaces the alpha too, so the alpha has to be set after it.
            image->color = c.colours[colour].colour;
            image->color.w = alpha;
        }
        if (Ref<UIText> label = s->GetInChildren<UIText>()) label->SetText(status);
    }
}

bool HomeScreen::Action(std::string_view name) {
    Engine& e = Engine::Get();
    const Campaign& c = CampaignScenes::Data();
    if (name == "Play") {
        e.LoadScene(Campaign::SceneName(Progress::CurrentLevel(e.settings(), c)));
        return true;
    }
    if (name == "Settings") {
        if (_settings) _settings->SetActive(true);
        return true;
    }
    constexpr std::string_view kColour = "Colour";
    if (name.substr(0, kColour.size()) != kColour) return false;
    int colour = -1;
    const std::string_view digits = name.substr(kColour.size());
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), colour);
    // The whole suffix must be a number: "Colour3" gives 3, "Colour" and "Colour3x" are turned
    // down. A number outside the list gets through here, and Choose refuses it.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
    Progress(e.settings(), c).Choose(colour);
    Refresh();
    return true;
}

void HomeScreen::Fields(FieldVisitor& v) {
    v.Field("_level", _level);
    v.Field("_coins", _coins);
    v.Field("_settings", _settings);
    v.Field("_swatches", _swatches);
}

}  // namespace ca
