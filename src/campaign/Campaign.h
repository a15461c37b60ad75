#pragma once
// The campaign as the game's data gives it (data/campaign.json): the levels in order, each
// an arena put together from the arena's parts with its own bots, weapons and pacing, and
// the crowd colours a player can wear, which levels unlock and coins buy.
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace ca {

struct LevelBot {
    std::string name;  // the bot's team tag: distinct, never "Player"
    Color colour{1, 1, 1, 1};
};

struct LevelSpec {
    int number = 0;                // 1-based place in the campaign
    std::string title;             // a few words under "Level N" on the level card
    float floor = 32;              // side of the square floor; the outer walls stand on its edge
    float grid = 12;               // half-size of the spawn grid, a whole number of at least 3
    std::vector<Vec2> spawns;      // (x, z) spawn positions, more than there are bots
    std::vector<Vec3> innerWalls;  // (x, z, yaw degrees)
    std::vector<Vec2> barrels;
    std::vector<Vec2> dynamite;
    std::vector<LevelBot> bots;  // 1 to 5
    float botSpeed = 4.5f;       // units per second on the navigation mesh
    std::vector<int> weapons;    // weapon type in each of the spawner's five pickup slots
    int crowdLimit = 100;        // no recruit starts once a crowd holds this many
    // Pacing: the walls keep closing every `wallPause` game seconds until they stand `ring`
    // units from the centre; after `suddenDeath` game seconds every crowd loses a member
    // every `bleed` seconds.
    float ring = 4;
    float wallPause = 10;
    float suddenDeath = 120;
    float bleed = 1;
    // A bot with no free stickman this near goes for the weakest other leader.
    float huntReach = 6;
    int huntMargin = 5;  // ...when its crowd is at least this many larger
    int botCrowdLimit = 100;
    float truce = 0;      // game seconds from the start in which bots fight only the player  // the
                          // bots' crowd limit, when lower than `crowdLimit`
    int reward = 20;      // coins for a win; lower places earn a share
    std::string unlocks;  // the crowd colour a win makes available, or empty
};

struct CrowdColour {
    std::string name;
    Color colour{1, 1, 1, 1};
    int price = 0;  // coins; 0 for the colour every player starts with
};

class Campaign {
public:
    // Reads dataDir/campaign.json. Returns a message naming the file and the JSON path of
    // the first problem, or empty on success.
    std::string Load(const std::string& dataDir);
    // The same for text already in memory; `file` names it in messages.
    std::string LoadText(const std::string& text, const std::string& file);

    std::vector<LevelSpec> levels;
    std::vector<CrowdColour> colours;

    // The level of a number, or null.
    const LevelSpec* Level(int number) const;
    // The scene name of a level ("Level3") and back (0 for a name that is none).
    static std::string SceneName(int number);
    int LevelOfScene(std::string_view name) const;
    // The colour a level unlocks, by index into `colours`; -1 for none.
    int ColourIndex(std::string_view name) const;
    // The level whose win unlocks a colour, 0 for a colour every player has.
    int UnlockingLevel(int colour) const;
};

}  // namespace ca
