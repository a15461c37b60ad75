#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "platform/log/Log.h"
#include "platform/math/Float4.h"
#include "platform/memory/Headroom.h"
#include "platform/memory/SortByKey.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace ca {

namespace {

// Whether a shape may enter the grid: its box finite and so near that widths, sums and
// squares of its coordinates stay finite too. A shape placed or sized beyond that (by
// hostile data, or a parent's scale) takes part in nothing, and the log names it once.
// Asked of every collider in every step, so of the box already made, in two vector tests
// (a NaN fails them as it fails the comparisons). That box is also what tells a shape with
// an infinite or undefined number in it: each of its centre, radius, half segment and half
// extents enters a corner of the box, an infinite one as an infinite corner or as the NaN
// of an infinity times zero or less an infinity.
bool Placeable(const Aabb& box) {
    const Float4 far = Splat(1e18f);
    return All(Within(Float4{box.lo.x, box.lo.y, box.lo.z, box.hi.x}, far) &
               Within(Float4{box.hi.y, box.hi.z, 0, 0}, far));
}
bool Placeable(const Shape& s) {
    return Placeable(s.Bounds());
}

void ReportLeftOut(const Collider& c, bool& reported) {
    if (reported) return;
    reported = true;
    DebugLog("physics: a collider of '" + c.GetObject().name +
             "' is left out: its shape is not finite or lies beyond the world");
}

uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Two colliders never touch when either ignores the other's layer.
bool Ignores(uint32_t layerA, uint32_t ignoreA, uint32_t layerB, uint32_t ignoreB) {
    return (ignoreA & layerB) != 0 || (ignoreB & layerA) != 0;
}
// Nor when both are of one team. Teams are few among colliders and pairs of one team rare
// among those the grid finds, so this is asked of the colliders only once their shapes touch.
bool OneTeam(const Collider& a, const Collider& b) {
    return a.team >= 0 && a.team == b.team;
}

// Whether one object is above the other in the hierarchy.
bool Related(const Object* a, const Object* b) {
    const Object* pa = a->transform.ParentObject();
    const Object* pb = b->transform.ParentObject();
    if (!pa && !pb) return false;
    for (; pa; pa = pa->transform.ParentObject())
        if (pa == b) return true;
    for (; pb; pb = pb->transform.ParentObject())
        if (pb == a) return true;
    return false;
}

// Colliders go to the broad phase in groups, so that kinds that ignore themselves (bullets,
// the members of every crowd) are never compared among themselves. A collider that ignores
// its own layer joins the first group whose colliders would all still ignore all of the
// group's layers with it in; any other joins the group of its layer. Two groups never meet
// when every collider of one ignores every layer of the other. Past the last group, the
// rest share one that meets everything. The exact layer test after the broad phase holds
// for every pair it reports.
class Grouping {
public:
    uint8_t Of(uint32_t layer, uint32_t ignore) {
        // Colliders come in a few kinds (a team's bullets, a team's members): a kind seen
        // before goes where it went, which it still fits, as everything that joined that
        // group since ignores it too.
        Seen& seen = seen_[(layer * 0x9E3779B1u ^ ignore * 0x85EBCA77u) >> 28];
        if (seen.known && seen.layer == layer && seen.ignore == ignore) return seen.group;
        seen = {layer, ignore, Place(layer, ignore), true};
        return seen.group;
    }
    void Meets(BroadPhase::GroupSet* meets) const {
        // Groups past the last one made meet everything, and are met by all.
        const auto unmade = static_cast<BroadPhase::GroupSet>(~((1u << count_) - 1));
        for (uint8_t g = 0; g < BroadPhase::kMaxGroups; ++g) {
            meets[g] = static_cast<BroadPhase::GroupSet>(g < count_ ? unmade : ~0u);
            for (uint8_t h = 0; g < count_ && h < count_; ++h) {
                bool apart = Shuns(g, h) || Shuns(h, g);
                meets[g] |= static_cast<BroadPhase::GroupSet>(apart ? 0u : 1u << h);
            }
        }
    }

private:
    uint8_t Place(uint32_t layer, uint32_t ignore) {
        const bool self = (ignore & layer) != 0;
        uint8_t g = last_;
        if (!(g < count_ && Fits(g, layer, ignore, self))) {
            for (g = 0; g < count_; ++g)
                if (Fits(g, layer, ignore, self)) break;
            if (g == count_) {
                if (count_ == kRest) return kRest;
                layers_[g] = layer, common_[g] = ignore, self_[g] = self;
                ++count_;
            }
            last_ = g;
        }
        layers_[g] |= layer;
        common_[g] &= ignore;
        return g;
    }
    // Whether every collider of g ignores every layer of h (a collider on no layer is
    // ignored by none).
    bool Shuns(uint8_t g, uint8_t h) const {
        return layers_[h] != 0 && (common_[g] & layers_[h]) == layers_[h];
    }
    bool Fits(uint8_t g, uint32_t layer, uint32_t ignore, bool self) const {
        if (self != self_[g]) return false;
        if (!self) return layers_[g] == layer;
        uint32_t all = layers_[g] | layer;
        return (ignore & all) == all && (common_[g] & all) == all;
    }
    static constexpr uint8_t kRest = BroadPhase::kMaxGroups - 1;
    uint32_t layers_[BroadPhase::kMaxGroups] = {};  // the layers of its colliders
    uint32_t common_[BroadPhase::kMaxGroups] = {};  // the layers every collider in it ignores
    bool self_[BroadPhase::kMaxGroups] = {};        // whether its colliders ignore their own
    uint8_t count_ = 0;
    uint8_t last_ = 0;
    struct Seen {
        uint32_t layer, ignore;
        uint8_t group;
        bool known;
    };
    Seen seen_[16] = {};  // the kinds seen, by a hash of the two
};

uint64_t PairKey(uint32_t x, uint32_t y) {
    return x < y ? uint64_t{x} << 32 | y : uint64_t{y} << 32 | x;
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
    Clear();
}

// ---- Registration ----------------------------------------------------------------------

int PhysicsWorld::FindBody(Object& o) const {
    for (const auto& b : o.Behaviours()) {
        if (auto* c = b->As<Collider>(); c && c->world_ == this) return proxies_[c->proxy_].body;
        if (auto* r = b->As<RigidBody>(); r && r->world_ == this) return r->body_;
    }
    return -1;
}

int PhysicsWorld::AddBody(Object& o) {
    int index = FindBody(o);
    if (index >= 0) return index;
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    Body& b = bodies_[index];
    b = Body{};
    b.object = &o;
    b.token = ++nextToken_;
    b.epoch = o.ActiveEpoch();
    return index;
}

void PhysicsWorld::Release(int index) {
    Body& b = bodies_[index];
    if (--b.members > 0) return;
    b = Body{};
    freeBodies_.push_back(index);
}

void PhysicsWorld::MakeProxyRoom() {
    if (proxies_.size() < proxies_.capacity()) return;
    MakeRoom(proxies_, proxies_.size() + 1);
    const size_t room = proxies_.capacity();
    for (auto* v : {&live_, &liveSolids_}) MakeRoom(*v, room);
    MakeRoom(liveNear_, room);
    MakeRoom(boxes_, room);
    MakeRoom(solidBoxes_, room);
    MakeRoom(groupOf_, room);
}

void PhysicsWorld::Add(Collider& c) {
    if (c.world_) return;
    if (freeProxies_.empty()) MakeProxyRoom();
    int body = AddBody(c.GetObject());
    int index;
    if (!freeProxies_.empty()) {
        index = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        index = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[index];
    p = Proxy{};
    p.collider = &c;
    p.self = c.Self<Collider>();
    p.body = body;
    p.order = nextOrder_++;
    p.nextInBody = bodies_[body].firstProxy;
    bodies_[body].firstProxy = index;
    ++bodies_[body].members;
    c.world_ = this;
    c.proxy_ = index;
    ++colliders_;
}

void PhysicsWorld::Remove(Collider& c) {
    int index = c.proxy_;
    c.world_ = nullptr;
    c.proxy_ = -1;
    if (index < 0 || index >= static_cast<int>(proxies_.size()) || proxies_[index].collider != &c)
        return;
    int body = proxies_[index].body;
    for (int* link = &bodies_[body].firstProxy; *link >= 0; link = &proxies_[*link].nextInBody) {
        if (*link == index) {
            *link = proxies_[index].nextInBody;
            break;
        }
    }
    proxies_[index] = Proxy{};
    freeProxies_.push_back(index);
    --colliders_;
    Release(body);
}

void PhysicsWorld::Add(RigidBody& r) {
    if (r.world_) return;
    int body = AddBody(r.GetObject());
    if (bodies_[body].rigid) return;  // a second body on one object adds nothing
    bodies_[body].rigid = &r;
    ++bodies_[body].members;
    r.world_ = this;
    r.body_ = body;
    ++rigidBodies_;
}

void PhysicsWorld::Remove(RigidBody& r) {
    int body = r.body_;
    r.world_ = nullptr;
    r.body_ = -1;
    if (body < 0 || body >= static_cast<int>(bodies_.size()) || bodies_[body].rigid != &r) return;
    bodies_[body].rigid = nullptr;
    --rigidBodies_;
    Release(body);
}

void PhysicsWorld::Clear() {
    for (Proxy& p : proxies_)
        if (p.collider) p.collider->world_ = nullptr, p.collider->proxy_ = -1;
    for (Body& b : bodies_)
        if (b.rigid) b.rigid->world_ = nullptr, b.rigid->body_ = -1;
    proxies_.clear();
    freeProxies_.clear();
    bodies_.clear();
    freeBodies_.clear();
    colliders_ = 0;
    rigidBodies_ = 0;
    live_.clear();
    touching_.clear();
    entries_.clear();
    triggerPairs_.Clear();
    contactPairs_.Clear();
    ++clears_;
}

std::vector<std::pair<Ref<Collider>, Ref<Collider>>> PhysicsWorld::Touching() const {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> out;
    for (const Touch& t : touching_) {
        const Proxy& a = proxies_[t.a];
        const Proxy& b = proxies_[t.b];
        if (a.collider && b.collider)
            out.emplace_back(a.collider->Self<Collider>(), b.collider->Self<Collider>());
    }
    return out;
}

// ---- The step --------------------------------------------------------------------------

void PhysicsWorld::Step(Scene& scene, float dt) {
    if (stepping_) return;  // a handler cannot run a step inside a step
    stepping_ = true;
    Refresh();
    if (rigidBodies_ > 0) MoveBodies(dt);
    FindTouching();
    Deliver(scene);
    stepping_ = false;
}

void PhysicsWorld::Refresh() {
    // The bodies to move this step, gathered while every body is visited anyway; they keep
    // their index order.
    MakeRoom(movers_, static_cast<size_t>(rigidBodies_));
    movers_.clear();
    const int bodyCount = static_cast<int>(bodies_.size());
    for (int i = 0; i < bodyCount; ++i) {
        Body& b = bodies_[i];
        if (!b.object) continue;
        bool active = b.object->Active();
        uint32_t epoch = b.object->ActiveEpoch();
        // Back from inactive, or hidden and shown again since the last step: a fresh start.
        if (active && (!b.active || epoch != b.epoch)) b.token = ++nextToken_;
        b.active = active;
        b.epoch = epoch;
        if (active && b.rigid) movers_.push_back(i);
    }
    // Room for every proxy, so that the lists fill with plain stores; the vectors are read
    // through locals, which the stores into proxies cannot be taken to change. Only the
    // list of live proxies is cut to length: the others keep what they grew to, so that
    // their elements are not made again in every step. They have room already, made as the
    // registry grew (MakeProxyRoom); the grid, when it must grow, takes as much.
    const int count = static_cast<int>(proxies_.size());
    const size_t room = proxies_.size();
    MakeRoom(live_, room);
    live_.resize(room);
    auto atLeast = [room](auto& v) {
        if (v.size() >= room) return;
        MakeRoom(v, room);
        v.resize(room);
    };
    atLeast(liveNear_);
    atLeast(boxes_);
    atLeast(groupOf_);
    solidBoxes_.clear();
    liveSolids_.clear();
    grid_.ExpectBoxes(proxies_.capacity());
    int* live = live_.data();
    Near* nears = liveNear_.data();
    Aabb* boxes = boxes_.data();
    uint8_t* groupOf = groupOf_.data();
    int n = 0;
    Proxy* proxies = proxies_.data();
    const Body* bodies = bodies_.data();
    // Colliders come in runs of one kind (a pool's bullets, a crowd's members), and a kind
    // asked for again at once goes to the group it was just given.
    Grouping groups;
    uint32_t runLayer = 0, runIgnore = 0;
    uint8_t runGroup = 0;
    bool run = false;
    // Each collider lives apart on the heap: in a large world it is asked for a few
    // proxies ahead, so that it is on its way from memory while the proxies before it are
    // worked.
    constexpr int kAhead = 8;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Proxy& ahead = proxies[i + kAhead];
            if (const Collider* a = ahead.collider) {
                __builtin_prefetch(&a->shape);
                __builtin_prefetch(&a->ignoreLayers);
            }
        }
        Proxy& p = proxies[i];
        const Collider* c = p.collider;
        if (!c) continue;
        const Body& b = bodies[p.body];
        if (!b.active || !c->enabled) {
            p.live = p.known = p.moving = false;
            continue;
        }
        const bool trigger = c->isTrigger;
        // What the exact tests need goes straight to its place in the step's lists, with
        // the box the broad phase sorts. Solids are grown by the contact skin so that the
        // grid finds solids that only touch.
        Near& near = nears[n];
        if (trigger) {
            // A trigger keeps nothing of where it stood: its shape is only read while live,
            // and is made in place (a shape is plain data) rather than made and copied.
            new (&near.shape) Shape(c->WorldShape(b.object->transform));
            const Aabb box = near.shape.Bounds();
            if (!Placeable(box)) {
                p.live = p.known = p.moving = false;
                ReportLeftOut(*c, p.leftOut);
                continue;
            }
            p.moving = false;
            boxes[n] = box;
        } else {
            const Shape s = c->WorldShape(b.object->transform);
            Aabb box = s.Bounds();
            if (!Placeable(box)) {
                p.live = p.known = p.moving = false;
                ReportLeftOut(*c, p.leftOut);
                continue;
            }
            // Only solids sweep from where they stood, so only they keep it.
            const bool wasSolid = p.known && !p.trigger;
            p.moving = !b.rigid && wasSolid && !(s == p.shape);
            p.previous = wasSolid ? p.shape : s;
            p.shape = s;
            near.shape = s;
            boxes[n] = box.Grown(0.5f * kContactSkin);
            // Bodies are pushed by solids alone, so only solids go in the bodies' grid.
            // Moving solids are entered with the whole box they swept, so a body finds a
            // wall that came at it from further than it moved itself.
            if (p.moving) box = box.Union(p.previous.Bounds());
            solidBoxes_.push_back(box);
            liveSolids_.push_back(i);
        }
        const uint32_t layer = LayerBit(c->layer);
        const uint32_t ignore = static_cast<uint32_t>(c->ignoreLayers);
        p.trigger = trigger;
        p.layer = layer;
        p.ignore = ignore;
        p.known = p.live = true;
        if (!run || layer != runLayer || ignore != runIgnore) {
            runGroup = groups.Of(layer, ignore);
            runLayer = layer, runIgnore = ignore, run = true;
        }
        groupOf[n] = runGroup;
        near.proxy = i;
        near.body = p.body;
        near.trigger = trigger;
        near.layer = layer;
        near.ignore = ignore;
        live[n++] = i;
    }
    live_.resize(n);
    groups.Meets(meets_);
}

