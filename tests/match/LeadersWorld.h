#pragma once
// The player's test world with bot leaders beside the player's: each bot is tagged "Bot",
// carries a BotController with its two column anchors, and can be given members at once.
#include <string>
#include <vector>

#include "../leaders/PlayerWorld.h"
#include "leaders/BotController.h"

namespace ca::test {

class LeadersWorld : public PlayerWorld {
public:
    Ref<BotController> AddBot(const std::string& name, int members, Vec3 at = Vec3(10, 0, 0)) {
        Ref<Object> o = scene.Create(name);
        o->tag = "Bot";
        o->transform.SetPosition(at);
        Ref<Object> left = scene.Create("AnchorLeft", o);
        left->transform.SetLocalPosition(Vec3(-0.8f, 0, -0.6f));
        Ref<Object> right = scene.Create("AnchorRight", o);
        right->transform.SetLocalPosition(Vec3(0.8f, 0, -0.6f));
        Collider& c = o->Add<Collider>();
        c.isTrigger = true;
        BotController& b = o->Add<BotController>();
        b._poses = {left, right};
        b._crowdMaterial = crowdMaterial;
        Ref<BotController> bot = o->Get<BotController>();
        Give(*bot, members);
        return bot;
    }

    // Members that join the crowd at once, in order; they stand well away from the arena.
    std::vector<Ref<Object>> Give(CrowdLeader& leader, int members) {
        std::vector<Ref<Object>> men = AddStickmen(members, Vec3(-40, 0, 40));
        for (Ref<Object>& m : men) Recruit(leader, m, &leader == player.Get());
        return men;
    }
};

}  // namespace ca::test
