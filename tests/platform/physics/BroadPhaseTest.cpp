#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/physics/BroadPhase.h"
#include "platform/random/Random.h"

namespace ca {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

struct Layout {
    const char* what;
    uint64_t seed;
    int count;
    float area;      // boxes are scattered over area x area
    float smallest;  // box sizes range over [smallest, largest]
    float largest;
    int walls;          // long boxes crossing the area
    float outlier = 0;  // if set, one more box this far away
};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.what;
}

std::vector<Aabb> MakeBoxes(const Layout& l) {
    Random r(l.seed);
    std::vector<Aabb> boxes;
    for (int i = 0; i < l.count; ++i) {
        Vec3 c(r.Range(0.0f, l.area), r.Range(-1.0f, 1.0f), r.Range(0.0f, l.area));
        Vec3 e(r.Range(l.smallest, l.largest), r.Range(l.smallest, l.largest),
               r.Range(l.smallest, l.largest));
        boxes.push_back({c - e * 0.5f, c + e * 0.5f});
    }
    for (int i = 0; i < l.walls; ++i) {
        float at = r.Range(0.0f, l.area);
        boxes.push_back(i % 2 ? Aabb{{at, -2, 0}, {at + 0.2f, 2, l.area}}
                              : Aabb{{0, -2, at}, {l.area, 2, at + 0.2f}});
    }
    if (l.outlier > 0) boxes.push_back({Vec3(l.outlier), Vec3(l.outlier + 1)});
    return boxes;
}

Pairs BruteForce(const std::vector<Aabb>& boxes) {
    Pairs out;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(boxes.size()); ++j)
            if (boxes[i].Overlaps(boxes[j])) out.emplace_back(i, j);
    return out;
}

// The pairs of ForEachEntryPair(box, f), as box numbers, checking the ring's promise on
// the way: every entry asked for once and in order, and each pair's two entries still in
// their slots of a ring of Window() entries.
Pairs RingPairs(const BroadPhase& grid, const std::vector<Aabb>& boxes, const char* what) {
    const int window = grid.Window();
    EXPECT_GT(window, 0);
    EXPECT_EQ(window & (window - 1), 0) << what << ": the window is a power of two";
    std::vector<int> ring(static_cast<size_t>(window), -1);
    int next = 0;
    Pairs out;
    grid.ForEachEntryPair(
        [&](int k) {
            EXPECT_EQ(k, next++) << what;
            ring[static_cast<size_t>(k % window)] = k;
            return boxes[static_cast<size_t>(grid.Item(k))];
        },
        [&](int a, int b) {
            EXPECT_EQ(ring[static_cast<size_t>(a % window)], a) << what << ": entry " << a;
            EXPECT_EQ(ring[static_cast<size_t>(b % window)], b) << what << ": entry " << b;
            int x = grid.Item(a), y = grid.Item(b);
            out.emplace_back(std::min(x, y), std::max(x, y));
        });
    EXPECT_EQ(next, grid.EntryCount()) << what;
    std::sort(out.begin(), out.end());
    return out;
}

class BroadPhaseLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(BroadPhaseLayouts, PairsAndQueriesEqualBruteForce) {
    const Layout& l = GetParam();
    std::vector<Aabb> boxes = MakeBoxes(l);
    BroadPhase grid;
    grid.Build(boxes.data(), static_cast<int>(boxes.size()));

