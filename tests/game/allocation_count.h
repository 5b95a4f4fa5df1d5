#pragma once
#include <cstdint>

// The number of heap allocations made through the global operator new (every form:
// single objects, arrays, aligned, non-throwing) since the program started. Linking
// allocation_count.cpp replaces the global operator new and delete to keep it.
uint64_t AllocationCount();
