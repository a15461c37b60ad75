#pragma once
// The broad phase: a uniform grid over the horizontal plane that finds every pair of
// overlapping bounding boxes in time linear in their number.
//
// The cell edge follows the mean box size. Every box no wider than a cell is entered once,
// in the cell of its centre, and the entries are counting-sorted by cell, so a cell's boxes
// sit side by side in memory. Two such boxes can only overlap if their cells are the same or
// next to each other, so each cell is paired with itself and with four of its eight
// neighbours (the other four pair with it), and every pair is seen exactly once, without
// any set of pairs seen. Wider boxes (walls, large trigger volumes) are few: they form a
// coarser grid of the same kind above, built the same way from their own mean width, and
// each visits the cells of the finer grids that it covers, plus a border of half a cell.
//
// The grid is dense when its cells are not many more than its boxes, and hashed by cell
// when the boxes are scattered far apart.
//
// Boxes may come in groups, with a table of which groups meet: a bullet never touches a
// bullet, nor a crowd's member another. The finest grid is then one grid per group, all of
// the same cells; a group is paired with itself only if it meets itself, and with another
// group by looking up each box of the smaller one in the cells of the larger. Boxes of
// groups that do not meet are never even compared.
//
// Use: Build() every step from the current boxes, then ForEachPair() and Query(). A caller
// that only needs the pairs, with its own data for each box, does better in a large crowd
// with BuildOrder() and ForEachEntryPair(box, f): its data for a box is then gathered once,
// in grid order, as the walk of the pairs reaches it, and held only while the walk needs
// it. Nothing is allocated once the buffers have grown to the largest scene seen.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/math/Float4.h"
#include "platform/physics/Shape.h"

namespace ca {

class BroadPhase {
public:
    static constexpr int kMaxGroups = 16;
    using GroupSet = uint16_t;  // bit h: group h
    // Sorts `count` boxes into the grids, replacing what they held. The boxes are copied.
    // With `groupOf`, box i belongs to group groupOf[i] < kMaxGroups, and bit h of
    // meets[g] says that groups g and h meet (the table is symmetric); pairs of groups that
    // do not meet are left out. Without it every box meets every other.
    void Build(const Aabb* boxes, int count, const uint8_t* groupOf = nullptr,
               const GroupSet* meets = nullptr);
    // The same, for a caller that then only walks the pairs with ForEachEntryPair(box, f):
    // where the boxes fill a single grid they are not copied, as that walk is handed each
    // box again when it reaches it. After it, only Item(), EntryCount(), Window() and that
    // walk may be used, until the next Build.
    void BuildOrder(const Aabb* boxes, int count, const uint8_t* groupOf = nullptr,
                    const GroupSet* meets = nullptr);

    // Calls f(a, b) with a < b for every pair of overlapping boxes, exactly once each.
    template <class F>
    void ForEachPair(F&& f) const {
        ForEachEntryPair([&](int a, int b) { Report(items_[a], items_[b], f); });
    }
    // The same pairs by entry. Every box has one entry, and entries are numbered in grid
    // order, so boxes near each other have near numbers: per-box data gathered in entry
    // order is then read with few cache misses, however large the crowd.
    template <class F>
    void ForEachEntryPair(F&& f) const;
    // The same pairs again, for a caller that keeps its per-entry data in a ring of
    // Window() slots (entry k in slot k % Window()) instead of in an array of every entry:
    // box(k) is called once for each entry, in increasing order, before the first pair
    // that names it, and returns that entry's box, the very one given to the build for box
    // Item(k); when f(a, b) is called, both a and b are among the last Window() entries
    // asked for. In a single grid the ring spans about two rows of cells, so the data stays
    // in the nearest cache however large the crowd; otherwise it spans every entry, and
    // every entry is asked for before the first pair.
    template <class B, class F>
    void ForEachEntryPair(B&& box, F&& f) const;
    int Window() const { return window_; }
    int Item(int entry) const { return static_cast<int>(items_[entry]); }
    int EntryCount() const { return static_cast<int>(entryCount_); }
    // Calls f(i) for every box that overlaps `box`, exactly once each.
    template <class F>
    void Query(const Aabb& box, F&& f) const;

    // Builds to come may have up to `boxes` boxes: a buffer kept per box that must grow then
    // takes room for that many at once, so that builds of more boxes than ever, up to that
    // number, do not grow it again.
    void ExpectBoxes(size_t boxes) { expected_ = std::max(expected_, boxes); }

