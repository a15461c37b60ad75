#include "platform/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/math/Float4.h"
#include "platform/memory/Headroom.h"

namespace ca {

namespace {
// Cell edge over the mean box width. Larger cells put more boxes that do not touch side by
// side; smaller ones make more boxes wide. Measured best between 1.25 and 1.5 for crowds.
constexpr float kCellOverMeanWidth = 1.5f;
// The most buckets, over every group, that the groups' grids are filled with at once: their
// counts then stay in the nearer caches. Larger worlds sort each group in a Fill() of its own,
// a row at a time.
constexpr uint64_t kMaxFusedBuckets = uint64_t{1} << 16;

// Whether a grid of `cells` cells is hashed for `boxes` boxes rather than dense: dense when
// the cells are not many more than the boxes could fill. Up to 16 cells a box (a large
// arena's crowds or bullets spread over its floor), a dense grid's runs of buckets still
// cost less to walk and to look up than a hashed grid's cells one by one: at 10,000
// stickmen the pair walk takes half the instructions it took at 4 cells a box.
bool Sparse(uint64_t cells, uint64_t boxes) {
    return cells > 16 * boxes + 1024;
}

// At least n elements, those already there kept: a buffer of one element per box, grown
// but never cut, so that its elements are not made again at every build (the world builds
// for a few solids, then for every collider, in each step). When it must grow, it takes
// room for `room` elements.
template <class Vector>
void AtLeast(Vector& v, size_t n, size_t room) {
    if (v.size() >= n) return;
    MakeRoom(v, n, room);
    v.resize(n);
}
// Room for a list that is filled one by one with up to n of the boxes.
template <class Vector>
void RoomFor(Vector& v, size_t n, size_t room) {
    if (v.capacity() < n) v.reserve(std::max(n, room));
}

float Width(const Aabb& b) {
    return std::max(b.hi.x - b.lo.x, b.hi.z - b.lo.z);
}

// Lane by lane, a < b ? a : b and a > b ? a : b, which are what SSE's min and max do.
Float4 Less(Float4 a, Float4 b) {
#if defined(__SSE__)
    return __builtin_ia32_minps(a, b);
#else
    const Mask4 m = a < b;
    return reinterpret_cast<Float4>((m & reinterpret_cast<Mask4>(a)) |
                                    (~m & reinterpret_cast<Mask4>(b)));
#endif
}
Float4 Greater(Float4 a, Float4 b) {
#if defined(__SSE__)
    return __builtin_ia32_maxps(a, b);
#else
    const Mask4 m = a > b;
    return reinterpret_cast<Float4>((m & reinterpret_cast<Mask4>(a)) |
                                    (~m & reinterpret_cast<Mask4>(b)));
#endif
}

// sums[k] = the sum of counts[0..k], four at a time, with the counts cleared on the way.
void RunningSums(uint32_t* counts, uint32_t* sums, size_t n) {
    typedef uint32_t Sum4 __attribute__((vector_size(16)));
    const Sum4 zero = {};
    Sum4 carry = {};
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        Sum4 v;
        std::memcpy(&v, counts + k, sizeof v);
        std::memcpy(counts + k, &zero, sizeof zero);
        v += __builtin_shufflevector(v, zero, 4, 0, 1, 2);
        v += __builtin_shufflevector(v, zero, 4, 4, 0, 1);
        v += carry;
        std::memcpy(sums + k, &v, sizeof v);
        carry = __builtin_shufflevector(v, v, 3, 3, 3, 3);
    }
    for (uint32_t sum = carry[0]; k < n; ++k) {
        sum += counts[k];
        counts[k] = 0;
        sums[k] = sum;
    }
}

// A box's centre on the plane, in lanes 0 (x) and 2 (z), and its width: the same operations
// as 0.5f * (lo + hi) and Width(), two lanes at once.
struct OnPlane {
    Float4 centre;
    float width;
};
OnPlane Plane(const Aabb& b) {
    static_assert(sizeof(Aabb) == 6 * sizeof(float), "a box is its two corners, side by side");
    Float4 low, high;
    std::memcpy(&low, &b.lo.x, sizeof low);    // lo.x lo.y lo.z hi.x
    std::memcpy(&high, &b.lo.z, sizeof high);  // lo.z hi.x hi.y hi.z
    high = __builtin_shufflevector(high, high, 1, 1, 3, 3);
    const Float4 extent = high - low;
    return {Splat(0.5f) * (low + high), extent[0] < extent[2] ? extent[2] : extent[0]};
}
}  // namespace

