#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ca {

namespace {
Scene* g_current = nullptr;
uint32_t g_lookedUpClasses = 0;  // classes given a ClassKey index so far

// Rewrites handles that point into a freshly cloned tree so they point into the copy.
class RemapVisitor final : public FieldVisitor {
public:
    explicit RemapVisitor(const std::vector<std::pair<ObjectId, ObjectId>>& map) : map_(map) {}
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Vec4&) override {}
    void Field(const char*, RefBase& r, const RefKind&) override {
        if (r.IsNone()) return;  // no copied object has a zero generation
        for (auto& [from, to] : map_)
            if (r.id == from) {
                r.id = to;
                return;
            }
    }
    void List(const char*, ListAccess& list) override {
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
    }

private:
    const std::vector<std::pair<ObjectId, ObjectId>>& map_;
};

// a == b, with the first letters compared inline.
bool SameText(const std::string& a, std::string_view b) {
    return a.size() == b.size() &&
           (b.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), b.size()) == 0));
}

// The first place in `v`, sorted by `key`, whose key is not below `k`. The comparisons steer
// no branches: the orders looked for are all over the long lists, so a branch would be
// mispredicted at every other step.
template <class T, class Key>
size_t LowerBound(const std::vector<T>& v, uint64_t k, Key key) {
    if (v.empty()) return 0;
    const T* base = v.data();
    for (size_t n = v.size(); n > 1;) {
        const size_t half = n / 2;
        base = key(base[half]) < k ? base + half : base;
        n -= half;
    }
    return size_t(base - v.data()) + (key(*base) < k ? 1 : 0);
}
}  // namespace

Scene::Scene(Engine* world) : world_(world) {
    // Slot 0 is never used, so a zeroed id can never resolve.
    slots_.emplace_back();
    generations_.push_back(0);
    if (!g_current) SetCurrent(this);
}
Scene::~Scene() {
    Scene* previous = g_current;
    Clear();
    SetCurrent(previous == this ? nullptr : previous);
}

Scene* Scene::Current() {
    return g_current;
}
void Scene::MakeCurrent() {
    SetCurrent(this);
}

void Scene::SetCurrent(Scene* scene) {
    g_current = scene;
    if (scene) {
        scene->PublishSlots();
    } else {
        g_objectTable = ObjectTable{};
    }
}

void Scene::PublishSlots() const {
    if (g_current != this) return;
    g_objectTable =
        ObjectTable{slots_.data(), generations_.data(), static_cast<uint32_t>(slots_.size())};
}

Object* Scene::NewObject(std::string name, Object* parent, bool isTemplate) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
        PublishSlots();
    }
    uint32_t gen = ++generations_[index];
    if (gen == 0) gen = ++generations_[index];
    slots_[index] = std::make_unique<Object>(this, ObjectId{index, gen});
    Object* o = slots_[index].get();
    o->name = std::move(name);
    o->template_ = isTemplate || (parent && parent->template_);
    if (parent) o->transform.SetParent(parent->Self(), false);
    o->RefreshActive(parent ? parent->Active() : true);
    if (!o->template_) {
        o->order_ = objectsMade_++;
        objects_.push_back(o);
        objectOrders_.push_back(o->order_);
    }
    return o;
}

Ref<Object> Scene::Create(std::string name, Ref<Object> parent) {
    return NewObject(std::move(name), parent.Get(), false)->Self();
}
Ref<Object> Scene::CreateTemplate(std::string name, Ref<Object> parent) {
    return NewObject(std::move(name), parent.Get(), true)->Self();
}