void PhysicsWorld::MoveBodies(float dt) {
    grid_.Build(solidBoxes_.data(), static_cast<int>(solidBoxes_.size()));
    for (int i : movers_) MoveBody(i, dt);
}

void PhysicsWorld::MoveBody(int index, float dt) {
    Body& body = bodies_[index];
    RigidBody& rigid = *body.rigid;
    Object& object = *body.object;
    Vec3 velocity = rigid.velocity;
    Vec3 travel = velocity * dt;

    solids_.clear();
    float thinnest = 0;
    Aabb sweep{};
    for (int p = body.firstProxy; p >= 0; p = proxies_[p].nextInBody) {
        const Proxy& proxy = proxies_[p];
        if (!proxy.live || proxy.trigger) continue;
        Aabb box = proxy.shape.Bounds();
        box = box.Union(box.Moved(travel));
        float inner = proxy.shape.InnerRadius();
        sweep = solids_.empty() ? box : sweep.Union(box);
        thinnest = solids_.empty() ? inner : std::min(thinnest, inner);
        solids_.push_back(p);
    }

    Vec3 moved(0);
    if (solids_.empty()) {
        moved = travel;
    } else {
        float stride = std::max(kSubStepFraction * thinnest, 1e-3f);
        candidates_.clear();
        float reach = glm::length(travel);
        grid_.Query(sweep.Grown(stride), [&](int i) {
            int q = liveSolids_[i];
            const Proxy& other = proxies_[q];
            if (other.body == index) return;
            if (Related(&object, bodies_[other.body].object)) return;
            candidates_.push_back(q);
            if (other.moving)
                reach = std::max(reach, glm::length(other.shape.center - other.previous.center));
        });
        // Pushed out of in registration order: where a body ends up, wedged between two
        // solids, must not depend on the order the broad phase happens to find them in.
        std::sort(candidates_.begin(), candidates_.end(),
                  [&](int x, int y) { return proxies_[x].order < proxies_[y].order; });
        int steps = std::clamp(static_cast<int>(std::ceil(reach / stride)), 1, kMaxSubSteps);
        for (int s = 1; s <= steps; ++s) {
            moved += velocity * (dt / static_cast<float>(steps));
            float behind = 1.0f - static_cast<float>(s) / static_cast<float>(steps);
            // A few passes settle a body wedged between two solids.
            for (int pass = 0; pass < 4; ++pass) {
                bool pushed = false;
                for (int q : candidates_) {
                    const Proxy& other = proxies_[q];
                    Shape wall = other.moving
                                     ? other.shape.Moved(
                                           (other.previous.center - other.shape.center) * behind)
                                     : other.shape;
                    for (int p : solids_) {
                        const Proxy& self = proxies_[p];
                        if (Ignores(self.layer, self.ignore, other.layer, other.ignore)) continue;
                        if (OneTeam(*self.collider, *other.collider)) continue;
                        Vec3 n;
                        float sep = proxies_[p].shape.Moved(moved).Separation(wall, &n);
                        if (sep >= 0) continue;
                        moved -= n * sep;
                        pushed = true;
                        float into = glm::dot(velocity, n);
                        if (into < 0) velocity -= n * into;
                    }
                }
                if (!pushed) break;
            }
        }
    }
    rigid.velocity = velocity;
    if (moved == Vec3(0)) return;
    object.transform.SetPosition(object.transform.Position() + moved);
    Follow(index);
}