    // How many sizes of cell the boxes needed (1 when they are alike).
    int Levels() const { return tiers_; }
    // The grids: one per group for the finest cells, then one per coarser size.
    int Grids() const { return levelCount_; }
    float CellSize(int grid = 0) const { return Grid(grid).cell; }
    bool Dense(int grid = 0) const { return Grid(grid).dense; }

private:
    // A box as the grid keeps it: each axis's low and negated high, so that an overlap test
    // is six comparisons of one kind, four of them in one vector (see Probe).
    struct Entry {
        float loX, negHiX, loZ, negHiZ, loY, negHiY;
        uint32_t item;
        uint32_t cell;  // column | row << 16
    };
    // A box about to be tested against many entries, held in registers: its highs and negated
    // lows, lane by lane against an entry's lows and negated highs, so that the two overlap
    // when every lane of the entry is at most the probe's. The entry's y lanes are read with
    // its item and cell beside them, whose comparisons are ignored.
    struct Probe {
        Float4 xz, y;
    };
    static constexpr uint8_t kMixed = 0xff;  // a coarser grid, with boxes of any group
    // One grid: the boxes that are narrow for its cell size, counting-sorted by cell.
    struct Level {
        uint8_t group = kMixed;
        float cell = 1;
        float inverse = 1;
        float originX = 0, originZ = 0;
        int32_t cellsX = 0, cellsZ = 0;
        bool dense = true;
        uint32_t mask = 0;
        uint32_t buckets = 0;
        uint32_t offset = 0;           // number of its first entry
        std::vector<uint32_t> starts;  // per bucket: its first entry; one more at the end
        std::vector<uint32_t> tally;   // a group's boxes per cell, as FillGroups() counts them
        std::vector<Entry> entries;

        int32_t Column(float x) const;
        int32_t Row(float z) const;
        uint32_t Bucket(int32_t column, int32_t row) const {
            if (dense) return static_cast<uint32_t>(column + row * cellsX);
            uint32_t h = static_cast<uint32_t>(column) * 0x9E3779B1u ^
                         static_cast<uint32_t>(row) * 0x85EBCA77u;
            return (h ^ (h >> 15)) & mask;
        }
        // Calls f(j) for every entry j of this grid whose box overlaps `e`.
        template <class F>
        void Visit(const Entry& e, F&& f) const;
        // Calls f(i, j) for every entry i of this grid and j of `dense`, a dense grid of
        // the same cells, whose boxes overlap.
        template <class F>
        void PairAcross(const Level& dense, F&& f) const;
        // Pairs `a` with the boxes of one cell.
        template <class F>
        void PairWithCell(const Probe& a, int self, int32_t column, int32_t row, F&& f) const;
        // With `ready` called for the entries as they come into view (see ForEachEntryPair).
        template <class R, class F>
        void ForEachPair(R&& ready, F&& f) const;
        // The walk of a dense grid, with the entries' boxes and cells taken from `boxOf`
        // and `cellOf`.
        template <class Box, class Cell, class R, class F>
        void WalkDense(Box&& boxOf, Cell&& cellOf, R&& ready, F&& f) const;
        uint32_t window = 0;  // dense: the most entries of two rows next to each other
        uint32_t size = 0;    // its entries
        bool copied = true;   // whether `entries` holds them; else only their cells are kept
    };
    static constexpr int32_t kMaxCells = 65535;  // per axis, so a cell packs in 32 bits
    static constexpr int kMaxLevels = 8;
    static constexpr uint32_t kReadyBatch = 32;  // entries made ready at once in a walk

