#pragma once
// Recycles the memory of the small things that come and go in steady play: objects,
// behaviours, timed routines' frames and the short lists an object owns. Blocks are kept in
// free lists by size class; a block given back waits for the next request of its class, so
// once the game is warm, cloning and destroying cost no heap allocation. Blocks larger than
// kMaxBlock come from the heap and go back to it. Single-threaded, like the engine.
//
// In AddressSanitizer builds a waiting block is poisoned, so a use after free is still
// reported although the memory is recycled. What is still waiting at exit goes back to the
// heap then (LeakSanitizer does not look inside poisoned memory for the free lists' links).
//
// Classes take the pool with class-level operators (see Object and Behaviour):
//   static void* operator new(std::size_t n) { return BlockPool::Allocate(n); }
//   static void operator delete(void* p, std::size_t n) { BlockPool::Release(p, n); }
// With a virtual destructor, deleting through a base passes the dynamic type's size.
#include <cstddef>
#include <new>

namespace ca {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;  // size classes are multiples of this
    static constexpr std::size_t kMaxBlock = 4096;

    // A block of at least `size` bytes, aligned for any standard type.
    static void* Allocate(std::size_t size);
    // Gives back a block from Allocate with the size it was asked for.
    static void Release(void* block, std::size_t size) noexcept;

    // Blocks waiting in the free lists (for tests).
    static std::size_t Waiting();
};

// A standard allocator over the pool, for the short lists an object owns.
template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the pool aligns for standard types");
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace ca