void PhysicsWorld::Follow(int index) {
    // The body's own colliders and those of everything it carries have moved with it.
    Body& body = bodies_[index];
    for (int p = body.firstProxy; p >= 0; p = proxies_[p].nextInBody) {
        Proxy& proxy = proxies_[p];
        if (!proxy.live) continue;
        // A body carried beyond the world keeps, for the rest of this step, the place it
        // had; at the next step it is left out.
        const Shape moved = proxy.collider->WorldShape(body.object->transform);
        if (!Placeable(moved)) {
            ReportLeftOut(*proxy.collider, proxy.leftOut);
            continue;
        }
        proxy.shape = moved;
        proxy.moving = !proxy.trigger && !body.rigid && !(proxy.shape == proxy.previous);
        // Its entries in the step's lists, made by Refresh(), are made again.
        const size_t k =
            static_cast<size_t>(std::lower_bound(live_.begin(), live_.end(), p) - live_.begin());
        liveNear_[k].shape = proxy.shape;
        const Aabb box = proxy.shape.Bounds();
        boxes_[k] = proxy.trigger ? box : box.Grown(0.5f * kContactSkin);
    }
    FollowChildren(*body.object);
}

void PhysicsWorld::FollowChildren(Object& o) {
    for (Object* child : o.transform.ChildObjects()) {
        int b = FindBody(*child);
        if (b >= 0) {
            Follow(b);
        } else {
            FollowChildren(*child);
        }
    }
}

