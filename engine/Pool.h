#pragma once
// Small-block pools for scene objects and components. Objects of the same size come from the
// same slabs, so a frame's walk over thousands of behaviours touches memory in order, and
// objects made and removed every frame (trail dots) reuse blocks instead of calling malloc.

#include <cstddef>

namespace hop::pool {

/// A block of at least `size` bytes, aligned for any scalar type.
void* allocate(std::size_t size);
/// Returns a block; `size` is the size it was allocated with.
void release(void* block, std::size_t size) noexcept;

}  // namespace hop::pool