    Pairs found;
    grid.ForEachPair([&](int a, int b) {
        EXPECT_LT(a, b);
        found.emplace_back(a, b);
    });
    std::sort(found.begin(), found.end());
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end())
        << l.what << ": a pair was reported twice";
    EXPECT_EQ(found, BruteForce(boxes)) << l.what;

    // Entries are the boxes in another order, and pair up the same way.
    ASSERT_EQ(grid.EntryCount(), static_cast<int>(boxes.size()));
    std::vector<int> items;
    for (int k = 0; k < grid.EntryCount(); ++k) items.push_back(grid.Item(k));
    std::sort(items.begin(), items.end());
    for (int k = 0; k < static_cast<int>(items.size()); ++k) ASSERT_EQ(items[k], k);
    Pairs byEntry;
    grid.ForEachEntryPair([&](int a, int b) {
        int x = grid.Item(a), y = grid.Item(b);
        byEntry.emplace_back(std::min(x, y), std::max(x, y));
    });
    std::sort(byEntry.begin(), byEntry.end());
    EXPECT_EQ(byEntry, found) << l.what;
    EXPECT_EQ(RingPairs(grid, boxes, l.what), found) << l.what;
    // Built for that walk alone, the grid keeps the same order and finds the same pairs.
    std::vector<int> order;
    for (int k = 0; k < grid.EntryCount(); ++k) order.push_back(grid.Item(k));
    BroadPhase walk;
    walk.BuildOrder(boxes.data(), static_cast<int>(boxes.size()));
    ASSERT_EQ(walk.EntryCount(), grid.EntryCount());
    for (int k = 0; k < walk.EntryCount(); ++k) ASSERT_EQ(walk.Item(k), order[k]) << l.what;
    EXPECT_EQ(walk.Window(), grid.Window()) << l.what;
    EXPECT_EQ(RingPairs(walk, boxes, l.what), found) << l.what;

    Random r(l.seed + 99);
    for (int q = 0; q < 20; ++q) {
        Vec3 c(r.Range(-2.0f, l.area + 2), 0, r.Range(-2.0f, l.area + 2));
        Vec3 e(r.Range(0.1f, l.area * 0.3f), 1, r.Range(0.1f, l.area * 0.3f));
        Aabb box{c - e, c + e};
        std::vector<int> got, want;
        grid.Query(box, [&](int i) { got.push_back(i); });
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (boxes[i].Overlaps(box)) want.push_back(i);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << l.what << ", query " << q;
    }
}

// The same boxes in groups, some of which never meet (themselves or each other): the pairs
// are those of brute force between groups that meet, and no others. The groups are of like
// sizes, or one of them is a handful among the crowd of another, as leaders are.
class BroadPhaseGroups : public ::testing::TestWithParam<std::tuple<Layout, bool>> {};

TEST_P(BroadPhaseGroups, PairsEqualBruteForceBetweenGroupsThatMeet) {
    const auto& [l, few] = GetParam();
    std::vector<Aabb> boxes = MakeBoxes(l);
    Random r(l.seed + 7);
    std::vector<uint8_t> groupOf;
    for (size_t i = 0; i < boxes.size(); ++i) {
        int g = few ? (r.Range(0, 40) == 0 ? 3 : r.Range(0, 2)) : r.Range(0, 4);
        groupOf.push_back(static_cast<uint8_t>(g));  // groups 0 to 3
    }
    // 0 and 1 each never meet themselves; 1 never meets 2; 3 meets everything.
    BroadPhase::GroupSet meets[BroadPhase::kMaxGroups] = {0b1110, 0b1001, 0b1101, 0b1111};
    BroadPhase grid;
    grid.Build(boxes.data(), static_cast<int>(boxes.size()), groupOf.data(), meets);

    Pairs found;
    grid.ForEachPair([&](int a, int b) { found.emplace_back(a, b); });
    std::sort(found.begin(), found.end());
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end())
        << l.what << ": a pair was reported twice";
    Pairs want;
    for (auto [a, b] : BruteForce(boxes))
        if (meets[groupOf[a]] >> groupOf[b] & 1) want.emplace_back(a, b);
    EXPECT_EQ(found, want) << l.what;
    EXPECT_EQ(RingPairs(grid, boxes, l.what), want) << l.what;
    BroadPhase walk;
    walk.BuildOrder(boxes.data(), static_cast<int>(boxes.size()), groupOf.data(), meets);
    EXPECT_EQ(RingPairs(walk, boxes, l.what), want) << l.what;
    // However each build sorts the groups' grids, the entries come in the same order and the
    // pairs in the same sequence, which is what makes a step replay the same.
    ASSERT_EQ(walk.EntryCount(), grid.EntryCount());
    for (int k = 0; k < walk.EntryCount(); ++k) ASSERT_EQ(walk.Item(k), grid.Item(k)) << l.what;
    auto sequence = [&](const BroadPhase& g) {
        Pairs out;
        g.ForEachEntryPair([&](int k) { return boxes[static_cast<size_t>(g.Item(k))]; },
                           [&](int a, int b) { out.emplace_back(a, b); });
        return out;
    };
    EXPECT_EQ(sequence(walk), sequence(grid)) << l.what;

    Aabb all{Vec3(-1e6f), Vec3(1e6f)};
    int queried = 0;
    grid.Query(all, [&](int) { ++queried; });
    EXPECT_EQ(queried, static_cast<int>(boxes.size())) << "a query sees every group";
}

