#pragma once
// The broad phase: a uniform grid over the horizontal plane that finds every pair of
// overlapping bounding boxes in time linear in their number.
//
// Each box is entered in every cell it covers; the entries are counting-sorted by cell, so
// one cell's entries sit side by side, and a pair is reported only by the cell holding the
// larger of the two boxes' low corners, which both boxes cover: once, without any set of
// seen pairs. The cell size follows the mean box size; a few large boxes (walls) cover many
// cells, which costs only their area. The grid is dense when its cells are not many more
// than its entries, and hashed (by cell) when the boxes are scattered far apart.
//
// Use: Build() every step from the current boxes, then ForEachPair() and Query(). Nothing
// is allocated once the buffers have grown to the largest scene seen.
#include <cstdint>
#include <vector>

#include "platform/physics/Shape.h"

namespace ca {

class BroadPhase {
public:
    // Sorts `count` boxes into the grid, replacing what it held. The boxes are copied.
    void Build(const Aabb* boxes, int count);

    // Calls f(a, b) with a < b for every pair of overlapping boxes, exactly once each.
    template <class F>
    void ForEachPair(F&& f) const;
    // Calls f(i) for every box that overlaps `box`, exactly once each.
    template <class F>
    void Query(const Aabb& box, F&& f) const;

    float CellSize() const { return cell_; }
    bool Dense() const { return dense_; }
    int EntryCount() const { return buckets_ ? static_cast<int>(entries_.size()) : 0; }

private:
    // A box as entered in one cell. The two top bits of `item` say whether this cell is in
    // the first column and the first row that the box covers.
    struct Entry {
        float loX, hiX, loZ, hiZ, loY, hiY;
        uint32_t item;
        uint32_t cell;  // column | row << 16
    };
    struct Span {
        int32_t x0, z0, x1, z1;  // cells covered, inclusive
    };
    static constexpr uint32_t kFirstColumn = 1u << 31;
    static constexpr uint32_t kFirstRow = 1u << 30;
    static constexpr uint32_t kItemMask = kFirstRow - 1;
    static constexpr int32_t kMaxCells = 65535;  // per axis, so a cell packs in 32 bits

    int32_t Column(float x) const;
    int32_t Row(float z) const;
    uint32_t Bucket(int32_t column, int32_t row) const {
        if (dense_) return static_cast<uint32_t>(column + row * cellsX_);
        uint32_t h = static_cast<uint32_t>(column) * 0x9E3779B1u ^
                     static_cast<uint32_t>(row) * 0x85EBCA77u;
        return (h ^ (h >> 15)) & mask_;
    }
    static bool Overlap(const Entry& a, const Entry& b) {
        return a.loX <= b.hiX && b.loX <= a.hiX && a.loZ <= b.hiZ && b.loZ <= a.hiZ &&
               a.loY <= b.hiY && b.loY <= a.hiY;
    }

    float cell_ = 1;
    float inverse_ = 1;
    float originX_ = 0, originZ_ = 0;
    int32_t cellsX_ = 0, cellsZ_ = 0;
    bool dense_ = true;
    uint32_t mask_ = 0;
    uint32_t buckets_ = 0;
    std::vector<Span> spans_;
    std::vector<uint32_t> starts_;  // per bucket: its first entry; one more at the end
    std::vector<Entry> entries_;
};

template <class F>
void BroadPhase::ForEachPair(F&& f) const {
    const Entry* e = entries_.data();
    for (uint32_t b = 0; b < buckets_; ++b) {
        uint32_t begin = starts_[b], end = starts_[b + 1];
        for (uint32_t i = begin; i + 1 < end; ++i) {
            const Entry& a = e[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                const Entry& c = e[j];
                uint32_t flags = a.item | c.item;
                if ((flags & kFirstColumn) && (flags & kFirstRow) && a.cell == c.cell &&
                    Overlap(a, c)) {
                    uint32_t x = a.item & kItemMask, y = c.item & kItemMask;
                    if (x < y) {
                        f(static_cast<int>(x), static_cast<int>(y));
                    } else {
                        f(static_cast<int>(y), static_cast<int>(x));
                    }
                }
            }
        }
    }
}

template <class F>
void BroadPhase::Query(const Aabb& box, F&& f) const {
    if (buckets_ == 0) return;
    Entry q{box.lo.x, box.hi.x, box.lo.z, box.hi.z, box.lo.y, box.hi.y, 0, 0};
    int32_t x0 = Column(box.lo.x), x1 = Column(box.hi.x);
    int32_t z0 = Row(box.lo.z), z1 = Row(box.hi.z);
    uint64_t cells = uint64_t(x1 - x0 + 1) * uint64_t(z1 - z0 + 1);
    if (cells > entries_.size()) {
        // Wider than the grid holds entries: reading each box once, at its first cell, is
        // cheaper than visiting the cells.
        for (const Entry& e : entries_)
            if ((e.item & kFirstColumn) && (e.item & kFirstRow) && Overlap(e, q))
                f(static_cast<int>(e.item & kItemMask));
        return;
    }
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t cell = static_cast<uint32_t>(x) | static_cast<uint32_t>(z) << 16;
            uint32_t b = Bucket(x, z);
            for (uint32_t i = starts_[b], end = starts_[b + 1]; i < end; ++i) {
                const Entry& e = entries_[i];
                bool firstColumn = (e.item & kFirstColumn) || x == x0;
                bool firstRow = (e.item & kFirstRow) || z == z0;
                if (firstColumn && firstRow && e.cell == cell && Overlap(e, q))
                    f(static_cast<int>(e.item & kItemMask));
            }
        }
    }
}

}  // namespace ca
