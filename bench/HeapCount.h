#pragma once
// The benchmark process counts its heap allocations (HeapCount.cpp replaces the global
// operator new), so a benchmark can report how many its work made once warmed up.

namespace hop::bench {

/// Heap allocations made by the process so far.
long heapAllocations();

}  // namespace hop::bench
