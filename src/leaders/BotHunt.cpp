/*
 * Redirects bots towards weak crowds by overwriting the destinations they set for themselves.
 * FirstUpdate looks up the roster and the player's leader once; each physics step then asks Quarry
 * for each eligible bot and sends it to the position its quarry has now. Without a quarry the
 * bot's own destination stands, so the bots must steer first.
 */
#include "leaders/BotHunt.h"

#include <algorithm>
#include <limits>

#include "crowd/CrowdLeader.h"
#include "crowd/Roster.h"
#include "leaders/BotController.h"
#include "platform/navigation/NavAgent.h"
#include "platform/scene/Scene.h"

namespace ca {

void BotHunt::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    _roster = scene.FindFirst<Roster>();
    if (Ref<Object> player = scene.FindWithTag("Player")) _player = player->Get<CrowdLeader>();
}

Ref<CrowdLeader> BotHunt::Quarry(const CrowdLeader& bot) const {
    Ref<CrowdLeader> quarry;
    if (!_roster) return quarry;
    const Vec3 from = bot.GetTransform().Position();
    for (const Ref<Object>& man : _roster->FreeStickmen())
        if (man && Distance(from, man->transform.Position()) < reach) return quarry;
    size_t fewest = std::numeric_limits<size_t>::max();
    float nearest = std::numeric_limits<float>::infinity();
    auto consider = [&](const Ref<CrowdLeader>& l) {
        // The roster lists the asking bot too, which must not become its own quarry.
        if (!l || l->isDead || &*l == &bot) return;
        const size_t size = l->ManGo.size();
        const float d = Distance(from, l->GetTransform().Position());
        if (size < fewest || (size == fewest && d < nearest)) {
            fewest = size;
            nearest = d;
            quarry = l;
        }
    };
    consider(_player);
    for (const Ref<Object>& other : _roster->Bots())
        if (other) consider(other->Get<CrowdLeader>());
    // With no candidate, fewest is still the largest size_t and adding to it could wrap, so quarry
    // is tested first. With margin 5 and a weakest crowd of 3, the bot needs 8 members.
    if (quarry && bot.ManGo.size() < fewest + static_cast<size_t>(std::max(0, margin))) quarry = {};
    return quarry;
}

void BotHunt::PhysicsStep() {
    if (!_roster) return;
    for (const Ref<Object>& o : _roster->Bots()) {
        BotController* bot = o ? o->GetRaw<BotController>() : nullptr;
        // A campaign's truce holds the hunt too: until it ends the bots only gather.
        if (!bot || bot->isDead || !bot->_agent || bot->InTruce()) continue;
        if (Ref<CrowdLeader> quarry = Quarry(*bot))
            bot->_agent->SetDestination(quarry->GetTransform().Position());
    }
}

}  // namespace ca
