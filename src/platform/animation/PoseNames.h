#pragma once
// The names of an animator's arm poses: at most three, held in place rather than on the
// heap, so that cloning a stickman (every recruit and every reward spawn is one) copies
// them without an allocation. Short names, as the game's are, stay within the strings'
// own storage. Data may list more; the extra names are read and dropped.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace ca {

class PoseNames {
public:
    static constexpr size_t kCapacity = 3;

    PoseNames() = default;
    PoseNames(std::initializer_list<std::string_view> names) { Assign(names); }
    PoseNames(const std::vector<std::string>& names) { Assign(names); }

    size_t size() const { return count_; }
    const std::string& operator[](size_t i) const { return names_[i]; }

    // The list as scene data and state dumps show it, under `name`.
    void Visit(FieldVisitor& v, const char* name);

private:
    template <class List>
    void Assign(const List& names) {
        count_ = 0;
        for (const auto& n : names)
            if (count_ < kCapacity) names_[count_++] = std::string(n);
    }

    std::array<std::string, kCapacity> names_;
    size_t count_ = 0;
};

}  // namespace ca
