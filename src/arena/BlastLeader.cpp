#include "arena/BlastLeader.h"

#include "combat/GameTags.h"
#include "crowd/CrowdLeader.h"

namespace ca {

bool IsLeaderTag(const Object& o) {
    return o.tag == tags::kPlayer || o.tag == tags::kBot;
}

void BlastLeader(const Object& o) {
    if (!IsLeaderTag(o)) return;
    Ref<CrowdLeader> leader = o.Get<CrowdLeader>();
    if (!leader) return;
    leader->StartBarrelGuard();
    leader->SetLastShooter({});  // no leader's bullet: a death from here has no killer
    // Handles are tested before every hit, as for any stored link.
    for (int i = 0; i < kHitsPerBlast && leader; ++i) leader->TakeHit();
}

}  // namespace ca
