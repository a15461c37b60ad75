/*
 * Walks the scene and compares what linked objects say about each other, turning every
 * disagreement into a counted and dated text. Run resets the state of a single pass and calls the
 * checks in a fixed order: the crowd check fills the table of living members, which the stray
 * check then reads. The table of strays and the totals carry over from one run to the next, so one
 * checker has to be kept for the whole match. Break is the single place where a finding is
 * recorded.
 */
#include "app/headless/InvariantCheck.h"

#include <cmath>
#include <cstdio>

#include "arena/Spawner.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "crowd/CrowdLeader.h"
#include "crowd/NeutralMan.h"
#include "platform/physics/Collider.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Object.h"

namespace ca {

namespace {

// Puts the slot index in the high 32 bits and the generation in the low ones: index 5, generation
// 2 gives 0x0000000500000002. Two objects that use one slot in turn thus have different keys as
// long as their generations differ.
uint64_t Key(const Object& o) {
    return (uint64_t(o.Id().index) << 32) | o.Id().generation;
}

std::string Describe(const Object* o) {
    if (!o) return "none";
    return "'" + o->name + "' #" + std::to_string(o->Id().index);
}

// A handle that no longer resolves is printed as "none", so a report can be written about a
// destroyed object.
std::string Describe(const RefBase& r) {
    return Describe(ResolveObject(r.id));
}

}  // namespace

// Returns the breaks of this run alone, while breaks_ goes on adding up over all runs. All crowds
// have to be checked before the strays: a member whose crowd had not been visited yet would look
// like one that left.
int InvariantCheck::Run(const Scene& scene, uint64_t frame, const PhysicsWorld* physics) {
    frame_ = frame;
    found_ = 0;
    ++runs_;
    // Ids start over in a freshly loaded scene: what was seen in the last one says nothing.
    if (&scene != scene_) strays_.clear();
    scene_ = &scene;
    members_.clear();
    scene.ForEach<CrowdLeader>([&](CrowdLeader& leader) { CheckCrowd(leader); });
    CheckStrayMembers(scene);
    CheckSpawners(scene);
    CheckBullets(scene);
    CheckObjects(scene);
    if (physics) CheckColliders(scene, *physics);
    return found_;
}

// The flag holds for this one call and relaxes a single test, the one for a flying bullet's
// destination.
int InvariantCheck::RunAfterFrame(const Scene& scene, uint64_t frame, const PhysicsWorld* physics) {
    afterFrame_ = true;
    int found = Run(scene, frame, physics);
    afterFrame_ = false;
    return found;
}

// Past kMaxReports only the counters grow, so a break that repeats at every step cannot fill the
// memory with text.
void InvariantCheck::Break(const std::string& what) {
    ++found_;
    ++breaks_;
    if (reports_.size() < kMaxReports)
        reports_.push_back("frame " + std::to_string(frame_) + ": " + what);
}

// Works in three passes: ManGo into members_, the columns into places, then each ManGo entry
// against its place. A dead leader gets only the tests of the column count and the current column,
// and its men do not enter members_.
void InvariantCheck::CheckCrowd(const CrowdLeader& leader) {
    const Object& self = leader.GetObject();
    const std::string who = Describe(&self);
    const auto& columns = leader.snakeLists;
    if (columns.size() > 3) Break(who + " has " + std::to_string(columns.size()) + " columns");
    // The current column has to be the last one: with 2 columns it must be 1. A leader with no
    // columns yet is not tested.
    if (!columns.empty() && leader._currentColumn != int(columns.size()) - 1)
        Break(who + ": _currentColumn is " + std::to_string(leader._currentColumn) + " with " +
              std::to_string(columns.size()) + " columns");
    // A dead leader's crowd is left standing as it was; only living crowds keep formation.
    if (leader.isDead) return;

    seen_.clear();
    for (size_t k = 0; k < leader.ManGo.size(); ++k) {
        const Object* o = leader.ManGo[k].Get();
        if (!o) {
            Break(who + ": ManGo entry " + std::to_string(k) + " is a destroyed object");
            continue;
        }
        if (!seen_.insert(Key(*o)).second) Break(who + ": " + Describe(o) + " is twice in ManGo");
        // A man listed by two living leaders keeps the one visited last here. The owner test in
        // the last pass reports him, since his Leader can name only one of them.
        members_[Key(*o)] = &leader;
    }

    // Where each member stands: its first column and how often it appears in any column.
    struct Place {
        int column;
        int count;
    };
    std::unordered_map<uint64_t, Place> places;
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto& column = columns[c];
        const std::string where = who + " column " + std::to_string(c);
        for (size_t i = 0; i < column.size(); ++i) {
            const Object* o = column[i].Get();
            // Columns after the first begin with an anchor instead of a man: column 1 with
            // _poses[0], column 2 with _poses[1]. It is compared and then skipped, so it does not
            // count as a member's place. When the pose is absent or destroyed, an empty first
            // entry is what matches.
            if (c > 0 && i == 0) {
                const Object* anchor =
                    c - 1 < leader._poses.size() ? leader._poses[c - 1].Get() : nullptr;
                if (o != anchor)
                    Break(where + " starts with " + Describe(o) + ", not its anchor " +
                          Describe(anchor));
                continue;
            }
            if (!o) {
                Break(where + " entry " + std::to_string(i) + " is a destroyed object");
                continue;
            }
            // try_emplace keeps the first column found and the count goes on: a man in columns 0
            // and 2 ends up with column 0 and count 2.
            auto [it, fresh] = places.try_emplace(Key(*o), Place{int(c), 0});
            ++it->second.count;
            if (!members_.count(Key(*o)))
                Break(where + " holds " + Describe(o) + ", which is not in ManGo");
            const NeutralMan* man = o->GetRaw<NeutralMan>();
            if (!man) continue;  // reported with ManGo below
            // The first man of column 0 follows the leader itself; in the other columns the first
            // man is entry 1 and follows the anchor at entry 0.
            const Object* front = i == 0 ? &self : column[i - 1].Get();
            if (man->_targetToFollow.Get() != front)
                Break(where + ": " + Describe(o) + " follows " + Describe(man->_targetToFollow) +
                      ", not the entry in front of it, " + Describe(front));
            // The link back is tested only when the object in front is itself a stickman; a leader
            // or an anchor without NeutralMan is passed over.
            if (const NeutralMan* ahead = front ? front->GetRaw<NeutralMan>() : nullptr)
                if (ahead->TargetFollowing.Get() != o)
                    Break(where + ": " + Describe(front) + " has " +
                          Describe(ahead->TargetFollowing) + " behind it, not " + Describe(o));
            // The last man may still point at something behind him, provided it is not a member
            // found in a living crowd so far.
            if (i + 1 == column.size())
                if (const Object* behind = man->TargetFollowing.Get())
                    if (members_.count(Key(*behind)))
                        Break(where + ": its last entry " + Describe(o) + " has member " +
                              Describe(behind) + " behind it");
        }
    }