void Scene::Register(Object& o, Behaviour& b) {
    if (o.template_) return;  // templates only ever get cloned
    b.order_ = additions_++;
    all_.Add(b, o);
    uint8_t hooks = b.Hooks();
    if (hooks & kHookFrame) frameHooks_.Add(b, o);
    if (hooks & kHookAfterFrame) afterFrameHooks_.Add(b, o);
    if (hooks & kHookPhysicsStep) physicsStepHooks_.Add(b, o);
    // Whether the object is active is settled only once a clone is wired, so the new
    // behaviour's first turn tells. A behaviour with none of the hooks that a start
    // decides on (a renderer, a collider) has nothing to wait for: it counts as started.
    if (hooks & (kHookFirstUpdate | kHookFrame | kHookAfterFrame | kHookPhysicsStep)) {
        QueueStart(b);
    } else {
        b.started_ = true;
    }
    // Only the classes that have a created hook are told.
    if (!(hooks & kHookCreated)) return;
    if (building_ > 0) {
        buildCreated_.push_back(b.Handle());
    } else {
        b.Created();
    }
}

void Scene::BeginBuild() {
    ++building_;
}
void Scene::EndBuild() {
    if (--building_ > 0) return;
    // A created hook may destroy or clone; handles keep that safe. A build opened by a hook
    // stacks its own hooks above this one's in the same list and takes them off again, so
    // the list keeps its capacity from build to build.
    size_t base = createdStack_.size();
    createdStack_.insert(createdStack_.end(), buildCreated_.begin(), buildCreated_.end());
    buildCreated_.clear();
    size_t end = createdStack_.size();
    for (size_t i = base; i < end && i < createdStack_.size(); ++i) {
        RefBase h = createdStack_[i];
        if (Behaviour* b = ResolveBehaviour(h.id, h.slot)) b->Created();
    }
    createdStack_.resize(std::min(base, createdStack_.size()));
}

Object* Scene::CloneTree(const Object& src, std::vector<std::pair<ObjectId, ObjectId>>& map,
                         std::vector<Behaviour*>& added) {
    Object* dst = NewObject(src.name, nullptr, false);
    dst->tag = src.tag;
    dst->activeSelf_ = src.activeSelf_;
    dst->transform.SetLocalPosition(src.transform.LocalPosition());
    dst->transform.SetLocalRotation(src.transform.LocalRotation());
    dst->transform.SetLocalScale(src.transform.LocalScale());
    map.emplace_back(src.Id(), dst->Id());
    dst->behaviours_.reserve(src.behaviours_.size());
    for (auto& b : src.behaviours_) added.push_back(&dst->AddBehaviour(b->Copy()));
    for (Object* c : src.transform.ChildObjects()) {
        Object* child = CloneTree(*c, map, added);
        child->transform.SetParent(dst->Self(), false);
    }
    return dst;
}

Ref<Object> Scene::Clone(Ref<Object> source, Vec3 position, Quat rotation, Ref<Object> parent) {
    return CloneWithPose(source, parent, true, position, rotation);
}

Ref<Object> Scene::CloneAsChild(Ref<Object> source, Ref<Object> parent) {
    return CloneWithPose(source, parent, false, Vec3(0), Identity());
}

Ref<Object> Scene::CloneWithPose(Ref<Object> source, Ref<Object> parent, bool setWorldPose,
                                 Vec3 position, Quat rotation) {
    Object* src = source.Get();
    if (!src) return {};
    if (objects_.size() >= kMaxObjects) {
        overflowed_ = true;
        Object* bare = NewObject(src->name, nullptr, false);
        bare->tag = src->tag;
        if (parent) bare->transform.SetParent(parent, false);
        if (setWorldPose) bare->transform.SetPositionAndRotation(position, rotation);
        bare->ParentChanged();
        return bare->Self();
    }
    BeginBuild();
    // The scratch lists are the scene's, kept from clone to clone: nothing from here to
    // EndBuild runs game code (created hooks wait for it), so no clone starts meanwhile.
    cloneMap_.clear();
    cloneAdded_.clear();
    Object* root = CloneTree(*src, cloneMap_, cloneAdded_);
    RemapVisitor remap(cloneMap_);
    for (Behaviour* b : cloneAdded_) b->Fields(remap);
    if (parent) root->transform.SetParent(parent, false);
    if (setWorldPose) root->transform.SetPositionAndRotation(position, rotation);
    root->ParentChanged();
    Ref<Object> result = root->Self();
    EndBuild();
    return result;
}

