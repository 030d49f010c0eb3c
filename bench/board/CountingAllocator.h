// Heap allocations made by this process so far: the benchmark binary replaces the global
// operator new so a hot path can be shown to allocate nothing.
#pragma once

#include <cstdint>

uint64_t heapAllocations();
