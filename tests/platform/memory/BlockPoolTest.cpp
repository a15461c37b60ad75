#include "platform/memory/BlockPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/memory/AddressSanitizer.h"

namespace ca {
namespace {

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSizeClass) {
    struct Case {
        std::size_t first, again;  // the size given back, and the size asked for next
        bool reused;
    };
    const Case cases[] = {
        {40, 40, true},      // the same size
        {33, 48, true},      // another size of the same class (33 to 48 bytes)
        {48, 49, false},     // the next class up
        {1, 0, true},        // the smallest class takes empty requests too
        {4096, 4096, true},  // the largest pooled size
    };
    for (const Case& c : cases) {
        void* a = BlockPool::Allocate(c.first);
        BlockPool::Release(a, c.first);
        void* b = BlockPool::Allocate(c.again);
        EXPECT_EQ(b == a, c.reused) << c.first << " then " << c.again;
        BlockPool::Release(b, c.again);
    }
}

TEST(BlockPool, FreedBlocksWaitAndLargeOnesGoBackToTheHeap) {
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(BlockPool::Allocate(200));
    std::size_t waiting = BlockPool::Waiting();
    for (void* b : blocks) BlockPool::Release(b, 200);
    EXPECT_EQ(BlockPool::Waiting(), waiting + 5);
    // Taken again in the reverse order of release, and none twice.
    for (int i = 4; i >= 0; --i) EXPECT_EQ(BlockPool::Allocate(200), blocks[size_t(i)]);
    for (void* b : blocks) BlockPool::Release(b, 200);

    std::size_t before = BlockPool::Waiting();
    void* big = BlockPool::Allocate(BlockPool::kMaxBlock + 1);
    BlockPool::Release(big, BlockPool::kMaxBlock + 1);
    EXPECT_EQ(BlockPool::Waiting(), before) << "a large block does not wait in the pool";
}

TEST(BlockPool, PoolAllocatorBacksAStandardList) {
    std::vector<int, PoolAllocator<int>> list;
    for (int i = 0; i < 100; ++i) list.push_back(i);
    EXPECT_EQ(list[99], 99);
    const int* buffer = list.data();
    std::size_t capacity = list.capacity();
    std::vector<int, PoolAllocator<int>>().swap(list);
    std::vector<int, PoolAllocator<int>> again;
    again.reserve(capacity);
    EXPECT_EQ(again.data(), buffer) << "the buffer of the same size is reused";
}

#ifdef CA_ASAN
TEST(BlockPool, AWaitingBlockIsPoisonedForTheAddressSanitizer) {
    auto* p = static_cast<char*>(BlockPool::Allocate(64));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 10));
    BlockPool::Release(p, 64);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 63));
    EXPECT_EQ(BlockPool::Allocate(64), p);
    EXPECT_FALSE(__asan_address_is_poisoned(p + 63));
    BlockPool::Release(p, 64);
}
#endif

}  // namespace
}  // namespace ca