    for (const Ref<Object>& r : leader.ManGo) {
        const Object* o = r.Get();
        // Destroyed entries were reported in the first pass.
        if (!o) continue;
        const NeutralMan* man = o->GetRaw<NeutralMan>();
        const std::string what = who + ": member " + Describe(o);
        if (!man) {
            Break(what + " has no NeutralMan");
            continue;
        }
        if (!man->IsParented) Break(what + " does not have IsParented set");
        if (man->Leader.Get() != &leader) Break(what + " is owned by " + Describe(man->Leader));
        // A man with ColumnNum 1 passes only with column 1 and count 1. Count 2, or column 0, is
        // reported with both values.
        auto it = places.find(Key(*o));
        if (it == places.end()) {
            Break(what + " stands in no column (ColumnNum " + std::to_string(man->ColumnNum) + ")");
        } else if (it->second.count != 1 || it->second.column != man->ColumnNum) {
            Break(what + " stands " + std::to_string(it->second.count) +
                  " times in the columns, first in column " + std::to_string(it->second.column) +
                  ", with ColumnNum " + std::to_string(man->ColumnNum));
        }
    }
}

// Finds men who still name a living leader but are missing from its ManGo, and gives them until
// the end of the frame to disappear. A man first seen so in frame 120 passes every run of that
// frame, and is reported in each run from frame 121 on while he stays that way.
void InvariantCheck::CheckStrayMembers(const Scene& scene) {
    straysNow_.clear();
    scene.ForEach<NeutralMan>([&](NeutralMan& man) {
        const Object& o = man.GetObject();
        const CrowdLeader* owner = man.Leader.Get();
        if (!man.IsParented) {
            if (owner)
                Break("free stickman " + Describe(&o) + " has an owner, " + Describe(man.Leader));
            return;
        }
        // A man with no owner or a dead one is no stray: a dead leader's crowd is left standing.
        if (!owner || owner->isDead || members_.count(Key(o))) return;
        // It has left its living leader's crowd: it is destroyed at the end of that frame.
        auto before = strays_.find(Key(o));
        uint64_t since = before == strays_.end() ? frame_ : before->second;
        straysNow_[Key(o)] = since;
        if (since < frame_)
            Break("member " + Describe(&o) + " left the crowd of " + Describe(&owner->GetObject()) +
                  " in frame " + std::to_string(since) + " and still exists");
    });
    // This run's strays become the next run's baseline. Whoever is gone or back in a crowd drops
    // out, so leaving again later starts a new count.
    strays_.swap(straysNow_);
}

