/*
 * Serves requests of up to 1024 bytes from per-thread free lists, one per 16-byte size class, and
 * passes larger ones to the global operator new. An allocation reuses the block its class got back
 * last, and cuts a new one from the class's slab only when the list is empty. Blocks carry no
 * header, so release needs the allocated size to find the same class again.
 */
#include "engine/scene/Pool.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HOP_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HOP_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HOP_POISON(p, n) ((void)(p), (void)(n))
#define HOP_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace hop::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestPooled = 1024;
constexpr std::size_t kClasses = kLargestPooled / kGrain;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Slabs are kept for the life of the thread's pools; blocks go back to a free list, so a
// block released on another thread is still good memory for that thread's pool.
struct Pools {
    FreeBlock* free[kClasses] = {};
    char* cursor[kClasses] = {};
    char* end[kClasses] = {};
    std::vector<std::unique_ptr<char[]>> slabs;
};

Pools& pools() {
    thread_local Pools p;
    return p;
}

// Classes count from 0: sizes 1 to 16 give 0, 17 gives 1, 1024 gives 63. Size 0 would wrap around,
// so both callers raise it to 1 first.
std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestPooled) return ::operator new(size);
    Pools& p = pools();
    const std::size_t c = classOf(size);
    const std::size_t blockBytes = (c + 1) * kGrain;
    if (FreeBlock* block = p.free[c]) {
        HOP_UNPOISON(block, blockBytes);
        p.free[c] = block->next;
        return block;
    }
    // Both are null before the class's first slab, so this also covers the first allocation.
    if (p.cursor[c] == p.end[c]) {
        p.slabs.push_back(std::make_unique<char[]>(kSlabBytes));
        p.cursor[c] = p.slabs.back().get();
        // Stops after the last whole block, so the cursor meets the end exactly: 48-byte blocks
        // fill 65520 of 65536 bytes.
        p.end[c] = p.cursor[c] + (kSlabBytes / blockBytes) * blockBytes;
    }
    void* block = p.cursor[c];
    p.cursor[c] += blockBytes;
    return block;
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    Pools& p = pools();
    const std::size_t c = classOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    // Leaves out the first bytes, which now hold the list's link.
    HOP_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), (c + 1) * kGrain - sizeof(FreeBlock));
}

}  // namespace hop::pool