    static uint32_t CellId(int32_t column, int32_t row) {
        return static_cast<uint32_t>(column) | static_cast<uint32_t>(row) << 16;
    }
    // Without short cuts, so that the test costs one branch rather than up to six. Negating
    // a float is exact, so these are the very comparisons of Overlap(Aabb, Aabb).
    static Probe ProbeOf(const Entry& a) {
        return {Float4{-a.negHiX, -a.loX, -a.negHiZ, -a.loZ}, Float4{-a.negHiY, -a.loY, 0, 0}};
    }
    static bool Overlap(const Probe& a, const Entry& b) {
        static_assert(sizeof(Entry) == 2 * sizeof(Float4));
        Float4 xz, y;
        std::memcpy(&xz, &b.loX, sizeof xz);
        std::memcpy(&y, &b.loY, sizeof y);
        return AllLanes((xz <= a.xz) & ((y <= a.y) | Mask4{0, 0, -1, -1}));
    }
    static bool AllLanes(Mask4 m) {
#if defined(__SSE__)
        return __builtin_ia32_movmskps(reinterpret_cast<Float4>(m)) == 15;
#else
        return All(m);
#endif
    }
    // Boxes a walk takes uncopied are tested as they are.
    static const Aabb& ProbeOf(const Aabb& a) { return a; }
    static bool Overlap(const Aabb& a, const Aabb& b) {
        return (a.lo.x <= b.hi.x) & (b.lo.x <= a.hi.x) & (a.lo.z <= b.hi.z) & (b.lo.z <= a.hi.z) &
               (a.lo.y <= b.hi.y) & (b.lo.y <= a.hi.y);
    }
    // Entry{lo.x, -hi.x, lo.z, -hi.z, lo.y, -hi.y, item, cell}, from the box's two halves.
    static Entry MakeEntry(const Aabb& b, uint32_t item, uint32_t cell) {
        static_assert(sizeof(Aabb) == 6 * sizeof(float), "a box is its two corners, side by side");
        Float4 low, high;
        std::memcpy(&low, &b.lo.x, sizeof low);    // lo.x lo.y lo.z hi.x
        std::memcpy(&high, &b.lo.z, sizeof high);  // lo.z hi.x hi.y hi.z
        const Float4 xz = __builtin_shufflevector(low, -high, 0, 5, 2, 7);
        const Float4 y = __builtin_shufflevector(low, -high, 1, 6, 1, 6);
        Entry e;
        std::memcpy(&e.loX, &xz, sizeof xz);
        std::memcpy(&e.loY, &y, 2 * sizeof(float));
        e.item = item;
        e.cell = cell;
        return e;
    }
    template <class F>
    static void Report(uint32_t a, uint32_t b, F&& f) {
        if (a < b) {
            f(static_cast<int>(a), static_cast<int>(b));
        } else {
            f(static_cast<int>(b), static_cast<int>(a));
        }
    }
    void BuildGrids(const Aabb* boxes, int count, const uint8_t* groupOf, const GroupSet* meets);
    // Copies the boxes of any grid left without them that the walk cannot do without, and
    // sizes the walk's ring.
    void Finish(const Aabb* boxes);
    // Whether the boxes fill one grid of one group, whose pairs are all of its own.
    bool OneGrid() const { return levelCount_ == 1 && Grid(0).group != kMixed; }
    // The walk of ForEachEntryPair(box, f) over one dense grid whose boxes were not copied.
    template <class B, class F>
    void WalkOrder(B&& box, F&& f) const;
    // Sets a grid's cells from the boxes listed in `list` (all of them if null).
    static void Measure(Level& level, const Aabb* boxes, const uint32_t* list, size_t count,
                        bool last);
    // The same for all the boxes, counting those of each group in `inGroup`.
    static void MeasureGroups(Level& level, const Aabb* boxes, size_t count, const uint8_t* groupOf,
                              uint32_t* inGroup);
    // A grid's cells from the spread of the centres and the mean and largest width.
    static void SetCells(Level& level, float loX, float loZ, float hiX, float hiZ, double mean,
                         float widest, bool last);
    // Sorts the listed boxes into a measured grid; those too wide for it go to `wider_`.
    void Fill(Level& level, const Aabb* boxes, const uint32_t* list, size_t count);
    // The finest grid of every group at once, from the cells measured into levels_[0], in
    // fewer passes over the boxes than a Fill() per group: each box's cell is found once, and
    // it is counted in its group's bucket there and then. Only where every group's table of
    // cells is small; returns false, having done nothing, where it is not.
    bool FillGroups(const Aabb* boxes, size_t count, const uint8_t* groupOf, uint32_t* inGroup);
    // The same, where it does not: a Fill() of each group's grid in turn.
    void FillEachGroup(const Aabb* boxes, size_t count, const uint8_t* groupOf);
    // A group's grid too sparse to be dense, from the cells FillGroups() found.
    void FillHashed(Level& grid, const Aabb* boxes, const uint8_t* groupOf);
    // The next grid of this build, in the store's place for that group or cell size, so
    // that each keeps the buffers it grew to.
    Level& NextGrid(int place);
    const Level& Grid(int i) const { return levels_[gridPlace_[i]]; }
    bool Meet(uint8_t g, uint8_t h) const { return (meets_[g] >> h & 1) != 0; }
    // Whether the boxes of two entries may touch, for grids of mixed groups.
    bool EntriesMeet(int a, int b) const {
        return !grouped_ || Meet(groups_[items_[a]], groups_[items_[b]]);
    }

