#pragma once
// The player's campaign progress in stored settings. Every key is a whole number and a
// missing key reads 0, so a fresh install has reached level 1, has no coins and wears the
// first crowd colour. The keys (also listed in docs/campaign.md):
//   "LevelReached"      the highest level the player may play (0 reads as 1)
//   "Coins"             coins to spend
//   "BestPlacement<N>"  best place reached on level N, 1 = won (0: never finished)
//   "CrowdColour"       index of the crowd colour worn (into the campaign's colours)
//   "ColourOwned<I>"    1 once colour I has been bought (colour 0 is everyone's)
#include <string>

#include "campaign/Campaign.h"
#include "platform/storage/Settings.h"

namespace ca {

class Progress {
public:
    static constexpr const char* kLevelReached = "LevelReached";
    static constexpr const char* kCoins = "Coins";
    static constexpr const char* kCrowdColour = "CrowdColour";

    Progress(Settings& settings, const Campaign& campaign) : s_(settings), c_(campaign) {}

    // The level a returning player starts at: the highest reached, within the campaign.
    int CurrentLevel() const { return CurrentLevel(s_, c_); }
    static int CurrentLevel(const Settings& settings, const Campaign& campaign);
    int Coins() const { return s_.GetInt(kCoins); }
    int BestPlacement(int level) const { return s_.GetInt(BestKey(level)); }

    // A finished match of `level`: the coins go to the purse, the placement is kept when
    // it is the best yet, and a win opens the next level.
    void RecordMatch(int level, int placement, int coins);

    // Crowd colours: owned (bought, or the first), on sale (its level has been won), worn.
    bool Owns(int colour) const;
    bool OnSale(int colour) const;
    int Wearing() const;
    // Wears an owned colour, or buys one on sale that the purse can pay for and wears it.
    // False (and nothing changes) otherwise.
    bool Choose(int colour);

    static std::string BestKey(int level) { return "BestPlacement" + std::to_string(level); }
    static std::string OwnedKey(int colour) { return "ColourOwned" + std::to_string(colour); }

private:
    Settings& s_;
    const Campaign& c_;
};

}  // namespace ca
