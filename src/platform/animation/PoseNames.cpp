/*
 * Presents a fixed array of names to a field visitor as a resizable list, through a short-lived
 * adapter that writes straight into the owner's array and count.
 */
#include "platform/animation/PoseNames.h"

#include <algorithm>

namespace ca {

namespace {

// Walks the names as a list; elements past the capacity go to a scratch string.
class PoseNamesAccess final : public ListAccess {
public:
    PoseNamesAccess(std::array<std::string, PoseNames::kCapacity>& names, size_t& count)
        : names_(names), count_(count) {}
    size_t Size() const override { return count_; }
    void Resize(size_t n) override {
        // Runs only when shrinking, so growing again later shows blanks, not old names.
        for (size_t i = n; i < count_; ++i) names_[i].clear();
        count_ = std::min(n, PoseNames::kCapacity);
    }
    void VisitElement(FieldVisitor& v, size_t i) override {
        if (i < count_) {
            v.Field(nullptr, names_[i]);
        } else {
            // After Resize(5) the count is 3, so elements 3 and 4 land here.
            std::string dropped;
            v.Field(nullptr, dropped);
        }
    }

private:
    std::array<std::string, PoseNames::kCapacity>& names_;
    size_t& count_;
};

}  // namespace

void PoseNames::Visit(FieldVisitor& v, const char* name) {
    PoseNamesAccess access(names_, count_);
    v.List(name, access);
}

}  // namespace ca
