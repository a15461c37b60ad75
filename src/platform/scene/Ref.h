#pragma once
// Handles to scene objects and their behaviours. A handle is an index and a generation;
// it tests false once its object has been destroyed, so "none" and "destroyed" are the
// same test everywhere in the game: `if (ref)`, `ref->Field`.
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace ca {

class Object;
class Behaviour;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

// The running scene's object slots, which the scene keeps up to date here whenever they
// move or another scene becomes the running one: resolving a handle, the commonest thing
// the game does, is then a few loads in place rather than a call.
struct ObjectTable {
    const std::unique_ptr<Object>* objects = nullptr;
    const uint32_t* generations = nullptr;
    uint32_t size = 0;
};
inline ObjectTable g_objectTable;

// Resolves ids against the running scene.
inline Object* ResolveObject(ObjectId id) {
    // Slot 0 holds no object: the handle to none, (0, 0), matches its generation and finds
    // nothing there, so it needs no test of its own.
    const ObjectTable& t = g_objectTable;
    if (id.index >= t.size || t.generations[id.index] != id.generation) return nullptr;
    return t.objects[id.index].get();
}
inline Behaviour* ResolveBehaviour(ObjectId id, uint16_t slot);  // defined in Object.h

// The untyped part of every handle, which is what the data loader and cloning see.
struct RefBase {
    ObjectId id;
    uint16_t slot = kNoSlot;  // behaviour slot on the object, kNoSlot for the object itself
    static constexpr uint16_t kNoSlot = 0xffff;

    bool IsNone() const { return id.generation == 0; }
    void Reset() { *this = RefBase{}; }
    // The very same handle, compared without resolving: a handle to a live object equals
    // exactly the handles that are the same as it.
    bool SameAs(const RefBase& o) const { return id == o.id && slot == o.slot; }
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(ObjectId i, uint16_t s) { id = i, slot = s; }
    static Ref FromBase(const RefBase& b) { return Ref(b.id, b.slot); }

    T* Get() const {
        if constexpr (std::is_same_v<T, Object>) {
            return ResolveObject(id);
        } else {
            return static_cast<T*>(ResolveBehaviour(id, slot));
        }
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferenced a handle to a destroyed or missing object");
        return p;
    }
    T& operator*() const { return *operator->(); }

    // A destroyed target compares equal to none, and two handles to one live target are equal.
    bool operator==(const Ref& o) const {
        bool a = Get() != nullptr, b = o.Get() != nullptr;
        if (!a || !b) return a == b;
        return id == o.id && slot == o.slot;
    }
    // Upcast to a base behaviour class, and to the object a behaviour is on.
    template <class U>
        requires std::is_base_of_v<U, T>
    operator Ref<U>() const {
        return Ref<U>(id, slot);
    }
    Ref<Object> ObjectRef() const { return Ref<Object>(id, kNoSlot); }
};

}  // namespace ca
