#pragma once
// A scene object's tag: its name, as scene data and state dumps show it, and a number that
// code compares. Every name has one number for the whole run (names are numbered in the
// order they are first met; "Untagged" is 0), so a tag test is an integer compare and the
// numbers are never stored or shown. Code that reacts to a tag holds it as a constant
// (`inline const Tag kWall{"Wall"};`) and compares with ==; a name is turned into a Tag only
// where an object gets its tag.
#include <cstdint>
#include <string>
#include <string_view>

namespace ca {

using TagId = uint16_t;

// The number of `name`, given it now if it has none yet.
TagId InternTag(std::string_view name);

class Tag {
public:
    Tag() : name_("Untagged") {}
    explicit Tag(std::string_view name) : name_(name), id_(InternTag(name)) {}
    // Objects get their tags by name: `o.tag = "Wall"`.
    Tag& operator=(std::string_view name) { return *this = Tag(name); }
    Tag& operator=(const char* name) { return *this = Tag(std::string_view(name)); }
    Tag(const Tag&) = default;
    Tag& operator=(const Tag&) = default;

    TagId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    bool operator==(const Tag& o) const { return id_ == o.id_; }

private:
    std::string name_;
    TagId id_ = 0;
};

}  // namespace ca
