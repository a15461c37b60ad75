#pragma once
// A scene object: name, tag, active flag, transform and the behaviours attached to it.
// The scene owns every object; game code holds Ref<Object> handles, never pointers.
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/BlockPool.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Tag.h"
#include "platform/scene/Transform.h"

namespace ca {

class Scene;

class Object {
public:
    Object(Scene* scene, ObjectId id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects, and the list of their behaviours, live in the block pool: cloning and
    // destroying in steady play reuse the memory of the objects destroyed before.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { BlockPool::Release(p, size); }
    using BehaviourList =
        std::vector<std::unique_ptr<Behaviour>, PoolAllocator<std::unique_ptr<Behaviour>>>;

    std::string name;
    Tag tag;
    Transform transform{this};

    ObjectId Id() const { return id_; }
    Ref<Object> Self() const { return Ref<Object>(id_, RefBase::kNoSlot); }
    Scene& GetScene() const { return *scene_; }

    // Active in itself, and active in the scene (itself and every parent).
    bool ActiveSelf() const { return activeSelf_; }
    bool Active() const { return activeInScene_; }
    void SetActive(bool active);
    bool IsTemplate() const { return template_; }
    bool IsDestroyed() const { return destroyed_; }
    // Destroy() has been called on it: it is still alive until then, but doomed, so code
    // that would take it into its care (a crowd recruiting it) leaves it be.
    bool IsDestroyScheduled() const { return destroyScheduled_; }

    // The first behaviour of class T (or derived from it) on this object.
    template <class T>
    Ref<T> Get() const {
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i]->template As<T>()) return Ref<T>(id_, uint16_t(i));
        return {};
    }
    template <class T>
    T* GetRaw() const {
        for (auto& b : behaviours_)
            if (T* t = b->template As<T>()) return t;
        return nullptr;
    }
    // The first behaviour of class T on this object or any object below it.
    template <class T>
    Ref<T> GetInChildren() const;

    const BehaviourList& Behaviours() const { return behaviours_; }
    Behaviour* BehaviourAt(uint16_t slot) const {
        return slot < behaviours_.size() ? behaviours_[slot].get() : nullptr;
    }

    // Adds a behaviour; the scene calls its created hook unless the object is being built.
    template <class T>
    T& Add() {
        auto b = std::make_unique<T>();
        T& ref = *b;
        AddBehaviour(std::move(b));
        return ref;
    }
    Behaviour& AddBehaviour(std::unique_ptr<Behaviour> b);

    // Engine internals.
    void ParentChanged();
    // The hooks of its behaviours together, and which of its first kContactSlots behaviours
    // have `contact` (kHookTriggerEntered or kHookCollisionEntered): the physics world tells
    // an entry only to those, without asking every behaviour.
    static constexpr uint16_t kContactSlots = 32;
    uint8_t Hooks() const { return hooks_; }
    uint32_t ContactSlots(uint8_t contact) const {
        return contact == kHookTriggerEntered ? triggerSlots_ : collisionSlots_;
    }
    uint32_t ActiveEpoch() const { return activeEpoch_; }
    // Bumped whenever a behaviour of this object stops all its routines: while it stands
    // still, a routine need not look at its behaviour to know it was not stopped.
    uint32_t RoutineStops() const { return routineStops_; }

private:
    friend class Scene;
    friend class Behaviour;  // counts its stop-alls here
    void RefreshActive(bool parentActive);

    Scene* scene_;
    ObjectId id_;
    BehaviourList behaviours_;
    uint32_t triggerSlots_ = 0;
    uint32_t collisionSlots_ = 0;
    uint8_t hooks_ = 0;
    bool activeSelf_ = true;
    bool activeInScene_ = true;
    bool template_ = false;
    bool destroyed_ = false;  // destroy has taken effect; the slot is about to be freed
    bool destroyScheduled_ = false;
    // Some behaviour's first update waits for this object to become active.
    bool startsWaiting_ = false;
    uint32_t activeEpoch_ = 0;  // bumped on every deactivation; routines compare it
    uint32_t routineStops_ = 0;
    uint64_t order_ = 0;     // place in the scene's creation order (not for templates)
    double destroyDue_ = 0;  // game time of the earliest destroy asked for, once scheduled
};

inline Behaviour* ResolveBehaviour(ObjectId id, uint16_t slot) {
    Object* o = ResolveObject(id);
    return o ? o->BehaviourAt(slot) : nullptr;
}

inline Object& Behaviour::GetObject() const {
    assert(owner_ && !owner_->IsDestroyed() && "behaviour used after its object was destroyed");
    return *owner_;
}
inline Transform& Behaviour::GetTransform() const {
    return GetObject().transform;
}

template <class T>
Ref<T> Object::GetInChildren() const {
    if (auto r = Get<T>()) return r;
    for (Object* c : transform.ChildObjects())
        if (auto r = c->GetInChildren<T>()) return r;
    return {};
}

}  // namespace ca