int32_t BroadPhase::Level::Column(float x) const {
    float f = (x - originX) * inverse;
    if (!(f > 0)) return 0;  // NaN lands here too
    return f < static_cast<float>(cellsX) ? static_cast<int32_t>(f) : cellsX - 1;
}

int32_t BroadPhase::Level::Row(float z) const {
    float f = (z - originZ) * inverse;
    if (!(f > 0)) return 0;
    return f < static_cast<float>(cellsZ) ? static_cast<int32_t>(f) : cellsZ - 1;
}

BroadPhase::Level& BroadPhase::NextGrid(int place) {
    if (levels_.empty()) levels_.resize(kPlaces);
    gridPlace_[levelCount_++] = static_cast<uint8_t>(place);
    Level& grid = levels_[place];
    grid.offset = static_cast<uint32_t>(entryCount_);
    grid.group = kMixed;
    return grid;
}

void BroadPhase::Build(const Aabb* boxes, int count, const uint8_t* groupOf,
                       const GroupSet* meets) {
    copyBoxes_ = true;
    BuildGrids(boxes, count, groupOf, meets);
    Finish(boxes);
}

void BroadPhase::BuildOrder(const Aabb* boxes, int count, const uint8_t* groupOf,
                            const GroupSet* meets) {
    copyBoxes_ = false;
    BuildGrids(boxes, count, groupOf, meets);
    Finish(boxes);
}

void BroadPhase::Finish(const Aabb* boxes) {
    // Boxes go uncopied only where the walk can take them as it goes: in a single grid.
    // Whether the boxes needed more than one was known only once the first was filled.
    if (!OneGrid()) {
        for (int l = 0; l < levelCount_; ++l) {
            Level& grid = levels_[gridPlace_[l]];
            if (grid.copied) continue;
            MakeRoom(grid.entries, grid.size, grid.group != kMixed ? Room() : grid.size);
            grid.entries.resize(grid.size);
            for (uint32_t k = 0; k < grid.size; ++k) {
                uint32_t i = items_[grid.offset + k];
                grid.entries[k] = MakeEntry(boxes[i], i, cells_[grid.offset + k]);
            }
            grid.copied = true;
        }
    }
    // The ring of ForEachEntryPair(box, f): two rows of a single dense grid, else all.
    uint32_t span = static_cast<uint32_t>(entryCount_);
    if (OneGrid() && Grid(0).dense) span = std::min(span, Grid(0).window + kReadyBatch);
    window_ = 1;
    while (static_cast<uint32_t>(window_) < span) window_ *= 2;
    if (OneGrid() && !Grid(0).copied) {
        MakeRoom(ring_, static_cast<size_t>(window_));
        ring_.resize(static_cast<size_t>(window_));
    }
}

