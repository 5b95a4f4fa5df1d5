#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

namespace tobrix {

/// A fixed set of Capacity memory blocks, each big enough for one T, reserved inside
/// the pool itself (no heap behind it), handed out and taken back without touching the
/// heap. Made for sprites that a game spawns and kills during play, through
/// TPooledSprite; it knows nothing of sprites and serves any class.
///
/// When every block is in use, or a block larger than a T is asked for (a class
/// derived from T), Allocate falls back to the global operator new and counts it in
/// HeapBlocks: a spawn never fails because a pool was sized on a guess, and a
/// benchmark or a test sees the guess was short. Release tells the two kinds apart by
/// address. A game that wants a hard limit checks InUse against Capacity before it
/// spawns.
///
/// The pool is trivially destructible, so one kept in a static variable still takes
/// blocks back from objects destroyed during program exit. Not thread-safe: one pool
/// serves one thread, as the sprite tree does.
template <class T, size_t Capacity> class TSpritePool {
  static_assert(Capacity > 0, "a pool holds at least one block");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "the heap fallback gives only the default alignment");

public:
  /// The number of blocks the pool holds.
  static constexpr size_t kCapacity = Capacity;
  /// The size of each block in bytes: room for one T.
  static constexpr size_t kBlockSize = sizeof(T);

  /// A pool with every block free.
  TSpritePool() noexcept {
    for (size_t i = 0; i < Capacity; ++i)
      blocks_[i].Next = i + 1 < Capacity ? &blocks_[i + 1] : nullptr;
    free_ = &blocks_[0];
  }
  TSpritePool(const TSpritePool&) = delete;
  TSpritePool& operator=(const TSpritePool&) = delete;

  /// A block of at least size bytes: a free one of the pool when size fits in a block,
  /// else one from the global operator new (counted in HeapBlocks). Raises
  /// std::bad_alloc only when the heap fallback does.
  [[nodiscard]] void* Allocate(size_t size) {
    if (size <= kBlockSize && free_) {
      TBlock* block = free_;
      free_ = block->Next;
      ++inUse_;
      return block->Bytes;
    }
    void* block = ::operator new(size);
    ++heapBlocks_;
    return block;
  }

  /// Takes back a block that Allocate returned: a pool block becomes free for the next
  /// Allocate, a heap block goes back to the global operator delete. Null is ignored.
  void Release(void* block) noexcept {
    if (!block)
      return;
    if (!Owns(block)) {
      ::operator delete(block);
      return;
    }
    auto* pooled = static_cast<TBlock*>(block);
    pooled->Next = free_;
    free_ = pooled;
    --inUse_;
  }

  /// Whether block is one of the pool's own blocks (as opposed to a heap fallback).
  bool Owns(const void* block) const noexcept {
    // std::less gives a total order over unrelated pointers, which < does not.
    std::less<const void*> below;
    return !below(block, &blocks_[0]) && below(block, &blocks_[Capacity]);
  }

  /// How many of the pool's own blocks are handed out now.
  size_t InUse() const noexcept { return inUse_; }
  /// How many blocks Allocate has taken from the heap so far, because the pool was
  /// exhausted or the size asked for did not fit; never goes down.
  uint64_t HeapBlocks() const noexcept { return heapBlocks_; }

private:
  /// One block: a T's bytes while handed out, a link of the free list while free.
  union alignas(T) TBlock {
    TBlock* Next;
    alignas(T) std::byte Bytes[sizeof(T)];
  };

  TBlock blocks_[Capacity];
  TBlock* free_ = nullptr; // the free blocks, most recently released first
  size_t inUse_ = 0;
  uint64_t heapBlocks_ = 0;
};

} // namespace tobrix
