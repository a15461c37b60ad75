#pragma once
// The benchmarks' arenas: a returning player's arena match, and the full arena, the heaviest
// moment of a match, at the size of the game's crowds or tiled larger. Shared by the native
// arena benchmark and the CPU benchmark that also runs as WebAssembly under node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "arena/Spawner.h"
#include "combat/BulletPool.h"
#include "crowd/NeutralMan.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "platform/physics/Collider.h"

namespace ca::bench {

constexpr double kFrame = 1.0 / 60;

// A returning player's match: the first-match hints (a frozen start panel, the
// tutorial's spawning rules, the leaderboard notice) are behind them.
inline void StartArena(Engine& e, uint64_t seed) {
    for (const char* seen :
         {"LeaderboardTutorial", "StartTut", "TutBarrell", "TutNeutral", "Tutorial", "TutorialNew"})
        e.settings().SetInt(seen, 1);
    CommandLine cl;
    cl.headless = true;
    cl.seed = seed;
    cl.scene = "Arena";  // the build list starts at the campaign's router
    cl.dataDir = CA_DATA_DIR;
    if (std::string error = SetUpGame(e, cl); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

// ---- The full arena -------------------------------------------------------------------

// The arena of seed 3 with every leader at the head of 100 members, all armed with the
// longest-range weapon, the leaders in fours on squares of 5, so that every crowd has a
// target, no pickups left lying about, and the spawner keeping its free stickmen topped
// up. Members take hits without dying (their health is beyond reach), but a hit on a
// leader costs its crowd a member and brings the shooter a new stickman, as in play (a
// full crowd turns it away).
//
// Larger arenas are the same arena tiled: `quads` (a square number) groups of four crowds,
// each on a tile of the 400 arena's 32 m floor, with the floor, walls and spawn grid grown
// by sqrt(quads) and `quads` times the free stickmen, so that the members and stickmen per
// square metre stay those of the 400 arena. Crowds keep the game's limit of 100: their
// three columns are then about 20 m long, and the tail members, which switch their crowd's
// fire by its weapon's range of 4 m, stay among the other crowds' tails. (A crowd of 2,500
// in three columns stretches 500 m, out of range of anyone, and folds up in heaps: another
// scene.) The extra crowds are bots, clones of the scene's three, each a team of its own.
class FullArena {
public:
    static constexpr int kWeaponType = 4;
    static constexpr int kPerCrowd = 100;
    static constexpr float kTile = 32;  // the 400 arena's floor, one tile per four crowds

    explicit FullArena(int quads, uint64_t seed = 3) : quads_(quads) {
        StartArena(e, seed);
        Scene& s = e.scene();
        spawner = s.FindFirst<Spawner>();
        if (quads > 1) Grow(s);
        e.Frame(kFrame);  // set-ups: leaders placed, pickups laid out, free stickmen made
        if (quads > 1) {
            AddBots(s);
            e.Frame(kFrame);  // the new bots' first updates
        }
        s.ForEach<CrowdLeader>([&](CrowdLeader& l) { leaders.push_back(l.Self<CrowdLeader>()); });
        Ref<Object> stickman = spawner->_neutralTemplate;
        stickman->GetRaw<NeutralMan>()->HealthPoints = 1 << 30;
        const Vec3 corners[] = {
            {-2.5f, 0, -2.5f}, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}, {-2.5f, 0, 2.5f}};
        for (size_t k = 0; k < leaders.size(); ++k) {
            Transform& t = leaders[k]->GetTransform();
            const Vec3 tile = TileCentre(int(k / 4));
            Vec3 at(tile.x + corners[k % 4].x, t.Position().y, tile.z + corners[k % 4].z);
            t.SetPosition(at);
            // Each recruit stands about where its column will have it, and touches its
            // leader at once: the crowd limit is tested at the contact.
            for (int i = 0; i < kPerCrowd; ++i) {
                Vec3 place = at + Vec3(0.8f * float(i % 3 - 1), 0, -0.6f * float(i / 3 + 1));
                Ref<Object> o = s.Clone(stickman, place, Identity());
                leaders[k]->TriggerEntered(Contact{o->Get<Collider>(), o});
            }
        }
        e.Frame(kFrame);  // the recruits join
        // Each tile's four leaders take the weapon in a frame of their own, as a match's
        // crowds take pickups one at a time: a swap clones the new weapon for every member
        // while the old ones live on to the frame's end, and every crowd at once would hold
        // two weapons a member, a peak of memory that play never reaches. The 400 arena is
        // one tile: its four swap together.
        for (size_t k = 0; k < leaders.size(); ++k) {
            if (k > 0 && k % 4 == 0) e.Frame(kFrame);
            Ref<CrowdLeader>& l = leaders[k];
            Ref<Object> pickup =
                s.Clone(spawner->_weapons[kWeaponType], l->GetTransform().Position(), Identity());
            l->TriggerEntered(Contact{pickup->Get<Collider>(), pickup});
        }
        // The pickups lying about go: a crowd that ran over one would re-arm every member
        // in the middle of the measurement.
        const std::vector<Ref<Object>> pickups = spawner->Pickups();
        for (const Ref<Object>& pickup : pickups) {
            s.Destroy(pickup);
            spawner->RemovePickup(pickup);
        }
        // Fire opens and bullets fill the air; a shooting loop starts one member a frame, so
        // the warm-up lasts until every member fires.
        for (int i = 0; i < std::max(180, kPerCrowd + 60); ++i) e.Frame(kFrame);
    }

    int Crowds() const { return int(leaders.size()); }
    size_t Stickmen() const {
        size_t n = spawner ? spawner->FreeStickmen().size() : 0;
        for (auto& l : leaders) n += l ? l->ManGo.size() : 0;
        return n;
    }
    int BulletsInFlight() {
        int n = 0;
        e.scene().ForEach<BulletPool>([&](BulletPool& p) {
            for (auto& b : p.Bullets()) n += b->ActiveSelf() ? 1 : 0;
        });
        return n;
    }

    Engine e;
    Ref<Spawner> spawner;
    std::vector<Ref<CrowdLeader>> leaders;

private:
    float Scale() const { return std::sqrt(float(quads_)); }
    Vec3 TileCentre(int quad) const {
        const int across = int(std::lround(Scale()));
        const float side = kTile * float(across);
        return {-0.5f * side + kTile * (float(quad % across) + 0.5f), 0,
                -0.5f * side + kTile * (float(quad / across) + 0.5f)};
    }

    // The floor and the walls grow with the crowds (along their long sides; the walls move
    // out with them), and so do the spawn grid and the free stickmen; the navigation mesh is
    // baked again for the larger floor.
    void Grow(Scene& s) {
        const float k = Scale();
        for (Object* o : s.Objects()) {
            if (!o || (o->name != "Floor" && o->name != "Wall")) continue;
            const Collider* c = o->GetRaw<Collider>();
            if (!c) continue;
            Transform& t = o->transform;
            const Vec3 p = t.Position();
            t.SetPosition({p.x * k, p.y, p.z * k});
            const Vec3 scale = t.LocalScale();
            t.SetLocalScale({c->size.x > 1 ? scale.x * k : scale.x, scale.y,
                             c->size.z > 1 ? scale.z * k : scale.z});
        }
        e.navigation.Bake(s);
        spawner->GridX *= k;
        spawner->GridZ *= k;
        spawner->_targetNeutralCount *= quads_;
        // The free stickmen the scene starts with stand in four groups, one by each corner of
        // the 400 arena, one for each of its crowds to run to: every tile gets its own copy of
        // them, where they stand to the tile's crowds. (Left in the middle of the larger floor,
        // they would draw the crowds of the four middle tiles to the same groups, four crowds
        // to each, where they heap up.) The spawner takes its children as its first free
        // stickmen at its first update, still to come.
        Transform& pen = spawner->GetTransform();
        std::vector<std::pair<Ref<Object>, Vec3>> firstFree;  // and where each stands
        for (int i = 0; i < pen.ChildCount(); ++i)
            firstFree.emplace_back(pen.Child(i), pen.Child(i)->transform.Position());
        for (int quad = 1; quad < quads_; ++quad)
            for (const auto& [man, at] : firstFree)
                s.Clone(man, at + TileCentre(quad), man->transform.Rotation(), spawner.ObjectRef());
        for (const auto& [man, at] : firstFree) man->transform.SetPosition(at + TileCentre(0));
    }

    // Bots enough for four crowds a tile, cloned from the scene's bots in turn, each named
    // apart, since a bot's name is its team.
    void AddBots(Scene& s) {
        const std::vector<Ref<Object>> models = spawner->Bots();
        const int wanted = 4 * quads_ - 1;  // the player's leader is the fourth of tile 0
        for (int k = int(models.size()); k < wanted; ++k) {
            const Ref<Object>& model = models[size_t(k) % models.size()];
            Ref<Object> bot =
                s.Clone(model, model->transform.Position(), model->transform.Rotation());
            bot->name = "Bot" + std::to_string(k);
            spawner->AddBot(bot);
        }
    }

    int quads_;
};

}  // namespace ca::bench
