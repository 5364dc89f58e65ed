#pragma once
// An allocator over the engine's small-block pools, for the little containers that every
// scene object carries, so making and removing objects costs no trips to malloc.

#include <cstddef>

namespace hop {

namespace pool {
/// A block of at least `size` bytes, aligned for any scalar type.
void* allocate(std::size_t size);
/// Returns a block; `size` is the size it was allocated with.
void release(void* block, std::size_t size) noexcept;
}  // namespace pool

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: allocators convert between element types
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

}  // namespace hop
