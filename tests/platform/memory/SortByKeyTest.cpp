#include "platform/memory/SortByKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Record {
    uint64_t key;
    uint32_t index;  // its place before sorting, so that each record can be told apart
};

// In key order, and records of equal keys by their places before, as neither sort keeps
// those in any set order.
std::vector<Record> Sorted(std::vector<Record> v) {
    std::sort(v.begin(), v.end(), [](const Record& a, const Record& b) {
        return a.key < b.key || (a.key == b.key && a.index < b.index);
    });
    return v;
}

// Few keys and many, differing in some bytes only, in every byte, in none, and many alike:
// the radix sort skips the bytes every key shares; each count must give every record once,
// in key order.
TEST(SortByKeyTest, GivesTheStableOrderOfAComparisonSort) {
    struct Case {
        const char* name;
        size_t count;
        uint64_t mask;  // the bits of a key that may differ
        uint64_t base;
    };
    const Case cases[] = {
        {"empty", 0, ~0ull, 0},
        {"one", 1, ~0ull, 7},
        {"a few hundred", 300, 0x000fffff000fffffull, 0},
        {"all bytes", 9000, ~0ull, 0},
        {"low and high halves, as pairs of orders", 6000, 0x000fffff000fffffull, 1ull << 40},
        {"one byte", 5000, 0xff00, 0x1234000000000000ull},
        {"many equal", 5000, 0x3, 0},
        {"all equal", 5000, 0, 42},
    };
    std::mt19937_64 random(5);
    std::vector<Record> scratch;
    for (const Case& c : cases) {
        std::vector<Record> v;
        for (size_t i = 0; i < c.count; ++i)
            v.push_back({c.base | (random() & c.mask), static_cast<uint32_t>(i)});
        std::vector<Record> expected = Sorted(v);
        ca::SortByKey(v, scratch, [](const Record& r) { return r.key; });
        ASSERT_EQ(v.size(), expected.size()) << c.name;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            ASSERT_LE(v[i].key, v[i + 1].key) << c.name << " at " << i;
        v = Sorted(v);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(v[i].index, expected[i].index) << c.name << " at " << i;
    }
}

}  // namespace
