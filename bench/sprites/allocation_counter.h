#pragma once
#include <cstdint>

// The number of heap allocations made through the global operator new (single objects
// and arrays) since the program started. Linking allocation_counter.cpp replaces the
// global operator new and delete to keep it.
uint64_t AllocationCount();