void Scene::Destroy(Ref<Object> object, double delay) {
    if (!object) return;
    const double due = gameTime_ + std::max(0.0, delay);
    // A destroy already asked for that falls due no later takes this one's place: the
    // object goes then, and a crowd's handlers ask again for every member that touches it.
    if (object->destroyScheduled_ && object->destroyDue_ <= due) return;
    object->destroyScheduled_ = true;
    object->destroyDue_ = due;
    pendingDestroy_.push_back({object.id, due});
}

// The name or tag first: most objects differ from the one looked for, most often already
// in length. Names of one length mostly differ in the first letter, which spares a call to
// compare the rest (a bot's name is looked for at every bullet that hits its crowd).
Ref<Object> Scene::Find(std::string_view name) const {
    for (Object* o : objects_)
        if (SameText(o->name, name) && !o->destroyed_ && o->Active()) return o->Self();
    return {};
}
Ref<Object> Scene::FindWithTag(std::string_view tag) const {
    return FindWithTag(Tag(tag));
}
Ref<Object> Scene::FindWithTag(const Tag& tag) const {
    for (Object* o : objects_)
        if (o->tag == tag && !o->destroyed_ && o->Active()) return o->Self();
    return {};
}

RefBase Scene::FindFirstOf(ClassKey& key) const {
    if (key.index == 0) key.index = ++g_lookedUpClasses;
    if (key.index >= firstFound_.size()) firstFound_.resize(key.index + 1);
    FirstFound& c = firstFound_[key.index];
    if (c.valid) {
        if (c.found.IsNone()) {
            if (c.earliestActivated == kNoneActivated && c.additions == additions_) return c.found;
        } else if (const Object* o = Resolve(c.found.id);
                   o && o->Active() && c.earliestActivated > c.foundOrder) {
            return c.found;
        }
    }
    c = FirstFound{ScanFirst(key), 0, kNoneActivated, additions_, true};
    if (const Object* o = Resolve(c.found.id))
        if (const Behaviour* b = o->BehaviourAt(c.found.slot)) c.foundOrder = b->order_;
    return c.found;
}

void Scene::NoteFirstFoundActivation(const Object& o) {
    // An object's behaviours are registered in its list's order, so the first is the
    // earliest.
    const uint64_t earliest = o.behaviours_.front()->order_;
    for (FirstFound& c : firstFound_) c.earliestActivated = std::min(c.earliestActivated, earliest);
}

RefBase Scene::ScanFirst(const ClassKey& key) const {
    for (const Entry& e : all_.entries)
        if (e.behaviour && e.object->Active() && e.behaviour->IsA(&key))
            return e.behaviour->Handle();
    return {};
}

size_t Scene::EntryList::Remove(uint64_t order, size_t hint) {
    size_t i = hint;
    if (i >= entries.size() || entries[i].order != order) {
        i = LowerBound(entries, order, [](const Entry& e) { return e.order; });
        if (i == entries.size() || entries[i].order != order) return hint;
    }
    if (entries[i].behaviour) {
        entries[i] = Entry{nullptr, nullptr, order};
        ++cleared;
    }
    return i + 1;
}

void Scene::EntryList::Sweep() {
    // A quarter of the list cleared: the walks' skipping costs more than a sweep by now.
    if (cleared == 0 || cleared * 4 < entries.size()) return;
    std::erase_if(entries, [](const Entry& e) { return !e.behaviour; });
    cleared = 0;
}

void Scene::QueueStart(Behaviour& b) {
    b.startQueued_ = true;
    // A behaviour just registered is the latest of all, so it mostly joins the end of the
    // list in creation order; the heap takes the others (woken by their object).
    if (startsNew_.empty() || startsNew_.back().order < b.order_) {
        startsNew_.push_back(Start{b.order_, b.Handle()});
        return;
    }
    startsDue_.push_back(Start{b.order_, b.Handle()});
    std::push_heap(startsDue_.begin(), startsDue_.end(), LaterStart{});
}

void Scene::WakeStarts(Object& o) {
    o.startsWaiting_ = false;
    for (auto& b : o.behaviours_)
        if (!b->started_ && !b->startQueued_) QueueStart(*b);
}