const Layout kLayouts[] = {Layout{"even crowd", 1, 600, 30, 0.4f, 0.8f, 0},
                           Layout{"even crowd, other seed", 2, 600, 30, 0.4f, 0.8f, 0},
                           Layout{"crowd with walls", 3, 500, 30, 0.3f, 1.0f, 6},
                           Layout{"mixed sizes", 4, 400, 20, 0.05f, 6.0f, 2},
                           Layout{"dense heap", 5, 300, 3, 0.5f, 1.0f, 0},
                           Layout{"scattered far apart", 6, 300, 50000, 0.5f, 1.0f, 0},
                           Layout{"points", 7, 200, 10, 0.0f, 0.0f, 0},
                           Layout{"crowd and one far outlier", 10, 500, 20, 0.3f, 0.9f, 2, 1e5f},
                           Layout{"one box", 8, 1, 10, 1.0f, 1.0f, 0},
                           Layout{"empty", 9, 0, 10, 1.0f, 1.0f, 0}};

INSTANTIATE_TEST_SUITE_P(Seeds, BroadPhaseLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

INSTANTIATE_TEST_SUITE_P(Seeds, BroadPhaseGroups,
                         ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::Bool()),
                         [](const auto& info) {
                             return "seed" + std::to_string(std::get<0>(info.param).seed) +
                                    (std::get<1>(info.param) ? "_few" : "_alike");
                         });

TEST(BroadPhase, PicksItsGridsByHowTheBoxesLie) {
    BroadPhase grid;
    std::vector<Aabb> far = MakeBoxes({"", 1, 300, 50000, 0.5f, 1.0f, 0});
    grid.Build(far.data(), static_cast<int>(far.size()));
    EXPECT_FALSE(grid.Dense());
    std::vector<Aabb> crowd = MakeBoxes({"", 1, 600, 30, 0.4f, 0.8f, 0});
    grid.Build(crowd.data(), static_cast<int>(crowd.size()));
    EXPECT_TRUE(grid.Dense());
    EXPECT_EQ(grid.Levels(), 1) << "boxes of one size share one grid";
    std::vector<Aabb> walled = MakeBoxes({"", 1, 600, 30, 0.4f, 0.8f, 4});
    grid.Build(walled.data(), static_cast<int>(walled.size()));
    EXPECT_EQ(grid.Levels(), 2) << "walls go to a coarser grid";
}

// The ring a walk needs spans a few rows of one grid, not the crowd; with a second grid
// every entry may pair with any other, and the ring spans them all.
TEST(BroadPhase, RingOfAWalkSpansRowsOfOneGrid) {
    BroadPhase grid;
    std::vector<Aabb> crowd = MakeBoxes({"", 1, 8000, 110, 0.4f, 0.8f, 0});
    grid.Build(crowd.data(), static_cast<int>(crowd.size()));
    EXPECT_LE(grid.Window(), 512);
    std::vector<Aabb> walled = MakeBoxes({"", 1, 8000, 110, 0.4f, 0.8f, 4});
    grid.Build(walled.data(), static_cast<int>(walled.size()));
    EXPECT_GE(grid.Window(), grid.EntryCount());
}

}  // namespace
}  // namespace ca
