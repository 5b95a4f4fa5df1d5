#include "allocation_counter.h"

#include <cstdlib>
#include <new>

// Kept in a file of their own so that the compiler never inlines these into a caller
// and then mistakes the matching malloc and free for a new/free mismatch.

namespace {
uint64_t allocations = 0;
} // namespace

uint64_t AllocationCount() { return allocations; }

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
