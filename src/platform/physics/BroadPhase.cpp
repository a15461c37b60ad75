#include "platform/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {
// Cell edge over the mean box size: smaller cells put a box in more cells, larger ones put
// more boxes that do not touch into the same cell. Measured best near 2 for even crowds.
constexpr float kCellOverMeanSize = 2.0f;
// A bound on the entries per box; past it the cells grow, so the cost stays linear.
constexpr uint64_t kMaxEntriesPerBox = 8;
}  // namespace

int32_t BroadPhase::Column(float x) const {
    float f = (x - originX_) * inverse_;
    if (!(f > 0)) return 0;  // NaN lands here too
    return f < static_cast<float>(cellsX_) ? static_cast<int32_t>(f) : cellsX_ - 1;
}

int32_t BroadPhase::Row(float z) const {
    float f = (z - originZ_) * inverse_;
    if (!(f > 0)) return 0;
    return f < static_cast<float>(cellsZ_) ? static_cast<int32_t>(f) : cellsZ_ - 1;
}

void BroadPhase::Build(const Aabb* boxes, int count) {
    buckets_ = 0;
    if (count <= 0) {
        entries_.clear();
        return;
    }
    size_t n = static_cast<size_t>(count);

    float loX = boxes[0].lo.x, loZ = boxes[0].lo.z, hiX = boxes[0].hi.x, hiZ = boxes[0].hi.z;
    double sizes = 0;
    for (size_t i = 0; i < n; ++i) {
        const Aabb& b = boxes[i];
        loX = std::min(loX, b.lo.x), loZ = std::min(loZ, b.lo.z);
        hiX = std::max(hiX, b.hi.x), hiZ = std::max(hiZ, b.hi.z);
        sizes += (b.hi.x - b.lo.x) + (b.hi.z - b.lo.z);
    }
    originX_ = loX, originZ_ = loZ;
    float extent = std::max(hiX - loX, hiZ - loZ);
    float mean = static_cast<float>(sizes / (2.0 * static_cast<double>(n)));
    float cell = std::max({kCellOverMeanSize * mean, extent / (kMaxCells - 1), 1e-4f});
    if (!std::isfinite(cell)) cell = 1;

    spans_.resize(n);
    uint64_t total = 0;
    for (;;) {
        cell_ = cell;
        inverse_ = 1.0f / cell;
        cellsX_ = std::min<int32_t>(kMaxCells, static_cast<int32_t>((hiX - loX) * inverse_) + 1);
        cellsZ_ = std::min<int32_t>(kMaxCells, static_cast<int32_t>((hiZ - loZ) * inverse_) + 1);
        total = 0;
        for (size_t i = 0; i < n; ++i) {
            const Aabb& b = boxes[i];
            Span s{Column(b.lo.x), Row(b.lo.z), Column(b.hi.x), Row(b.hi.z)};
            spans_[i] = s;
            total += static_cast<uint64_t>(s.x1 - s.x0 + 1) * static_cast<uint64_t>(s.z1 - s.z0 + 1);
        }
        if (total <= kMaxEntriesPerBox * n + 64) break;
        cell *= 2;
    }

    uint64_t cells = static_cast<uint64_t>(cellsX_) * static_cast<uint64_t>(cellsZ_);
    dense_ = cells <= 2 * total + 1024;
    if (dense_) {
        buckets_ = static_cast<uint32_t>(cells);
    } else {
        buckets_ = 1024;
        while (buckets_ < 2 * total) buckets_ *= 2;
        mask_ = buckets_ - 1;
    }

    // Counting sort by bucket: count, running sums to each bucket's end, then fill each
    // bucket from its end, which leaves starts_[b] at its beginning.
    starts_.assign(buckets_ + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const Span& s = spans_[i];
        for (int32_t z = s.z0; z <= s.z1; ++z)
            for (int32_t x = s.x0; x <= s.x1; ++x) ++starts_[Bucket(x, z)];
    }
    uint32_t sum = 0;
    for (uint32_t b = 0; b < buckets_; ++b) {
        sum += starts_[b];
        starts_[b] = sum;
    }
    starts_[buckets_] = sum;
    entries_.resize(total);
    for (size_t i = 0; i < n; ++i) {
        const Aabb& box = boxes[i];
        const Span& s = spans_[i];
        for (int32_t z = s.z0; z <= s.z1; ++z) {
            for (int32_t x = s.x0; x <= s.x1; ++x) {
                uint32_t item = static_cast<uint32_t>(i);
                if (x == s.x0) item |= kFirstColumn;
                if (z == s.z0) item |= kFirstRow;
                uint32_t cellId = static_cast<uint32_t>(x) | static_cast<uint32_t>(z) << 16;
                entries_[--starts_[Bucket(x, z)]] =
                    Entry{box.lo.x, box.hi.x, box.lo.z, box.hi.z, box.lo.y, box.hi.y, item, cellId};
            }
        }
    }
}

}  // namespace ca