void BroadPhase::BuildGrids(const Aabb* boxes, int count, const uint8_t* groupOf,
                            const GroupSet* meets) {
    levelCount_ = tiers_ = 0;
    entryCount_ = 0;
    grouped_ = groupOf != nullptr;
    if (count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    boxCount_ = n;
    AtLeast(cellOf_, n, Room());
    pending_.clear();
    wider_.clear();
    // The lists that take some of the boxes one by one (and swap their buffers) could take
    // all of them.
    RoomFor(pending_, n, Room());
    RoomFor(wider_, n, Room());

    // The finest cells, one grid per group when there are groups.
    Level& first = NextGrid(0);
    if (!grouped_) {
        Measure(first, boxes, nullptr, n, false);
        first.group = 0;
        meets_[0] = 1;
        Fill(first, boxes, nullptr, n);
    } else {
        std::copy(meets, meets + kMaxGroups, meets_);
        MakeRoom(groups_, n, Room());
        groups_.assign(groupOf, groupOf + n);
        uint32_t inGroup[kMaxGroups] = {};
        MeasureGroups(first, boxes, n, groupOf, inGroup);
        if (!copyBoxes_ || !FillGroups(boxes, n, groupOf, inGroup))
            FillEachGroup(boxes, n, groupOf);
    }
    ++tiers_;
    // Then coarser grids, each for the boxes too wide for the one before. The last level
    // takes every finite box; only a box of no finite width (which the world keeps out)
    // could be left over, and the store has no place beyond the last level for it.
    while (!wider_.empty() && tiers_ < kMaxLevels) {
        pending_.swap(wider_);
        wider_.clear();
        Level& grid = NextGrid(kMaxGroups + tiers_ - 1);
        const bool last = tiers_ == kMaxLevels - 1;
        Measure(grid, boxes, pending_.data(), pending_.size(), last);
        Fill(grid, boxes, pending_.data(), pending_.size());
        ++tiers_;
    }
}

void BroadPhase::FillEachGroup(const Aabb* boxes, size_t n, const uint8_t* groupOf) {
    // The boxes group by group, then a Fill() of each group's grid.
    const Level& first = levels_[0];
    uint32_t inGroup[kMaxGroups + 1] = {};
    for (size_t i = 0; i < n; ++i) {
        if (Width(boxes[i]) > first.cell) {
            wider_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        ++inGroup[groupOf[i] + 1];
    }
    for (int g = 0; g < kMaxGroups; ++g) inGroup[g + 1] += inGroup[g];
    MakeRoom(byGroup_, inGroup[kMaxGroups], Room());
    byGroup_.resize(inGroup[kMaxGroups]);
    uint32_t at[kMaxGroups];
    std::copy(inGroup, inGroup + kMaxGroups, at);
    for (size_t i = 0; i < n; ++i)
        if (Width(boxes[i]) <= first.cell) byGroup_[at[groupOf[i]]++] = static_cast<uint32_t>(i);
    // Every group's grid has the cells measured for all of them.
    const float cell = first.cell, inverse = first.inverse;
    const float originX = first.originX, originZ = first.originZ;
    const int32_t cellsX = first.cellsX, cellsZ = first.cellsZ;
    --levelCount_;  // the first group's grid takes its place
    for (int g = 0; g < kMaxGroups; ++g) {
        uint32_t size = inGroup[g + 1] - inGroup[g];
        if (size == 0) continue;
        Level& grid = NextGrid(g);
        grid.cell = cell, grid.inverse = inverse;
        grid.originX = originX, grid.originZ = originZ;
        grid.cellsX = cellsX, grid.cellsZ = cellsZ;
        grid.group = static_cast<uint8_t>(g);
        Fill(grid, boxes, byGroup_.data() + inGroup[g], size);
    }
}

bool BroadPhase::FillGroups(const Aabb* boxes, size_t count, const uint8_t* groupOf,
                            uint32_t* inGroup) {
    const Level& first = levels_[0];
    const uint64_t cells =
        static_cast<uint64_t>(first.cellsX) * static_cast<uint64_t>(first.cellsZ);
    uint64_t groups = 0;
    for (int g = 0; g < kMaxGroups; ++g) groups += inGroup[g] != 0;
    if (groups * (cells + 1) > kMaxFusedBuckets) return false;

    // Every group's grid has the cells measured for all of them, and counts its boxes by cell
    // in its own tally, which is all zero between builds: the running sums clear what they
    // read, so that no tally is cleared whole at every build. A group too sparse for a dense
    // grid is counted there too, in vain, sorted again once that is known, and its counts
    // cleared box by box.
    const float cell = first.cell, inverse = first.inverse;
    const float originX = first.originX, originZ = first.originZ;
    const int32_t cellsX = first.cellsX, cellsZ = first.cellsZ;
    // A table that must grow takes room for the most cells this fill takes with as many
    // groups, so that a world that spreads, or boxes that shrink, do not grow it again.
    const size_t mostCells = static_cast<size_t>(kMaxFusedBuckets / groups) - 1;
    uint32_t* counts[kMaxGroups] = {};
    for (int g = 0; g < kMaxGroups; ++g) {
        if (inGroup[g] == 0) continue;
        Level& grid = levels_[g];
        grid.cell = cell, grid.inverse = inverse;
        grid.originX = originX, grid.originZ = originZ;
        grid.cellsX = cellsX, grid.cellsZ = cellsZ;
        if (grid.tally.size() < cells) {
            MakeRoom(grid.tally, cells, mostCells);
            grid.tally.resize(cells);  // the new counts are zero too
        }
        counts[g] = grid.tally.data();
        inGroup[g] = 0;
    }
    AtLeast(bucketOf_, count, Room());
    uint32_t* const cellOf = cellOf_.data();
    uint32_t* const bucketOf = bucketOf_.data();
    // Column() and Row() at once, lane by lane: 0 where the centre is not past the origin
    // (or is NaN), the last cell where it is past the grid, else the cell it falls in.
    const Float4 origin{originX, 0, originZ, 0}, scale = Splat(inverse);
    const Float4 limit{static_cast<float>(cellsX), 0, static_cast<float>(cellsZ), 0};
    const Mask4 limitCell{cellsX, 0, cellsZ, 0};
    for (size_t i = 0; i < count; ++i) {
        const OnPlane p = Plane(boxes[i]);
        if (p.width > cell) {
            cellOf[i] = UINT32_MAX;
            wider_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        Float4 f = (p.centre - origin) * scale;
        f = Less(Greater(f, Splat(0)), limit);
        Mask4 at = __builtin_convertvector(f, Mask4);
        at += at == limitCell;  // -1 where it was past the grid
        const int32_t x = at[0], z = at[2];
        cellOf[i] = CellId(x, z);
        const uint32_t bucket = static_cast<uint32_t>(x + z * cellsX);
        bucketOf[i] = bucket;
        const uint8_t g = groupOf[i];
        ++counts[g][bucket];
        ++inGroup[g];
    }

    --levelCount_;  // the first group's grid takes its place
    Entry* out[kMaxGroups] = {};
    uint32_t* ends[kMaxGroups] = {};
    bool dense[kMaxGroups] = {};
    for (int g = 0; g < kMaxGroups; ++g) {
        const uint32_t size = inGroup[g];
        if (size == 0) continue;
        Level& grid = NextGrid(g);
        grid.group = static_cast<uint8_t>(g);
        grid.size = size;
        grid.copied = true;
        MakeRoom(grid.entries, size, Room());
        grid.entries.resize(size);
        out[g] = grid.entries.data();
        entryCount_ = grid.offset + size;
        AtLeast(items_, entryCount_, Room());
        grid.dense = dense[g] = !Sparse(cells, size);
        if (!dense[g]) continue;
        // Running sums to each bucket's end; the boxes, taken last to first, then fill each
        // bucket from its end, in the order of the boxes, and leave its start behind.
        grid.buckets = static_cast<uint32_t>(cells);
        MakeRoom(grid.starts, cells + 1, mostCells + 1);
        grid.starts.resize(cells + 1);
        RunningSums(counts[g], grid.starts.data(), grid.buckets);
        grid.starts[grid.buckets] = size;
        ends[g] = grid.starts.data();
    }
    uint32_t* itemOut[kMaxGroups] = {};
    for (int l = 0; l < levelCount_; ++l) {
        const Level& grid = Grid(l);
        itemOut[grid.group] = items_.data() + grid.offset;
    }
    sparse_.clear();
    RoomFor(sparse_, count, Room());
    for (size_t i = count; i-- > 0;) {
        const uint32_t c = cellOf[i];
        if (c == UINT32_MAX) continue;
        const uint8_t g = groupOf[i];
        if (!dense[g]) {
            sparse_.push_back(static_cast<uint32_t>(i));  // last to first
            continue;
        }
        const uint32_t at = --ends[g][bucketOf[i]];
        out[g][at] = MakeEntry(boxes[i], static_cast<uint32_t>(i), c);
        itemOut[g][at] = static_cast<uint32_t>(i);
    }
    for (uint32_t i : sparse_) counts[groupOf[i]][bucketOf[i]] = 0;  // the tallies left clear
    for (int l = 0; l < levelCount_; ++l) {
        Level& grid = levels_[gridPlace_[l]];
        if (!grid.dense) {
            FillHashed(grid, boxes, groupOf);
            continue;
        }
        // The most entries in two rows next to each other.
        const uint32_t* starts = grid.starts.data();
        grid.window = 0;
        for (int32_t z = 0; z < cellsZ; ++z) {
            uint32_t begin = starts[static_cast<size_t>(z) * cellsX];
            uint32_t end = starts[static_cast<size_t>(std::min(z + 2, cellsZ)) * cellsX];
            grid.window = std::max(grid.window, end - begin);
        }
    }
    return true;
}

void BroadPhase::FillHashed(Level& grid, const Aabb* boxes, const uint8_t* groupOf) {
    // As in Fill(): twice as many buckets as boxes, counted, summed to their ends, and each
    // filled from its end with the boxes taken first to last (`sparse_` lists them last to
    // first).
    grid.buckets = 16;
    while (grid.buckets < 2 * grid.size) grid.buckets *= 2;
    grid.mask = grid.buckets - 1;
    std::vector<uint32_t>& starts = grid.starts;
    MakeRoom(starts, grid.buckets + 1);
    starts.assign(grid.buckets + 1, 0);
    const uint8_t group = grid.group;
    for (uint32_t i : sparse_) {
        if (groupOf[i] != group) continue;
        const uint32_t c = cellOf_[i];
        const uint32_t bucket =
            grid.Bucket(static_cast<int32_t>(c & 0xffff), static_cast<int32_t>(c >> 16));
        bucketOf_[i] = bucket;
        ++starts[bucket];
    }
    uint32_t sum = 0;
    for (uint32_t b = 0; b < grid.buckets; ++b) {
        sum += starts[b];
        starts[b] = sum;
    }
    starts[grid.buckets] = sum;
    Entry* out = grid.entries.data();
    uint32_t* itemOut = items_.data() + grid.offset;
    for (size_t k = sparse_.size(); k-- > 0;) {
        const uint32_t i = sparse_[k];
        if (groupOf[i] != group) continue;
        const uint32_t at = --starts[bucketOf_[i]];
        out[at] = MakeEntry(boxes[i], i, cellOf_[i]);
        itemOut[at] = i;
    }
}

void BroadPhase::MeasureGroups(Level& level, const Aabb* boxes, size_t count,
                               const uint8_t* groupOf, uint32_t* inGroup) {
    // Measure() of every box, with the same operations in the same order, lane by lane (lanes
    // 0 and 2 are x and z), and the boxes of each group counted on the way.
    Float4 low = Plane(boxes[0]).centre, high = low;
    float widest = 0;
    double widths = 0;
    for (size_t i = 0; i < count; ++i) {
        const OnPlane p = Plane(boxes[i]);
        low = Less(p.centre, low);       // std::min(low, centre)
        high = Greater(p.centre, high);  // std::max(high, centre)
        widths += p.width;
        widest = std::max(widest, p.width);
        ++inGroup[groupOf[i]];
    }
    SetCells(level, low[0], low[2], high[0], high[2], widths / static_cast<double>(count), widest,
             false);
}

void BroadPhase::Measure(Level& level, const Aabb* boxes, const uint32_t* list, size_t count,
                         bool last) {
    auto box = [&](size_t k) { return list ? static_cast<size_t>(list[k]) : k; };

    // The cell size, from the mean width and the spread of the centres.
    const Aabb& first = boxes[box(0)];
    float loX = 0.5f * (first.lo.x + first.hi.x), loZ = 0.5f * (first.lo.z + first.hi.z);
    float hiX = loX, hiZ = loZ, widest = 0;
    double widths = 0;
    for (size_t k = 0; k < count; ++k) {
        const Aabb& b = boxes[box(k)];
        float cx = 0.5f * (b.lo.x + b.hi.x), cz = 0.5f * (b.lo.z + b.hi.z);
        loX = std::min(loX, cx), loZ = std::min(loZ, cz);
        hiX = std::max(hiX, cx), hiZ = std::max(hiZ, cz);
        float w = Width(b);
        widths += w;
        widest = std::max(widest, w);
    }
    SetCells(level, loX, loZ, hiX, hiZ, widths / static_cast<double>(count), widest, last);
}

void BroadPhase::SetCells(Level& level, float loX, float loZ, float hiX, float hiZ, double mean,
                          float widest, bool last) {
    float cell = kCellOverMeanWidth * static_cast<float>(mean);
    if (last) cell = widest;  // the last level takes every box as narrow
    cell = std::max({cell, std::max(hiX - loX, hiZ - loZ) / (kMaxCells - 1), 1e-4f});
    if (!std::isfinite(cell)) cell = 1;
    level.cell = cell;
    level.inverse = 1.0f / cell;
    level.originX = loX, level.originZ = loZ;
    level.cellsX =
        std::min<int32_t>(kMaxCells, static_cast<int32_t>((hiX - loX) * level.inverse) + 1);
    level.cellsZ =
        std::min<int32_t>(kMaxCells, static_cast<int32_t>((hiZ - loZ) * level.inverse) + 1);
}

void BroadPhase::Fill(Level& level, const Aabb* boxes, const uint32_t* list, size_t count) {
    auto box = [&](size_t k) { return list ? static_cast<size_t>(list[k]) : k; };
    const float cell = level.cell;

    // The buckets: dense when the cells are not many more than the boxes could fill.
    uint64_t cells = static_cast<uint64_t>(level.cellsX) * static_cast<uint64_t>(level.cellsZ);
    level.dense = !Sparse(cells, count);
    if (level.dense) {
        level.buckets = static_cast<uint32_t>(cells);
    } else {
        // Twice as many buckets as boxes: a small group (a few leaders among a crowd's
        // grids) then costs little more than its boxes.
        level.buckets = 16;
        while (level.buckets < 2 * count) level.buckets *= 2;
        level.mask = level.buckets - 1;
    }
    // Every bucket of a dense grid is written as its row is sorted; hashed ones count up.
    std::vector<uint32_t>& starts = level.starts;
    MakeRoom(starts, level.buckets + 1);
    if (level.dense) {
        starts.resize(level.buckets + 1);
    } else {
        starts.assign(level.buckets + 1, 0);
    }

    // Narrow boxes go by the cell of their centre; wide ones wait for a coarser level.
    // Dense grids are sorted a row at a time (rows first, then the cells of each row), so
    // that in a large world every pass writes to a few places at once rather than all over;
    // hashed ones by a plain counting sort on the bucket.
    if (level.dense) {
        MakeRoom(rows_, static_cast<size_t>(level.cellsZ) + 1);
        rows_.assign(static_cast<size_t>(level.cellsZ) + 1, 0);
    }
    size_t narrow = 0;
    for (size_t k = 0; k < count; ++k) {
        size_t i = box(k);
        const Aabb& b = boxes[i];
        if (Width(b) > cell) {
            cellOf_[i] = UINT32_MAX;
            wider_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        int32_t x = level.Column(0.5f * (b.lo.x + b.hi.x)), z = level.Row(0.5f * (b.lo.z + b.hi.z));
        cellOf_[i] = CellId(x, z);
        if (level.dense) {
            ++rows_[static_cast<size_t>(z) + 1];
        } else {
            ++starts[level.Bucket(x, z)];
        }
        ++narrow;
    }
    // Entries and the boxes they stand for are written together, while the box is at hand.
    // Only dense grids may leave the boxes uncopied, keeping each entry's cell instead.
    level.size = static_cast<uint32_t>(narrow);
    level.copied = copyBoxes_ || !level.dense;
    // A group's grid may come to hold every box; a coarser one, of the few wide ones, not.
    MakeRoom(level.entries, level.copied ? narrow : 0,
             level.group != kMixed ? Room() : boxCount_);
    level.entries.resize(level.copied ? narrow : 0);
    Entry* out = level.entries.data();
    entryCount_ = level.offset + narrow;
    AtLeast(items_, entryCount_, Room());
    uint32_t* itemOut = items_.data() + level.offset;
    if (!level.copied) {
        AtLeast(cells_, level.offset + narrow, Room());
    }
    uint32_t* cellOut = level.copied ? nullptr : cells_.data() + level.offset;
    constexpr size_t kAhead = 8;  // in a large world, fetch what is needed a few boxes on

    if (level.dense) {
        // The boxes of each row, in box order.
        for (int32_t z = 0; z < level.cellsZ; ++z) rows_[z + 1] += rows_[z];
        level.window = 0;
        for (int32_t z = 0; z < level.cellsZ; ++z) {
            uint32_t end = rows_[std::min(z + 2, level.cellsZ)];
            level.window = std::max(level.window, end - rows_[z]);
        }
        // (with their columns beside them, so the second pass reads nothing out of order
        // but the boxes themselves).
        MakeRoom(inRow_, narrow, Room());
        MakeRoom(inRowColumn_, narrow, Room());
        MakeRoom(cursor_, std::max(rows_.size(), static_cast<size_t>(level.cellsX) + 1));
        inRow_.resize(narrow);
        inRowColumn_.resize(narrow);
        cursor_.assign(rows_.begin(), rows_.end() - 1);
        for (size_t k = 0; k < count; ++k) {
            size_t i = box(k);
            uint32_t c = cellOf_[i];
            if (c == UINT32_MAX) continue;
            uint32_t at = cursor_[c >> 16]++;
            inRow_[at] = static_cast<uint32_t>(i);
            inRowColumn_[at] = static_cast<uint16_t>(c & 0xffff);
        }
        // Then each row by column, into its own stretch of entries.
        cursor_.resize(static_cast<size_t>(level.cellsX) + 1);
        for (int32_t z = 0; z < level.cellsZ; ++z) {
            uint32_t begin = rows_[z], end = rows_[z + 1];
            uint32_t* rowStarts = &starts[static_cast<size_t>(z) * level.cellsX];
            std::fill(cursor_.begin(), cursor_.end(), 0);
            for (uint32_t k = begin; k < end; ++k) ++cursor_[inRowColumn_[k] + 1];
            uint32_t sum = begin;
            for (int32_t x = 0; x < level.cellsX; ++x) {
                sum += cursor_[x + 1];
                cursor_[x] = sum - cursor_[x + 1];
                rowStarts[x] = cursor_[x];
            }
            if (!level.copied) {
                for (uint32_t k = begin; k < end; ++k) {
                    uint32_t i = inRow_[k], x = inRowColumn_[k], at = cursor_[x]++;
                    cellOut[at] = CellId(static_cast<int32_t>(x), z);
                    itemOut[at] = i;
                }
                continue;
            }
            for (uint32_t k = begin; k < end; ++k) {
                if (k + kAhead < end) __builtin_prefetch(&boxes[inRow_[k + kAhead]]);
                uint32_t i = inRow_[k], x = inRowColumn_[k], at = cursor_[x]++;
                out[at] = MakeEntry(boxes[i], i, CellId(static_cast<int32_t>(x), z));
                itemOut[at] = i;
            }
        }
        starts[level.buckets] = static_cast<uint32_t>(narrow);
        return;
    }

    // Hashed: running sums to each bucket's end, then each bucket filled from its end,
    // which leaves starts[b] at its beginning.
    uint32_t sum = 0;
    for (uint32_t b = 0; b < level.buckets; ++b) {
        sum += starts[b];
        starts[b] = sum;
    }
    starts[level.buckets] = sum;
    for (size_t k = 0; k < count; ++k) {
        size_t i = box(k);
        if (k + kAhead < count) {
            uint32_t next = cellOf_[box(k + kAhead)];
            if (next != UINT32_MAX)
                __builtin_prefetch(out + starts[level.Bucket(next & 0xffff, next >> 16)] - 1, 1);
        }
        uint32_t c = cellOf_[i];
        if (c == UINT32_MAX) continue;
        uint32_t at = --starts[level.Bucket(c & 0xffff, c >> 16)];
        out[at] = MakeEntry(boxes[i], static_cast<uint32_t>(i), c);
        itemOut[at] = static_cast<uint32_t>(i);
    }
}

}  // namespace ca