void Scene::RunFirstUpdates() {
    // One pass takes the waiting behaviours in creation order, each as its turn comes, and
    // starts those whose object is active then. Behaviours added during the pass wait for
    // the next one, and so do those whose object a first update activates behind the pass.
    if (startsDue_.empty() && newStart_ == startsNew_.size()) return;
    const uint64_t end = additions_;
    uint64_t reached = 0;
    while (true) {
        // The earlier of the two lists' first entries: the new behaviours' list is in
        // creation order already.
        const bool fromNew = newStart_ < startsNew_.size() && startsNew_[newStart_].order < end;
        const bool fromDue = !startsDue_.empty() && startsDue_.front().order < end;
        Start s;
        if (fromNew && (!fromDue || startsNew_[newStart_].order < startsDue_.front().order)) {
            s = startsNew_[newStart_++];
        } else if (fromDue) {
            std::pop_heap(startsDue_.begin(), startsDue_.end(), LaterStart{});
            s = startsDue_.back();
            startsDue_.pop_back();
        } else {
            break;
        }
        if (s.order < reached) {
            startsLater_.push_back(s);
            continue;
        }
        reached = s.order;
        Object* o = ResolveObject(s.behaviour.id);
        Behaviour* b = o ? o->BehaviourAt(s.behaviour.slot) : nullptr;
        if (!b || b->started_) continue;
        b->startQueued_ = false;
        if (!o->Active()) {
            o->startsWaiting_ = true;
            continue;
        }
        const uint8_t hooks = b->Hooks();
        b->started_ = true;
        b->runs_ = true;
        if (hooks & kHookFirstUpdate) b->FirstUpdate();
    }
    // What the pass took of the new behaviours' list goes; the rest keeps its order.
    startsNew_.erase(startsNew_.begin(), startsNew_.begin() + ptrdiff_t(newStart_));
    newStart_ = 0;
    for (const Start& s : startsLater_) {
        startsDue_.push_back(s);
        std::push_heap(startsDue_.begin(), startsDue_.end(), LaterStart{});
    }
    startsLater_.clear();
}

void Scene::StopFrames(Behaviour& b) {
    // Its entry is cleared like a destroyed one's, so the walk skips it even while it runs;
    // Remove finds it by its order.
    frameHooks_.Remove(b.order_, frameHooks_.entries.size());
}

template <bool kTransforms, class Call>
void Scene::Walk(std::vector<Entry>& list, Call call) {
    // A hook may add behaviours, which join the list's end for the next walk (and may move
    // the list): the walk takes the entries there at its start, each by its index.
    // Behaviours lie all over memory: the one a few entries on is asked for while this one
    // runs, so that the walk does not wait on memory at every entry; physics steps move
    // their objects, whose transforms are wanted too. The last few entries, with nothing
    // left to ask for, are walked apart, so that the loop tests no bound of its own.
    constexpr size_t kAhead = 4;
    const size_t n = list.size();
    const size_t prefetched = n > kAhead ? n - kAhead : 0;
    size_t i = 0;
    for (; i < prefetched; ++i) {
        const Entry& next = list[i + kAhead];
        __builtin_prefetch(next.behaviour);
        if constexpr (kTransforms) {
            if (next.object) {
                const char* t = reinterpret_cast<const char*>(&next.object->transform);
                __builtin_prefetch(t);
                __builtin_prefetch(t + 64);
            }
        }
        Behaviour* b = list[i].behaviour;
        if (b && b->runs_) call(*b);
    }
    for (; i < n; ++i) {
        Behaviour* b = list[i].behaviour;
        if (b && b->runs_) call(*b);
    }
}

void Scene::RunHook(Hook hook) {
    switch (hook) {
        case kHookFrame:
            Walk<false>(frameHooks_.entries, [](Behaviour& b) { b.Frame(); });
            break;
        case kHookAfterFrame:
            Walk<false>(afterFrameHooks_.entries, [](Behaviour& b) { b.AfterFrame(); });
            break;
        case kHookPhysicsStep:
            Walk<true>(physicsStepHooks_.entries, [](Behaviour& b) { b.PhysicsStep(); });
            break;
        default:
            break;
    }
}

