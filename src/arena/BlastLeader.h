#pragma once
// What a blast does to a leader, the same for barrels and dynamite: it raises the leader's
// one-second guard against dying, then takes up to ten members. So a blast alone never
// kills; a leader left empty dies at its first death check after the guard is down.
#include "platform/scene/Object.h"

namespace ca {

constexpr int kHitsPerBlast = 10;

// The tags of the two kinds of leader; nothing else sets an explosive off.
bool IsLeaderTag(const Object& o);

// Blasts the crowd leader on `o` when it is tagged as a leader. Anything else, or a leader
// object without its behaviour, is left alone.
void BlastLeader(const Object& o);

}  // namespace ca
