#include "app/Autopilot.h"

#include <algorithm>
#include <limits>

#include "arena/Spawner.h"
#include "campaign/LevelFlow.h"
#include "combat/GameTags.h"
#include "combat/WeaponController.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Object.h"

namespace ca {

namespace {

Vec2 Flat(Vec3 v) {
    return Vec2(v.x, v.z);
}

// A stickman this close to a wall is left alone: going for it runs the leader into the wall.
constexpr float kTooCloseToWall = 1.0f;

float FlatDistance(Vec3 p, const Autopilot::Box& b) {
    const Vec2 q(std::clamp(p.x, b.lo.x, b.hi.x), std::clamp(p.z, b.lo.z, b.hi.z));
    return glm::length(Flat(p) - q);
}

}  // namespace

void Autopilot::FindWalls(Scene& scene) {
    scene_ = &scene;
    walls_.clear();
    for (Object* o : scene.Objects())
        if (o->tag == tags::kWall)
            if (Ref<Collider> c = o->Get<Collider>()) walls_.push_back(c);
}

Vec2 Autopilot::Heading(Vec3 from, const Vec3* goal, const std::vector<Box>& walls,
                        const std::vector<Threat>& threats) {
    Vec2 toGoal = (goal ? Flat(*goal) : Vec2(0)) - Flat(from);
    float length = glm::length(toGoal);
    Vec2 heading = length > 1e-4f ? toGoal / length : Vec2(0);
    for (const Box& b : walls) {
        const Vec2 q(std::clamp(from.x, b.lo.x, b.hi.x), std::clamp(from.z, b.lo.z, b.hi.z));
        Vec2 away = Flat(from) - q;
        float d = glm::length(away);
        if (d >= kWallMargin) continue;
        // Inside or touching the box: push towards the arena's middle instead.
        away = d > 1e-4f ? away / d : -Flat(from);
        if (glm::length(away) > 1e-4f) away = glm::normalize(away);
        heading += away * (kWallPush * (kWallMargin - d) / kWallMargin);
    }
    for (const Threat& t : threats) {
        Vec2 away = Flat(from) - Flat(t.at);
        float d = glm::length(away);
        if (d >= t.reach || d < 1e-4f) continue;
        heading += away / d * (kThreatPush * (t.reach - d) / t.reach);
    }
    length = glm::length(heading);
    return length > 1e-4f ? heading / length : Vec2(0);
}

void Autopilot::Steer(Engine& engine) {
    Scene& scene = engine.scene();
    if (&scene != scene_) FindWalls(scene);
    // A campaign level: tap through its card, and from its results go on (or again).
    if (Ref<LevelFlow> flow = scene.FindFirst<LevelFlow>()) {
        if (flow->GetStage() == LevelFlow::kCard) flow->Play();
        if (flow->GetStage() == LevelFlow::kResults) {
            if (flow->Won())
                flow->Next();
            else
                flow->Restart();
            return;
        }
    }
    Ref<PlayerController> player = scene.FindFirst<PlayerController>();
    if (!player || player->isDead) return;
    const Vec3 from = player->GetTransform().Position();

    // Walls may move while the match runs, so their boxes are read every frame.
    boxes_.clear();
    for (const Ref<Collider>& c : walls_) {
        if (!c || !c->GetObject().Active()) continue;
        const Transform& t = c->GetTransform();
        const Vec3 centre = t.TransformPoint(c->center);
        const Vec3 half = c->size * t.LossyScale() * 0.5f;
        boxes_.push_back({centre - half, centre + half});
    }

    // Bots whose crowds are no smaller than the player's, out to their range and a margin.
    const Ref<Spawner> spawner = scene.FindFirst<Spawner>();
    threats_.clear();
    if (spawner)
        for (const Ref<Object>& o : spawner->Bots()) {
            const BotController* bot = o ? o->GetRaw<BotController>() : nullptr;
            if (!bot || bot->ManGo.size() < player->ManGo.size()) continue;
            const float range = bot->Weapon ? bot->Weapon->FireDistance : 0;
            threats_.push_back({o->transform.Position(), range + kThreatMargin});
        }

    // The nearest free stickman that is neither against a wall nor in a threat's reach.
    const Vec3* goal = nullptr;
    Vec3 best;
    if (spawner) {
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const Ref<Object>& man : spawner->FreeStickmen()) {
            if (!man) continue;
            const Vec3 p = man->transform.Position();
            bool avoid = false;
            for (const Box& b : boxes_) avoid = avoid || FlatDistance(p, b) < kTooCloseToWall;
            for (const Threat& t : threats_)
                avoid = avoid || glm::length(Flat(p) - Flat(t.at)) < t.reach;
            if (avoid) continue;
            const float d = glm::length(Flat(p) - Flat(from));
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
                goal = &best;
            }
        }
    }
    const Vec2 h = Heading(from, goal, boxes_, threats_);
    // A zero heading would read as a released stick: the leader keeps its course.
    engine.input.SetScriptedAxes(h);
}

}  // namespace ca