void Scene::DestroyNow(Object* o) {
    if (o->destroyed_) return;
    o->destroyed_ = true;
    ++o->activeEpoch_;
    o->activeInScene_ = false;
    // Children first, so nothing below ever points at a freed parent.
    while (!o->transform.ChildObjects().empty()) DestroyNow(o->transform.ChildObjects().back());
    o->transform.DetachForDestroy();
    if (!o->template_) {
        size_t at = 0, frameAt = 0, afterFrameAt = 0, physicsStepAt = 0;
        for (auto& b : o->behaviours_) {
            b->runs_ = false;
            at = all_.Remove(b->order_, at);
            uint8_t hooks = b->Hooks();
            if (hooks & kHookFrame) frameAt = frameHooks_.Remove(b->order_, frameAt);
            if (hooks & kHookAfterFrame)
                afterFrameAt = afterFrameHooks_.Remove(b->order_, afterFrameAt);
            if (hooks & kHookPhysicsStep)
                physicsStepAt = physicsStepHooks_.Remove(b->order_, physicsStepAt);
        }
    }
    uint32_t index = o->Id().index;
    ++generations_[index];  // every handle to it tests false from here on
    if (generations_[index] == 0) ++generations_[index];
    // The object itself is freed by Compact, once the lists no longer point at it.
    graveyard_.push_back(std::move(slots_[index]));
    freeSlots_.push_back(index);
}

void Scene::EndFrame(double gameTime) {
    gameTime_ = gameTime;
    if (!pendingDestroy_.empty()) {
        // Destroys asked for while destroying (from destructors) wait for the next frame.
        std::vector<PendingDestroy>& due = dueScratch_;
        due.clear();
        size_t kept = 0;
        for (auto& p : pendingDestroy_) {
            if (p.due <= gameTime) {
                due.push_back(p);
            } else {
                pendingDestroy_[kept++] = p;
            }
        }
        pendingDestroy_.resize(kept);
        for (auto& p : due)
            if (Object* o = Resolve(p.id)) DestroyNow(o);
        due.clear();
    }
    Compact();
}

void Scene::Compact() {
    if (graveyard_.empty() || compacting_) return;
    compacting_ = true;
    // The dead are found in objects_ by their place in creation order and cleared, and the
    // live ones after the first of them close up in one move.
    size_t first = objects_.size();
    for (const auto& o : graveyard_) {
        if (o->template_) continue;
        size_t at = LowerBound(objectOrders_, o->order_, [](uint64_t order) { return order; });
        assert(at < objectOrders_.size() && objectOrders_[at] == o->order_);
        objects_[at] = nullptr;
        first = std::min(first, at);
    }
    // Every entry is copied and only a live one kept: no branch to guess wrong.
    size_t to = first;
    for (size_t from = first; from < objects_.size(); ++from) {
        Object* o = objects_[from];
        objects_[to] = o;
        objectOrders_[to] = objectOrders_[from];
        to += o ? 1 : 0;
    }
    objects_.resize(to);
    objectOrders_.resize(to);
    for (EntryList* list : {&all_, &frameHooks_, &afterFrameHooks_, &physicsStepHooks_})
        list->Sweep();
    // Destructors may ask the scene for more (engine components unregister themselves), so
    // the dead are freed from a list of their own; the two lists trade places and keep
    // their capacity.
    dying_.swap(graveyard_);
    dying_.clear();
    compacting_ = false;
}

void Scene::Clear() {
    // Destructors resolve handles, so this scene is the current one while it empties.
    Scene* previous = g_current;
    SetCurrent(this);
    pendingDestroy_.clear();
    startsDue_.clear();
    startsNew_.clear();
    newStart_ = 0;
    buildCreated_.clear();
    for (size_t i = 1; i < slots_.size(); ++i) {
        Object* o = slots_[i].get();
        if (o && !o->transform.ParentObject()) DestroyNow(o);
    }
    Compact();
    SetCurrent(previous);
}

}  // namespace ca