void PhysicsWorld::FindTouching() {
    // The boxes, their groups and what the exact tests need were listed by Refresh(), in
    // live order.
    const int live = static_cast<int>(live_.size());
    grid_.Build(boxes_.data(), live, groupOf_.data(), meets_);
    // What the exact tests need is read where Refresh() put it, through each entry's box:
    // the grid reports far fewer pairs than it holds boxes, so that costs less than a copy
    // of every collider's in the grid's order.
    const Near* nears = liveNear_.data();

    touching_.clear();
    entries_.clear();
    // Room for as many touching pairs as two per collider, so that a step with more pairs
    // than any before rarely has to grow them; when they must grow, for two per collider
    // the registry has room for.
    const size_t pairRoom = 2 * proxies_.capacity();
    MakeRoom(touching_, 2 * live_.size(), pairRoom);
    MakeRoom(entries_, 2 * live_.size(), pairRoom);
    triggerPairs_.BeginStep();
    contactPairs_.BeginStep();
    // Most pairs the grid finds do not touch, and are turned away where they are found;
    // the rest of the work, for the few that touch, is kept out of the walk's loops.
    auto record = [&](const Near& na, const Near& nb, bool trigger) __attribute__((noinline)) {
        int ia = na.proxy, ib = nb.proxy;
        const Proxy& pa = proxies_[ia];
        const Proxy& pb = proxies_[ib];
        if (OneTeam(*pa.collider, *pb.collider)) return;
        const Body& ba = bodies_[pa.body];
        const Body& bb = bodies_[pb.body];
        if (Related(ba.object, bb.object)) return;
        touching_.push_back({ia, ib, PairKey(ba.token, bb.token), trigger});
    };
    grid_.ForEachEntryPair([&](int i, int j) __attribute__((always_inline)) {
        const Near& na = nears[grid_.Item(i)];
        const Near& nb = nears[grid_.Item(j)];
        if (na.body == nb.body) return;
        if (Ignores(na.layer, na.ignore, nb.layer, nb.ignore)) return;
        bool trigger = na.trigger || nb.trigger;
        if (na.shape.Touches(nb.shape, trigger ? 0.0f : kContactSkin)) record(na, nb, trigger);
    });

    // Whether each pair begins, in a pass of its own: the trackers' slots are then asked for
    // a few pairs ahead, which a large world, whose tables outgrow the caches, needs.
    constexpr size_t kAhead = 8;
    uint32_t begins = 0;
    for (size_t k = 0; k < touching_.size(); ++k) {
        if (k + kAhead < touching_.size()) {
            const Touch& next = touching_[k + kAhead];
            (next.trigger ? triggerPairs_ : contactPairs_).Prefetch(next.key);
        }
        const Touch& t = touching_[k];
        PairTracker::Mark mark = (t.trigger ? triggerPairs_ : contactPairs_).Touch(t.key);
        if (!mark.begins) continue;
        ++begins;
        const int ia = t.a, ib = t.b;
        const Proxy& a = proxies_[ia];
        const Proxy& b = proxies_[ib];
        const bool trigger = t.trigger;
        bool deliver =
            trigger || bodies_[a.body].rigid || bodies_[b.body].rigid || a.moving || b.moving;
        bool aFirst = a.order < b.order;
        // Handlers may clone colliders (which moves the proxies) or clear the world, so
        // each entry is told through handles, resolved again before every call.
        Entry e{aFirst ? ia : ib,
                aFirst ? ib : ia,
                std::min(a.order, b.order),
                std::max(a.order, b.order),
                trigger,
                deliver,
                aFirst ? a.self : b.self,
                aFirst ? b.self : a.self};
        if (mark.first) {
            mark.data = static_cast<uint32_t>(entries_.size());
            entries_.push_back(e);
            continue;
        }
        // Another collider pair of the same two objects: keep the one told about, which is
        // the earliest registered of those that qualify.
        Entry& kept = entries_[mark.data];
        if ((deliver && !kept.deliver) ||
            (deliver == kept.deliver && (e.lo < kept.lo || (e.lo == kept.lo && e.hi < kept.hi))))
            kept = e;
    }
    counts_.touching = static_cast<uint32_t>(touching_.size());
    counts_.begins = begins;
}

