#pragma once
// One field list per behaviour class serves loading from data, cloning and state dumps:
// a class lists its fields once, in `Fields(FieldVisitor&)`, and each of those jobs is a
// visitor that walks the list.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace ca {

// What a handle field may point at: an object, or the first behaviour of a class on it.
struct RefKind {
    const char* name;                   // "object" or the behaviour class name
    bool (*accepts)(const Behaviour&);  // null for plain object handles

    template <class T>
    static const RefKind& Of();
};

// Every number a scene or template gives is finite and within this magnitude: positions,
// scales and speeds of the game are far below it, and sums and products of such numbers
// stay finite in float.
constexpr float kDataBound = 1e6f;

// The values a number field may take, where the class can use fewer than every int or
// every number within kDataBound (counts, sizes, indices, health). Only the data loader
// checks them; cloning and dumps pass the value through.
struct IntRange {
    int min;
    int max;
};
struct FloatRange {
    float min;
    float max;
};

// Lets a visitor walk a list whatever its element type.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(class FieldVisitor& v, size_t i) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Vec4& v) = 0;
    virtual void Field(const char* name, RefBase& v, const RefKind& kind) = 0;
    virtual void List(const char* name, ListAccess& list) = 0;
    // A field with the values it may take.
    virtual void Field(const char* name, int& v, IntRange) { Field(name, v); }
    virtual void Field(const char* name, float& v, FloatRange) { Field(name, v); }

    // True for the writer of the game's state (dumps and the hashes that replays compare).
    // A field that only changes how the game looks is visited with LookField: loaded and
    // copied like any other, but left out of that state, so a new look replays recorded
    // matches unchanged.
    virtual bool WritesGameState() const { return false; }
    void LookField(const char* name, float& v) {
        if (!WritesGameState()) Field(name, v);
    }

    template <class T>
    void Field(const char* name, Ref<T>& r) {
        Field(name, static_cast<RefBase&>(r), RefKind::Of<T>());
    }
    template <class T>
    void Field(const char* name, std::vector<T>& v);
};

template <class T>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(std::vector<T>& v) : v_(v) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    void VisitElement(FieldVisitor& v, size_t i) override { v.Field(nullptr, v_[i]); }

private:
    std::vector<T>& v_;
};

template <class T>
void FieldVisitor::Field(const char* name, std::vector<T>& v) {
    VectorAccess<T> access(v);
    List(name, access);
}

template <class T>
const RefKind& RefKind::Of() {
    if constexpr (std::is_same_v<T, Object>) {
        static const RefKind k{"object", nullptr};
        return k;
    } else if constexpr (std::is_same_v<T, Behaviour>) {
        static const RefKind k{"Behaviour", [](const Behaviour&) { return true; }};
        return k;
    } else {
        static const RefKind k{
            T::kClass, [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; }};
        return k;
    }
}

}  // namespace ca
