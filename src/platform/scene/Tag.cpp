#include "platform/scene/Tag.h"

#include <cassert>
#include <vector>

namespace ca {

TagId InternTag(std::string_view name) {
    // A handful of names, looked up where an object gets its tag, never in a hot loop.
    static std::vector<std::string> names{"Untagged"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<TagId>(i);
    assert(names.size() < 0xffff && "too many distinct tags");
    names.emplace_back(name);
    return static_cast<TagId>(names.size() - 1);
}

}  // namespace ca