    static constexpr int kPlaces = kMaxGroups + kMaxLevels;
    std::vector<Level> levels_;        // the store: a group's finest grid, then each coarser size
    uint8_t gridPlace_[kPlaces] = {};  // this build's grids, finest first
    int levelCount_ = 0;
    int tiers_ = 0;
    int window_ = 1;
    bool copyBoxes_ = true;  // in the build under way
    size_t boxCount_ = 0;    // its boxes
    size_t expected_ = 0;    // the most boxes ExpectBoxes() was told of
    // The room a buffer of one element per box takes when it must grow.
    size_t Room() const { return std::max(boxCount_, expected_); }
    bool grouped_ = false;
    GroupSet meets_[kMaxGroups] = {};
    std::vector<uint8_t> groups_;    // per box, when grouped
    std::vector<uint32_t> byGroup_;  // the finest grid's boxes, group by group
    std::vector<uint32_t> cellOf_;   // per box: its cell in the level being built
    std::vector<uint32_t> bucketOf_;  // per box: its bucket in its group's grid (FillGroups)
    std::vector<uint32_t> pending_;
    std::vector<uint32_t> sparse_;  // the boxes of groups whose grids are hashed (FillGroups)
    std::vector<uint32_t> wider_;
    std::vector<uint32_t> rows_;   // per row of the level being built: its first box
    std::vector<uint32_t> inRow_;  // its boxes, row by row
    std::vector<uint16_t> inRowColumn_;
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> items_;     // per entry, its box (the first entryCount_ are this build's)
    size_t entryCount_ = 0;
    std::vector<uint32_t> cells_;     // per entry of a grid whose boxes were not copied: its cell
    mutable std::vector<Aabb> ring_;  // the boxes in view of WalkOrder(), its scratch
};

template <class F>
void BroadPhase::Level::PairWithCell(const Probe& a, int self, int32_t column, int32_t row,
                                     F&& f) const {
    uint32_t b = Bucket(column, row), cellId = CellId(column, row);
    for (uint32_t j = starts[b], end = starts[b + 1]; j < end; ++j) {
        const Entry& c = entries[j];
        if (c.cell == cellId && Overlap(a, c)) f(self, static_cast<int>(offset + j));
    }
}

template <class Box, class Cell, class R, class F>
void BroadPhase::Level::WalkDense(Box&& boxOf, Cell&& cellOf, R&& ready, F&& f) const {
    // Each cell with itself, then with the cell to its right and the three in the row above:
    // two runs of buckets, so two runs of entries, found once per cell as the walk over the
    // entries enters it.
    uint32_t count = size;
    uint32_t cellNow = UINT32_MAX, rightEnd = 0, aboveBegin = 0, aboveEnd = 0, readyEnd = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t c = cellOf(i);
        if (c != cellNow) {
            cellNow = c;
            int32_t x = static_cast<int32_t>(c & 0xffff);
            int32_t z = static_cast<int32_t>(c >> 16);
            uint32_t b = static_cast<uint32_t>(x + z * cellsX);
            rightEnd = starts[x + 1 < cellsX ? b + 2 : b + 1];
            aboveBegin = aboveEnd = 0;
            if (z + 1 < cellsZ) {
                uint32_t above = b + static_cast<uint32_t>(cellsX);
                aboveBegin = starts[x > 0 ? above - 1 : above];
                aboveEnd = starts[x + 1 < cellsX ? above + 2 : above + 1];
            }
            // Every entry this cell pairs with lies before the larger of the two ends.
            // They are made ready a batch at a time, which keeps the loop predictable.
            uint32_t last = std::max(rightEnd, aboveEnd);
            if (readyEnd < last) {
                last = std::min(count, std::max(last, readyEnd + kReadyBatch));
                for (; readyEnd < last; ++readyEnd) ready(readyEnd);
            }
        }
        const auto& a = ProbeOf(boxOf(i));
        int self = static_cast<int>(offset + i);
        for (uint32_t j = i + 1; j < rightEnd; ++j)
            if (Overlap(a, boxOf(j))) f(self, static_cast<int>(offset + j));
        for (uint32_t j = aboveBegin; j < aboveEnd; ++j)
            if (Overlap(a, boxOf(j))) f(self, static_cast<int>(offset + j));
    }
}

