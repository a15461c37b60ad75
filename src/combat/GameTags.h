#pragma once
// The scene tags the game reacts to, as constants that compare by number. Scene data may
// give objects only these and the engine's own (RegisterGameClasses declares them to the
// loader), so a misspelt tag fails the load instead of making an object nobody reacts to.
#include "platform/scene/Tag.h"

namespace ca::tags {

inline const Tag kUntagged{};          // what a held weapon becomes
inline const Tag kPlayer{"Player"};    // the player's leader
inline const Tag kBot{"Bot"};          // a bot leader
inline const Tag kNeutral{"Neutral"};  // every stickman, free or in a crowd
inline const Tag kWeapon{"Weapon"};    // a weapon pickup lying in the arena
inline const Tag kBullet{"Bullet"};    // a shot in flight
inline const Tag kWall{"Wall"};        // closing walls and other solid walls
inline const Tag kBarrell{"Barrell"};  // an explosive barrel
inline const Tag* const kGameTags[] = {&kPlayer, &kBot,  &kNeutral, &kWeapon,
                                       &kBullet, &kWall, &kBarrell};

}  // namespace ca::tags
