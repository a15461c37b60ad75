#pragma once
// The scene: slot storage for every object, their behaviours in creation order, cloning,
// deferred destruction and lookups. One scene runs at a time; handles resolve against it.
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace ca {

class Engine;

class Scene {
public:
    // `world` is the engine whose facilities (clock, input, physics, navigation, random,
    // settings, screen) serve this scene's behaviours; they reach it as GetEngine().
    explicit Scene(Engine* world = nullptr);
    Engine& GetEngine() const {
        assert(world_ && "a scene made outside an engine has no world");
        return *world_;
    }
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that handles resolve against.
    static Scene* Current();
    void MakeCurrent();

    // A new empty object, active, at the origin (or at the parent's origin).
    Ref<Object> Create(std::string name, Ref<Object> parent = {});
    // A template: kept out of the running scene, only cloned. Used by the data loader.
    Ref<Object> CreateTemplate(std::string name, Ref<Object> parent = {});

    // Deep copy of `source` and everything below it, with every handle that pointed inside
    // the copied tree remapped to the copy; handles to outside stay as they are.
    // The most objects a scene holds: room for the arena benchmark's 10,000 armed stickmen
    // (several objects each, with their bullets), well short of what a pool of pools would
    // make. Only data whose clones make clones gets there: past it a clone is a bare object of the
    // source's name and tag, with no behaviours or children, so that the hook that asked goes on,
    // and Overflowed() is set.
    static constexpr size_t kMaxObjects = 250000;
    bool Overflowed() const { return overflowed_; }
    Ref<Object> Clone(Ref<Object> source, Vec3 position, Quat rotation, Ref<Object> parent = {});
    // The same, as a child of `parent`, keeping the source's local position and rotation.
    Ref<Object> CloneAsChild(Ref<Object> source, Ref<Object> parent);

    // Destroys the object and all below it at the end of the frame in which `delay` game
    // seconds have passed (0: this frame). Until then the object is fully alive.
    void Destroy(Ref<Object> object, double delay = 0);

    // Lookups over active, non-template objects in creation order.
    Ref<Object> Find(std::string_view name) const;
    Ref<Object> FindWithTag(std::string_view tag) const;
    Ref<Object> FindWithTag(const Tag& tag) const;
    // The first behaviour of class T (or derived from it) on an active object. Game code
    // asks this of every new stickman, so the answer is kept until it may have changed.
    template <class T>
    Ref<T> FindFirst() const {
        return Ref<T>::FromBase(FindFirstOf(kClassKey<T>));
    }
    // Every live behaviour of class T (active or not), in creation order.
    template <class T>
    void ForEach(const std::function<void(T&)>& f) const {
        for (size_t i = 0; i < all_.entries.size(); ++i)
            if (Behaviour* b = all_.entries[i].behaviour)
                if (T* t = b->template As<T>()) f(*t);
    }

    // Every live non-template object in creation order (engine use: dumps, rendering).
    const std::vector<Object*>& Objects() const { return objects_; }
    size_t ObjectCount() const { return objects_.size(); }
    Object* Resolve(ObjectId id) const {
        // Slot 0 is empty: the handle to none finds nothing there.
        if (id.index >= slots_.size() || generations_[id.index] != id.generation) return nullptr;
        return slots_[id.index].get();
    }

    // The object became active: first updates waiting for it are now due.
    void NoteActivation(Object& o) {
        if (!o.behaviours_.empty() && !firstFound_.empty()) NoteFirstFoundActivation(o);
        if (o.startsWaiting_) WakeStarts(o);
    }

    // Frame phases, called by the engine.
    void RunFirstUpdates();
    void RunHook(Hook hook);
    // `b`'s frame hook is not called again: a behaviour left with nothing to do in its
    // frames stops being visited by the walk.
    void StopFrames(Behaviour& b);
    void EndFrame(double gameTime);  // destroys that are due
    void Clear();                    // destroys everything at once, templates included

    // Building: while a build is open, added behaviours wait for their created hook until
    // the build closes, so that cloning and loading can finish wiring first.
    void BeginBuild();
    void EndBuild();

    // The game time that delayed destroys are measured against; set by the engine.
    void SetGameTime(double t) { gameTime_ = t; }

private:
    friend class Object;
    // A behaviour in one of the creation-order lists. A destroyed object's entries are
    // cleared in place (behaviour null) and swept out once they are a good part of the list,
    // so a destroy costs a search per list rather than a pass over it.
    struct Entry {
        Behaviour* behaviour;
        Object* object;
        uint64_t order;  // the behaviour's place in creation order: the lists are sorted by it
    };
    struct EntryList {
        std::vector<Entry> entries;
        size_t cleared = 0;
        void Add(Behaviour& b, Object& o) { entries.push_back(Entry{&b, &o, b.order_}); }
        // Clears the entry of `order`, looked for first at `hint`: an object's behaviours
        // are mostly next to one another. Returns the place after it, the next one's hint.
        size_t Remove(uint64_t order, size_t hint);
        void Sweep();
    };
    // A first update that may be due: its behaviour was just added or its object activated.
    struct Start {
        uint64_t order;
        RefBase behaviour;
    };
    struct LaterStart {
        bool operator()(const Start& a, const Start& b) const { return a.order > b.order; }
    };
    // FindFirst's last answer for one class. For a match, it holds while its object is
    // alive and active and no object with a behaviour before it in creation order has
    // become active since (it may hold an earlier match); a new behaviour never comes before
    // a match, which is the first in creation order. For none, it holds while no object
    // with behaviours has become active and no behaviour has been added since.
    struct FirstFound {
        RefBase found;
        uint64_t foundOrder = 0;  // the match's place in creation order
        // The earliest behaviour of the objects that have become active since, if any.
        uint64_t earliestActivated = kNoneActivated;
        uint64_t additions = 0;
        bool valid = false;
    };
    static constexpr uint64_t kNoneActivated = ~uint64_t(0);
    struct PendingDestroy {
        ObjectId id;
        double due;
    };

    Object* NewObject(std::string name, Object* parent, bool isTemplate);
    void Register(Object& o, Behaviour& b);
    RefBase FindFirstOf(ClassKey& key) const;
    void NoteFirstFoundActivation(const Object& o);
    RefBase ScanFirst(const ClassKey& key) const;
    // Calls a hook of every running behaviour in `list`, in its order.
    template <bool kTransforms, class Call>
    static void Walk(std::vector<Entry>& list, Call call);
    void QueueStart(Behaviour& b);
    void WakeStarts(Object& o);
    Object* CloneTree(const Object& src, std::vector<std::pair<ObjectId, ObjectId>>& map,
                      std::vector<Behaviour*>& added);
    Ref<Object> CloneWithPose(Ref<Object> source, Ref<Object> parent, bool setWorldPose,
                              Vec3 position, Quat rotation);
    void DestroyNow(Object* o);
    void Compact();
    // Makes `scene` (or none) the one handles resolve against.
    static void SetCurrent(Scene* scene);
    // Tells handles where this scene's slots now are, if it is the running one.
    void PublishSlots() const;

    std::vector<std::unique_ptr<Object>> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Object*> objects_;        // creation order, no templates
    std::vector<uint64_t> objectOrders_;  // their places in creation order, to find them by
    uint64_t objectsMade_ = 0;            // non-template objects created, ever
    EntryList all_;                       // behaviours in creation order, no templates
    // Those with a frame, after-frame or physics step hook, so each walk touches only what
    // it calls.
    EntryList frameHooks_, afterFrameHooks_, physicsStepHooks_;
    // First updates that may be due, a heap with the earliest in creation order on top.
    // A behaviour whose object is inactive when its turn comes leaves it, and its object
    // puts it back when it activates: held weapons' pickups wait here for nothing.
    std::vector<Start> startsDue_;
    // More of them, in creation order, which needs no heap: those queued after every one
    // before them, as a behaviour just registered is. A pass takes them from newStart_ on.
    std::vector<Start> startsNew_;
    size_t newStart_ = 0;
    std::vector<Start> startsLater_;  // scratch: woken during a pass behind its walk
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<RefBase> buildCreated_;  // behaviours of the open build, created hook due
    std::vector<RefBase> createdStack_;  // created hooks being run, innermost build on top
    std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed this frame, freed by Compact
    mutable std::vector<FirstFound> firstFound_;      // by class key index
    uint64_t additions_ = 0;                          // behaviours registered, ever
    // Scratch lists kept for their capacity, so that cloning and destroying allocate nothing.
    std::vector<std::unique_ptr<Object>> dying_;
    std::vector<PendingDestroy> dueScratch_;
    std::vector<std::pair<ObjectId, ObjectId>> cloneMap_;
    std::vector<Behaviour*> cloneAdded_;
    bool compacting_ = false;
    int building_ = 0;
    bool overflowed_ = false;
    double gameTime_ = 0;
    Engine* world_ = nullptr;
};

// Defined here, where the scene is: a behaviour's world is its scene's.
inline Engine& Behaviour::GetEngine() const {
    return GetObject().GetScene().GetEngine();
}

}  // namespace ca