void PhysicsWorld::Deliver(Scene& scene) {
    counts_.delivered = 0;
    if (entries_.empty()) return;
    // Only the entries told about are put in order, and by a small key rather than whole:
    // two entries never share a collider pair (one pair of objects keeps one entry of each
    // kind, and a collider pair is of one kind), so the key alone orders them fully.
    deliveries_.clear();
    // As much room as the entries have, for the sort's records too, so that all grow in
    // the same step.
    MakeRoom(deliveries_, entries_.capacity());
    MakeRoom(sortScratch_, entries_.capacity());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.deliver)
            deliveries_.push_back({(uint64_t(e.lo) << 32) | e.hi, static_cast<uint32_t>(i)});
    }
    SortByKey(deliveries_, sortScratch_, [](const Delivery& d) { return d.key; });
    counts_.delivered = static_cast<uint32_t>(deliveries_.size());
    uint32_t clears = clears_;
    for (size_t i = 0; i < deliveries_.size() && clears == clears_; ++i) {
        const Entry e = entries_[deliveries_[i].entry];  // a clear empties the entries
        Tell(scene, e);
    }
}

void PhysicsWorld::Tell(Scene& scene, const Entry& e) {
    const uint8_t handles = e.trigger ? kHookTriggerEntered : kHookCollisionEntered;
    // Both objects, looked up again after every call: a handler may destroy, hide or clear
    // either side, or clear the world.
    Object* objects[2];
    bool called = false;
    auto lookUp = [&] {
        objects[0] = scene.Resolve(e.first.id);
        objects[1] = scene.Resolve(e.second.id);
        called = false;
    };
    lookUp();
    const uint32_t clears = clears_;
    // Tells one side's behaviours with the hook, in slot order, until either side is gone.
    auto tellSide = [&](int side) __attribute__((always_inline)) {
        const Ref<Collider>& self = side == 0 ? e.first : e.second;
        const Ref<Collider>& other = side == 0 ? e.second : e.first;
        if (called) lookUp();
        Object* me = objects[side];
        // Many objects handle no entries at all (bullets, walls): nothing to tell them.
        if (!me || !(me->Hooks() & handles)) return;
        const Contact contact{other, other.ObjectRef()};
        const size_t count = me->Behaviours().size();
        // Tells the behaviour in `slot` if it has the hook; false once either side is gone.
        // Inlined, as it runs for every entry: a call of its own costs about as much as its
        // checks.
        auto tell = [&](uint16_t slot) __attribute__((always_inline)) {
            if (called) {
                lookUp();
                me = objects[side];
                if (!me) return false;
            }
            Behaviour* b = me->BehaviourAt(slot);
            if (!b) return false;
            if (slot >= Object::kContactSlots && !(b->Hooks() & handles)) return true;
            const Object* them = objects[1 - side];
            if (!them || !me->Active() || !them->Active() || me->IsDestroyed() ||
                them->IsDestroyed() || !me->BehaviourAt(self.slot) ||
                !them->BehaviourAt(other.slot))
                return false;
            called = true;
            if (e.trigger) {
                b->TriggerEntered(contact);
            } else {
                b->CollisionEntered(contact);
            }
            return true;
        };
        // The object knows which of its first behaviours have the hook; the rest are asked.
        uint32_t slots = me->ContactSlots(handles);
        if (count < Object::kContactSlots) slots &= (1u << count) - 1;
        for (; slots != 0; slots &= slots - 1)
            if (!tell(static_cast<uint16_t>(std::countr_zero(slots)))) return;
        for (size_t i = Object::kContactSlots; i < count; ++i)
            if (!tell(static_cast<uint16_t>(i))) return;
    };
    tellSide(0);
    if (clears == clears_) tellSide(1);
}

}  // namespace ca
