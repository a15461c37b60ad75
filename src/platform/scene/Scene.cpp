#include "platform/scene/Scene.h"

#include <algorithm>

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
}  // namespace

Object* ResolveObject(ObjectId id) { return g_current ? g_current->Resolve(id) : nullptr; }
Behaviour* ResolveBehaviour(ObjectId id, uint16_t slot) {
    Object* o = ResolveObject(id);
    return o ? o->BehaviourAt(slot) : nullptr;
}

Scene::Scene() {
    // Slot 0 is never used, so a zeroed id can never resolve.
    slots_.emplace_back();
    generations_.push_back(0);
    if (!g_current) g_current = this;
}
Scene::~Scene() {
    Scene* previous = g_current;
    Clear();
    g_current = previous == this ? nullptr : previous;
}

Scene* Scene::Current() { return g_current; }
void Scene::MakeCurrent() { g_current = this; }

Object* Scene::Resolve(ObjectId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    if (generations_[id.index] != id.generation) return nullptr;
    return slots_[id.index].get();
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
    }
    uint32_t gen = ++generations_[index];
    if (gen == 0) gen = ++generations_[index];
    slots_[index] = std::make_unique<Object>(this, ObjectId{index, gen});
    Object* o = slots_[index].get();
    o->name = std::move(name);
    o->template_ = isTemplate || (parent && parent->template_);
    if (parent) o->transform.SetParent(parent->Self(), false);
    o->RefreshActive(parent ? parent->Active() : true);
    if (!o->template_) objects_.push_back(o);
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
    entries_.push_back(Entry{&b, &o, b.Hooks()});
    ++additions_;
    pendingStart_.push_back(b.Handle());
    startsMayBeDue_ = true;
    if (building_ > 0) {
        buildCreated_.push_back(b.Handle());
    } else {
        b.Created();
    }
}

void Scene::BeginBuild() { ++building_; }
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
    object->destroyScheduled_ = true;
    pendingDestroy_.push_back({object.id, gameTime_ + std::max(0.0, delay)});
}

Ref<Object> Scene::Find(std::string_view name) const {
    for (Object* o : objects_)
        if (!o->destroyed_ && o->Active() && o->name == name) return o->Self();
    return {};
}
Ref<Object> Scene::FindWithTag(std::string_view tag) const {
    for (Object* o : objects_)
        if (!o->destroyed_ && o->Active() && o->tag == tag) return o->Self();
    return {};
}

RefBase Scene::FindFirstOf(ClassKey& key) const {
    if (key.index == 0) key.index = ++g_lookedUpClasses;
    if (key.index >= firstFound_.size()) firstFound_.resize(key.index + 1);
    FirstFound& c = firstFound_[key.index];
    if (c.valid && c.activations == activations_) {
        if (c.found.IsNone()) {
            if (c.additions == additions_) return c.found;
        } else if (const Object* o = Resolve(c.found.id); o && o->Active()) {
            return c.found;
        }
    }
    c = FirstFound{ScanFirst(key), activations_, additions_, true};
    return c.found;
}

RefBase Scene::ScanFirst(const ClassKey& key) const {
    for (const Entry& e : entries_)
        if (e.object->Active() && e.behaviour->IsA(&key)) return e.behaviour->Handle();
    return {};
}

void Scene::RunFirstUpdates() {
    // Only a new behaviour or an activation can make a waiting first update due.
    if (pendingStart_.empty() || !startsMayBeDue_) return;
    startsMayBeDue_ = false;
    // Entries whose object is inactive keep waiting; the list is walked by index because
    // a first update may add more behaviours, which then wait for the next pass.
    size_t n = pendingStart_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        RefBase h = pendingStart_[i];
        Behaviour* b = ResolveBehaviour(h.id, h.slot);
        if (!b || b->started_) continue;
        if (!ResolveObject(h.id)->Active()) {
            pendingStart_[kept++] = h;
            continue;
        }
        b->started_ = true;
        if (b->Hooks() & kHookFirstUpdate) b->FirstUpdate();
    }
    pendingStart_.erase(pendingStart_.begin() + kept, pendingStart_.begin() + n);
}

void Scene::RunHook(Hook hook) {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!(e.hooks & hook) || !e.object->Active() || !e.behaviour->started_) continue;
        Behaviour* b = e.behaviour;
        switch (hook) {
            case kHookFrame: b->Frame(); break;
            case kHookAfterFrame: b->AfterFrame(); break;
            case kHookPhysicsStep: b->PhysicsStep(); break;
            default: break;
        }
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
    std::erase_if(entries_, [](const Entry& e) { return e.object->destroyed_; });
    std::erase_if(objects_, [](const Object* o) { return o->destroyed_; });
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
    g_current = this;
    pendingDestroy_.clear();
    pendingStart_.clear();
    buildCreated_.clear();
    for (size_t i = 1; i < slots_.size(); ++i) {
        Object* o = slots_[i].get();
        if (o && !o->transform.ParentObject()) DestroyNow(o);
    }
    Compact();
    g_current = previous;
}

}  // namespace ca