template <class R, class F>
void BroadPhase::Level::ForEachPair(R&& ready, F&& f) const {
    assert(copied && "pairs of a grid built by BuildOrder() are only had by its walk");
    if (dense) {
        const Entry* e = entries.data();
        WalkDense([e](uint32_t i) -> const Entry& { return e[i]; },
                  [e](uint32_t i) { return e[i].cell; },
                  [&](uint32_t k) { ready(static_cast<int>(offset + k)); }, f);
        return;
    }
    for (uint32_t k = 0; k < entries.size(); ++k) ready(static_cast<int>(offset + k));
    for (uint32_t b = 0; b < buckets; ++b) {
        uint32_t begin = starts[b], end = starts[b + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const Entry& e = entries[i];
            const Probe a = ProbeOf(e);
            int self = static_cast<int>(offset + i);
            for (uint32_t j = i + 1; j < end; ++j) {
                const Entry& c = entries[j];
                if (c.cell == e.cell && Overlap(a, c)) f(self, static_cast<int>(offset + j));
            }
            int32_t x = static_cast<int32_t>(e.cell & 0xffff);
            int32_t z = static_cast<int32_t>(e.cell >> 16);
            bool right = x + 1 < cellsX, left = x > 0;
            if (right) PairWithCell(a, self, x + 1, z, f);
            if (z + 1 < cellsZ) {
                if (left) PairWithCell(a, self, x - 1, z + 1, f);
                PairWithCell(a, self, x, z + 1, f);
                if (right) PairWithCell(a, self, x + 1, z + 1, f);
            }
        }
    }
}

template <class F>
void BroadPhase::Level::PairAcross(const Level& dense, F&& f) const {
    // Every box of either grid is narrow for their cells, so two that overlap have the
    // centres of their boxes in cells next to each other: each cell of this grid pairs with
    // the three by three cells round it in the other, three runs of its entries, found once
    // for all the entries of the cell. Only the runs that hold entries are kept.
    uint32_t cellNow = UINT32_MAX;
    uint32_t runs[3][2] = {};
    int rows = 0;
    const Entry* other = dense.entries.data();
    const Entry* walk = entries.data();
    const uint32_t* otherStarts = dense.starts.data();
    for (uint32_t i = 0, count = size; i < count; ++i) {
        const Entry& e = walk[i];
        if (e.cell != cellNow) {
            cellNow = e.cell;
            int32_t x = static_cast<int32_t>(e.cell & 0xffff);
            int32_t z = static_cast<int32_t>(e.cell >> 16);
            uint32_t x0 = static_cast<uint32_t>(x > 0 ? x - 1 : 0);
            uint32_t x1 = static_cast<uint32_t>(x + 1 < cellsX ? x + 1 : x);
            rows = 0;
            for (int32_t row = z > 0 ? z - 1 : 0, last = z + 1 < cellsZ ? z + 1 : z; row <= last;
                 ++row) {
                uint32_t first = static_cast<uint32_t>(row) * static_cast<uint32_t>(cellsX);
                runs[rows][0] = otherStarts[first + x0];
                runs[rows][1] = otherStarts[first + x1 + 1];
                rows += runs[rows][0] < runs[rows][1];
            }
        }
        if (rows == 0) continue;
        const Probe a = ProbeOf(e);
        const int self = static_cast<int>(offset + i);
        for (int r = 0; r < rows; ++r)
            for (uint32_t j = runs[r][0], end = runs[r][1]; j < end; ++j)
                if (Overlap(a, other[j])) f(self, static_cast<int>(dense.offset + j));
    }
}

