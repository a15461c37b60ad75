#include "arena/BlastLeader.h"

#include "leaders/BotController.h"
#include "leaders/PlayerController.h"

namespace ca {

namespace {

template <class Leader>
void Blast(Ref<Leader> leader) {
    if (!leader) return;
    leader->StartBarrelGuard();
    // Handles are tested before every hit, as for any stored link.
    for (int i = 0; i < kHitsPerBlast && leader; ++i) leader->TakeHit();
}

}  // namespace

bool IsLeaderTag(const Object& o) {
    return o.tag == "Player" || o.tag == "Bot";
}

void BlastLeader(const Object& o) {
    if (o.tag == "Player") Blast(o.Get<PlayerController>());
    if (o.tag == "Bot") Blast(o.Get<BotController>());
}

}  // namespace ca