void InvariantCheck::CheckSpawners(const Scene& scene) {
    scene.ForEach<Spawner>([&](Spawner& spawner) {
        // Cleared for each spawner: the duplicate test covers one list, not the lists of several
        // spawners together.
        seen_.clear();
        const auto& free = spawner.FreeStickmen();
        for (size_t i = 0; i < free.size(); ++i) {
            const Object* o = free[i].Get();
            if (!o) {
                Break("NeutralCharacters entry " + std::to_string(i) + " is a destroyed object");
                continue;
            }
            if (!seen_.insert(Key(*o)).second)
                Break("NeutralCharacters holds " + Describe(o) + " twice");
            const NeutralMan* man = o->GetRaw<NeutralMan>();
            if (!man) {
                Break("NeutralCharacters holds " + Describe(o) + ", which is no stickman");
            } else if (man->IsParented) {
                Break("NeutralCharacters holds " + Describe(o) + ", a crowd member");
            }
        }
        for (size_t i = 0; i < spawner.Bots().size(); ++i) {
            const Object* o = spawner.Bots()[i].Get();
            // A destroyed entry gives a null bot too, so the empty object is tested first to get
            // its own message.
            const CrowdLeader* bot = o ? o->GetRaw<CrowdLeader>() : nullptr;
            if (!o) {
                Break("Bots entry " + std::to_string(i) + " is a destroyed object");
            } else if (!bot || bot->isDead) {
                Break("Bots holds " + Describe(o) + ", which is no living leader");
            }
        }
    });
}

