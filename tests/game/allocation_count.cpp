#include "allocation_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements live in a file of their own so that the compiler never inlines one
// into a caller and then takes the matching malloc and free for a mismatched pair.
// Arrays and the non-throwing forms reach these through the library's own
// definitions, which call the single-object operators.

namespace {
uint64_t allocations = 0;

void* Allocate(std::size_t size, std::size_t alignment) {
  ++allocations;
  if (size == 0)
    size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t))
    p = std::malloc(size);
  else if (posix_memalign(&p, alignment, size) != 0)
    p = nullptr;
  if (!p)
    throw std::bad_alloc();
  return p;
}
} // namespace

uint64_t AllocationCount() {
  return allocations;
}

void* operator new(std::size_t size) {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
