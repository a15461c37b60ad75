#include "crowd/Roster.h"

#include "crowd/CrowdLeader.h"

namespace ca {

void Roster::RemoveFreeStickman(Ref<Object> stickman) {
    RemoveFromList(freeStickmen_, stickman);
}

void Roster::RemoveBot(Ref<Object> bot) {
    RemoveFromList(bots_, bot);
}

void Roster::ConsiderBotCrowds(Vec3 from, Ref<Object> except, Ref<Object>& best,
                               float& bestDistance) {
    if (botLeaders_.size() < bots_.size()) botLeaders_.resize(bots_.size());
    // Resolved once: comparing the handles would resolve both at every bot. Two live
    // handles to objects are equal exactly when they name the same object.
    const Object* skipped = except.Get();
    for (size_t i = 0; i < bots_.size(); ++i) {
        const Ref<Object>& bot = bots_[i];
        const Object* o = bot.Get();
        if (!o || o == skipped) continue;
        // A live object behind the same handle is the same object, with the same leader.
        BotLeader& known = botLeaders_[i];
        if (!known.bot.SameAs(bot)) known = {bot, o->Get<CrowdLeader>()};
        CrowdLeader::ConsiderEnemyCrowd(from, bot, *o, known.leader.Get(), best, bestDistance);
    }
}

void Roster::RemovePickup(Ref<Object> pickup) {
    RemoveFromList(pickups_, pickup);
}

void Roster::ListFields(FieldVisitor& v) {
    v.Field("NeutralCharacters", freeStickmen_);
    v.Field("Bots", bots_);
    v.Field("Weapons", pickups_);
}

}  // namespace ca
