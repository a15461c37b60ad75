#pragma once
// A behaviour is a class attached to a scene object with optional hooks that the engine
// calls in a fixed frame order. Derive game and engine classes from BehaviourOf<T>.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/memory/BlockPool.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace ca {

class Engine;
class Object;
class Transform;
class Collider;

// What a trigger or collision handler is told about the other side.
struct Contact {
    Ref<Collider> other;      // the other collider
    Ref<Object> otherObject;  // its object
};

// Names a behaviour class without RTTI: each class has one key, and its address is what
// the lookups compare. `index` numbers the classes that a scene has looked up, for the
// scene's lookup cache (0 until then).
struct ClassKey {
    uint32_t index = 0;
};
template <class K>
inline ClassKey kClassKey{};

enum Hook : uint8_t {
    kHookFirstUpdate = 1,
    kHookFrame = 2,
    kHookAfterFrame = 4,
    kHookPhysicsStep = 8,
    kHookTriggerEntered = 16,
    kHookCollisionEntered = 32,
    kHookCreated = 128,
};

class Behaviour {
public:
    static constexpr const char* kClass = "Behaviour";
    Behaviour() = default;
    // Copies carry only the fields; the copy is bound to its own object when added.
    Behaviour(const Behaviour&) {}
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    // Behaviours live in the block pool: a destroyed stickman's behaviours are the memory of
    // the next clone's. The virtual destructor hands delete the size of the real class.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { BlockPool::Release(p, size); }

    // Hooks. Created: right after the object is created or cloned. FirstUpdate: before the
    // first frame or physics step. The rest: see Engine::Frame.
    virtual void Created() {}
    virtual void FirstUpdate() {}
    virtual void Frame() {}
    virtual void AfterFrame() {}
    virtual void PhysicsStep() {}
    virtual void TriggerEntered(const Contact&) {}
    virtual void CollisionEntered(const Contact&) {}

    virtual void Fields(FieldVisitor&) {}
    // A named action that a UI control in scene data may invoke ("RetryLevel").
    // Returns false when the class has no action of that name.
    virtual bool Action(std::string_view) { return false; }
    virtual const char* ClassName() const = 0;
    virtual std::unique_ptr<Behaviour> Copy() const = 0;
    virtual uint8_t Hooks() const = 0;

    // Whether this behaviour is of the class with `key`, or derived from it. The lookups
    // (Object::Get, Scene::FindFirst...) test this instead of dynamic_cast, whose type name
    // compares cost a string compare for every behaviour that does not match.
    virtual bool IsA(const ClassKey* key) const { return key == &kClassKey<Behaviour>; }
    // This behaviour as a K, or null when it is none.
    template <class K>
    K* As() {
        return const_cast<K*>(std::as_const(*this).template As<K>());
    }
    template <class K>
    const K* As() const {
        static_assert(std::is_base_of_v<Behaviour, K>, "only behaviours are looked up");
        if constexpr (std::is_same_v<K, Behaviour>) {
            return this;
        } else {
            bool is = IsA(&kClassKey<K>);
            assert(is == (dynamic_cast<const K*>(this) != nullptr) &&
                   "a plain base class of a behaviour must derive from Behaviour itself");
            return is ? static_cast<const K*>(this) : nullptr;
        }
    }

    // The object this behaviour is on, and handles to it. Defined in Object.h. Asked at
    // nearly every hook, so the object is kept as well as its id: the object owns the
    // behaviour and outlives it, and objects do not move.
    inline Object& GetObject() const;
    inline Transform& GetTransform() const;
    // The engine whose facilities serve this behaviour's scene (clock, input, physics,
    // navigation, random, settings, screen), as its scene was handed it.
    inline Engine& GetEngine() const;
    Ref<Object> ObjectRef() const { return Ref<Object>(object_, RefBase::kNoSlot); }
    RefBase Handle() const { return RefBase{object_, slot_}; }
    template <class T>
    Ref<T> Self() const {
        return Ref<T>(object_, slot_);
    }

    // Stops every timed routine of this behaviour, without resuming them.
    void StopAllRoutines();
    uint32_t RoutineEpoch() const { return routineEpoch_; }

private:
    friend class Object;
    friend class Scene;
    ObjectId object_;
    Object* owner_ = nullptr;  // the object of object_, set when the behaviour is added
    uint64_t order_ = 0;       // place in the scene's creation order, given when registered
    uint32_t routineEpoch_ = 0;
    uint16_t slot_ = RefBase::kNoSlot;
    bool started_ : 1 = false;      // first update done, or its class has no hook a start is for
    bool startQueued_ : 1 = false;  // waiting in the scene's list of first updates that may be due
    // Started and on an active object: its hooks are called. Kept here so that the scene's
    // walks read nothing of the object.
    bool runs_ : 1 = false;
};

// Gives a behaviour class its name, copy, hook mask and class test. The class declares
// `static constexpr const char* kClass = "Name";`. `Base` is Behaviour, another BehaviourOf
// class, or a plain game base class derived from Behaviour itself (the crowd leaders share
// one): the class test knows T, Base and whatever Base's own class test knows, so a plain
// class between Base and Behaviour would not be found by lookups.
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
    static_assert(std::is_base_of_v<Behaviour, Base>, "a behaviour's base is a behaviour");

public:
    const char* ClassName() const override { return T::kClass; }
    std::unique_ptr<Behaviour> Copy() const override {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "the block pool aligns for standard types");
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    uint8_t Hooks() const override {
        // A hook is called only for classes that override it.
        using B = void (Behaviour::*)();
        using C = void (Behaviour::*)(const Contact&);
        constexpr uint8_t hooks =
            (std::is_same_v<decltype(&T::FirstUpdate), B> ? 0 : kHookFirstUpdate) |
            (std::is_same_v<decltype(&T::Frame), B> ? 0 : kHookFrame) |
            (std::is_same_v<decltype(&T::AfterFrame), B> ? 0 : kHookAfterFrame) |
            (std::is_same_v<decltype(&T::PhysicsStep), B> ? 0 : kHookPhysicsStep) |
            (std::is_same_v<decltype(&T::TriggerEntered), C> ? 0 : kHookTriggerEntered) |
            (std::is_same_v<decltype(&T::CollisionEntered), C> ? 0 : kHookCollisionEntered) |
            (std::is_same_v<decltype(&T::Created), B> ? 0 : kHookCreated);
        return hooks;
    }
    bool IsA(const ClassKey* key) const override {
        return key == &kClassKey<T> || key == &kClassKey<Base> || Base::IsA(key);
    }
};

}  // namespace ca

// A handle to a behaviour resolves through its object, inline, wherever one is dereferenced:
// the object's definition comes with every behaviour's.
#include "platform/scene/Object.h"  // IWYU pragma: export
