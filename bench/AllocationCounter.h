#pragma once
// A count of the benchmark program's heap allocations. The global operator new is replaced in
// the benchmark binary alone (AllocationCounter.cpp), so the game is built and runs without it.

#include <cstdint>

namespace hop::bench {

/// Allocations made so far through any form of operator new, by every thread of the process.
int64_t heapAllocations();

}  // namespace hop::bench