template <class F>
void BroadPhase::Level::Visit(const Entry& e, F&& f) const {
    assert(copied && "a grid built by BuildOrder() cannot be queried");
    if (buckets == 0) return;
    // A box that meets `e` has its centre within half a cell of it.
    float half = 0.5f * cell;
    int32_t x0 = Column(e.loX - half), x1 = Column(-e.negHiX + half);
    int32_t z0 = Row(e.loZ - half), z1 = Row(-e.negHiZ + half);
    const Probe a = ProbeOf(e);
    uint64_t cells = uint64_t(x1 - x0 + 1) * uint64_t(z1 - z0 + 1);
    if (cells > size) {
        // More cells than boxes: reading every box once is cheaper.
        const Entry* all = entries.data();
        for (uint32_t j = 0, count = size; j < count; ++j)
            if (Overlap(a, all[j])) f(j);
        return;
    }
    if (dense) {
        // The cells of a row are a run of buckets, so a run of entries.
        for (int32_t z = z0; z <= z1; ++z) {
            uint32_t first = static_cast<uint32_t>(x0 + z * cellsX);
            uint32_t last = static_cast<uint32_t>(x1 + z * cellsX);
            for (uint32_t j = starts[first], end = starts[last + 1]; j < end; ++j)
                if (Overlap(a, entries[j])) f(j);
        }
        return;
    }
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t b = Bucket(x, z), cellId = CellId(x, z);
            for (uint32_t j = starts[b], end = starts[b + 1]; j < end; ++j) {
                const Entry& c = entries[j];
                if (c.cell == cellId && Overlap(a, c)) f(j);
            }
        }
    }
}

template <class B, class F>
void BroadPhase::ForEachEntryPair(B&& box, F&& f) const {
    if (OneGrid() && Meet(Grid(0).group, Grid(0).group)) {
        if (Grid(0).copied) {
            Grid(0).ForEachPair([&](int k) { box(k); }, f);
        } else {
            WalkOrder(box, f);
        }
        return;
    }
    for (int k = 0; k < EntryCount(); ++k) box(k);
    ForEachEntryPair(f);
}

template <class B, class F>
void BroadPhase::WalkOrder(B&& box, F&& f) const {
    const Level& grid = Grid(0);
    const uint32_t mask = static_cast<uint32_t>(window_) - 1;
    Aabb* ring = ring_.data();
    const uint32_t* cells = cells_.data();
    grid.WalkDense([ring, mask](uint32_t i) -> const Aabb& { return ring[i & mask]; },
                   [cells](uint32_t i) { return cells[i]; },
                   [&](uint32_t k) { ring[k & mask] = box(static_cast<int>(k)); }, f);
}

template <class F>
void BroadPhase::ForEachEntryPair(F&& f) const {
    auto none = [](int) {};
    for (int l = 0; l < levelCount_; ++l) {
        const Level& level = Grid(l);
        if (level.group != kMixed) {
            // A group's grid of the finest cells: with itself, then with the groups before.
            if (Meet(level.group, level.group)) level.ForEachPair(none, f);
            for (int k = 0; k < l; ++k) {
                const Level& other = Grid(k);
                if (!Meet(other.group, level.group)) continue;
                const bool walkThis = level.entries.size() <= other.entries.size();
                const Level& walk = walkThis ? level : other;
                const Level& look = walkThis ? other : level;
                if (look.dense) {
                    walk.PairAcross(look, f);
                    continue;
                }
                for (uint32_t w = 0; w < walk.entries.size(); ++w) {
                    int self = static_cast<int>(walk.offset + w);
                    look.Visit(walk.entries[w],
                               [&](uint32_t j) { f(self, static_cast<int>(look.offset + j)); });
                }
            }
            continue;
        }
        level.ForEachPair(none, [&](int a, int b) {
            if (EntriesMeet(a, b)) f(a, b);
        });
        // Its boxes meet the narrower ones of every finer grid.
        for (int finer = 0; finer < l; ++finer) {
            const Level& fine = Grid(finer);
            for (uint32_t w = 0; w < level.entries.size(); ++w) {
                int wide = static_cast<int>(level.offset + w);
                if (fine.group != kMixed && grouped_ && !Meet(groups_[items_[wide]], fine.group))
                    continue;
                fine.Visit(level.entries[w], [&](uint32_t j) {
                    int narrow = static_cast<int>(fine.offset + j);
                    if (fine.group != kMixed || EntriesMeet(narrow, wide)) f(narrow, wide);
                });
            }
        }
    }
}

template <class F>
void BroadPhase::Query(const Aabb& box, F&& f) const {
    Entry q = MakeEntry(box, 0, 0);
    for (int l = 0; l < levelCount_; ++l) {
        const Level& level = Grid(l);
        level.Visit(q, [&](uint32_t j) { f(static_cast<int>(level.entries[j].item)); });
    }
}

}  // namespace ca
