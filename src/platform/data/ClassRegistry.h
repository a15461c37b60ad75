#pragma once
// Behaviour classes by name, so scene data can say which to attach. The platform
// registers its own components; the app registers the game's classes.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/scene/Behaviour.h"

namespace ca {

class ClassRegistry {
public:
    using Factory = std::unique_ptr<Behaviour> (*)();

    template <class T>
    void Add() {
        factories_[T::kClass] = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
    }
    // Null when the name is not a registered class.
    std::unique_ptr<Behaviour> Make(std::string_view name) const;
    bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

    // The tags scene data may give objects: the engine's own and those the game adds; the
    // loader refuses any other, so a misspelt tag is a load error, not a silent mismatch.
    void AddTag(std::string_view tag) { tags_.emplace(tag); }
    bool HasTag(std::string_view tag) const { return tags_.find(tag) != tags_.end(); }

private:
    std::map<std::string, Factory, std::less<>> factories_;
    std::set<std::string, std::less<>> tags_{"Untagged", "MainCamera"};
};

}  // namespace ca