void InvariantCheck::CheckBullets(const Scene& scene) {
    scene.ForEach<BulletPool>([&](BulletPool& pool) {
        seen_.clear();
        const Object& home = pool.GetObject();
        const auto& bullets = pool.Bullets();
        for (size_t i = 0; i < bullets.size(); ++i) {
            const Object* o = bullets[i].Get();
            if (!o) {
                Break("bullet pool entry " + std::to_string(i) + " is a destroyed object");
                continue;
            }
            if (!seen_.insert(Key(*o)).second)
                Break("the bullet pool holds " + Describe(o) + " twice");
            const Bullet* bullet = o->GetRaw<Bullet>();
            if (!bullet) {
                Break("the bullet pool holds " + Describe(o) + ", which is no bullet");
            } else if (!o->ActiveSelf()) {
                // An idle bullet has to be a direct child of the pool's object; being deeper below
                // it is reported as well.
                if (o->transform.ParentObject() != &home)
                    Break("idle bullet " + Describe(o) + " is not in the pool but under " +
                          Describe(o->transform.ParentObject()));
                // Asked by list index: an idle bullet that the search passes over would never be
                // fired again.
                if (!pool.MayFindIdle(i))
                    Break("idle bullet " + Describe(o) + " is one the pool's search never finds");
            } else if (!bullet->Destination && !afterFrame_) {
                Break("bullet " + Describe(o) + " is in flight with no destination");
            }
        }
    });
}

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The bound applies to each axis separately and includes the limit itself, so the world is a cube
// centred on the origin.
bool WithinWorld(Vec3 v) {
    return Finite(v) && std::fabs(v.x) <= kDataBound && std::fabs(v.y) <= kDataBound &&
           std::fabs(v.z) <= kDataBound;
}
// The buffer has ample room: a float printed with %g takes at most 12 characters, as in
// -1.23457e+38, so three of them with brackets and separators need 42 and the end mark.
std::string Text(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}
}  // namespace

void InvariantCheck::CheckObjects(const Scene& scene) {
    const auto& objects = scene.Objects();
    if (objects.size() > kMaxObjects)
        Break("the scene holds " + std::to_string(objects.size()) + " objects, more than " +
              std::to_string(kMaxObjects));
    seen_.clear();
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object* o = objects[i];
        if (!o) {
            Break("scene object " + std::to_string(i) + " is empty");
            continue;
        }
        // Looking up the object's own id has to lead back to the same pointer, otherwise handles
        // to it would reach another object or none.
        if (scene.Resolve(o->Id()) != o) Break(Describe(o) + " is not in its own slot");
        if (!seen_.insert(Key(*o)).second) Break("the scene lists " + Describe(o) + " twice");
        if (o->IsTemplate()) Break("the scene lists template " + Describe(o) + " as an object");
        // Inactive objects are held to the identity tests above, but not to those of position,
        // rotation and scale.
        if (!o->Active()) continue;
        const Vec3 p = o->transform.Position();
        if (!WithinWorld(p)) Break(Describe(o) + " stands outside the world at " + Text(p));
        const Quat q = o->transform.Rotation();
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Lengths from about 0.999 to 1.001 pass, which leaves room for rounding. The finite test
        // is needed because a comparison with NaN is false and would let it through.
        if (!std::isfinite(length) || std::fabs(length - 1) > 1e-3f)
            Break(Describe(o) + " has a rotation of length " + std::to_string(length));
        // Zero and negative scales pass; only infinities and NaN are reported.
        const Vec3 s = o->transform.LossyScale();
        if (!Finite(s)) Break(Describe(o) + " has the scale " + Text(s));
    }
}

// Compares both ways: each collider of the scene has to be in this world under a proxy of its own,
// and the equal totals then show that the world holds no further ones.
void InvariantCheck::CheckColliders(const Scene& scene, const PhysicsWorld& physics) {
    std::unordered_set<int> proxies;
    int registered = 0;
    scene.ForEach<Collider>([&](Collider& c) {
        const Object& o = c.GetObject();
        // Templates are the reverse case: their colliders must belong to no world, and they stay
        // out of the total.
        if (o.IsTemplate()) {
            if (c.World()) Break("a collider of template " + Describe(&o) + " is in the world");
            return;
        }
        if (c.World() != &physics || c.Proxy() < 0) {
            Break("a collider of " + Describe(&o) + " is not in the physics world");
            return;
        }
        ++registered;
        if (!proxies.insert(c.Proxy()).second)
            Break("a collider of " + Describe(&o) + " shares its place in the world with another");
    });
    // A collider reported as unregistered was not counted, so this compares registered ones only:
    // 40 in the scene against 42 in the world means two that the scene does not account for.
    if (registered != physics.ColliderCount())
        Break("the physics world holds " + std::to_string(physics.ColliderCount()) +
              " colliders, the scene " + std::to_string(registered));
}

}  // namespace ca
