/*
 * Answers each question straight from the stored settings, caching nothing, so separate Progress
 * objects over the same settings agree. The settings and the campaign are held by reference and
 * must outlive it.
 */
#include "campaign/Progress.h"

#include <algorithm>
#include <climits>

namespace ca {

int Progress::CurrentLevel(const Settings& settings, const Campaign& campaign) {
    const int last = std::max<int>(1, static_cast<int>(campaign.levels.size()));
    return std::clamp(settings.GetInt(kLevelReached), 1, last);
}

void Progress::RecordMatch(int level, int placement, int coins) {
    if (!c_.Level(level) || placement < 1) return;
    // A damaged or edited file may hold anything; the purse saturates instead of wrapping.
    const long long purse = static_cast<long long>(std::max(0, Coins())) + std::max(0, coins);
    s_.SetInt(kCoins, static_cast<int>(std::min<long long>(purse, INT_MAX)));
    const int best = BestPlacement(level);
    // 0 stands for never finished, so it must not pass for a better place than 1.
    if (best <= 0 || placement < best) s_.SetInt(BestKey(level), placement);
    // Replaying an earlier level takes nothing back: winning level 2 with level 5 reached leaves 5
    // stored.
    if (placement == 1 && c_.Level(level + 1) && s_.GetInt(kLevelReached) < level + 1)
        s_.SetInt(kLevelReached, level + 1);
}

bool Progress::Owns(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(c_.colours.size())) return false;
    return colour == 0 || c_.colours[colour].price == 0 || s_.GetInt(OwnedKey(colour)) == 1;
}

bool Progress::OnSale(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(c_.colours.size())) return false;
    const int level = c_.UnlockingLevel(colour);
    return level == 0 || BestPlacement(level) == 1;
}

int Progress::Wearing() const {
    const int c = s_.GetInt(kCrowdColour);
    return Owns(c) ? c : 0;
}

bool Progress::Choose(int colour) {
    if (!Owns(colour)) {
        // OnSale also rejects an index outside the list, so it has to be asked before the price is
        // read.
        if (!OnSale(colour) || Coins() < c_.colours[colour].price) return false;
        s_.SetInt(kCoins, Coins() - c_.colours[colour].price);
        s_.SetInt(OwnedKey(colour), 1);
    }
    s_.SetInt(kCrowdColour, colour);
    return true;
}

}  // namespace ca
