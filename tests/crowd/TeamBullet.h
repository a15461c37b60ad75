#pragma once
// Makes a bullet one of `team`'s, as a held weapon of that team's leader fires it: its tag,
// its team number and its shooter, the leader found by its object name. A team with no
// leader in the scene (one that is gone) has no number, and its bullet harms everyone.
#include <string>

#include "combat/Bullet.h"
#include "crowd/CrowdLeader.h"
#include "platform/scene/Scene.h"

namespace ca::test {

inline void MakeTeamBullet(Scene& scene, Bullet& bullet, const std::string& team) {
    bullet.ComandTag = team;
    bullet.team = -1;
    bullet.shooter = {};
    if (Ref<Object> o = scene.Find(team))
        if (Ref<CrowdLeader> leader = o->Get<CrowdLeader>()) {
            bullet.team = leader->Team();
            bullet.shooter = leader;
        }
}

// A bullet object of `team`'s, tagged as fired bullets are, to hand to a trigger.
inline Ref<Object> MakeBullet(Scene& scene, const std::string& team) {
    Ref<Object> b = scene.Create("Bullet");
    b->tag = "Bullet";
    MakeTeamBullet(scene, b->Add<Bullet>(), team);
    return b;
}

}  // namespace ca::test
