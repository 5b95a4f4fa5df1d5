#pragma once
#include <cstddef>
#include <new>

#include <tobrix/sprites/sprite.h>
#include <tobrix/sprites/sprite_pool.h>

namespace tobrix {

/// Gives a sprite class its own TSpritePool of Capacity blocks, so that creating and
/// destroying its sprites during play allocates nothing: derive TDerived from
/// TPooledSprite<TDerived, TBase, Capacity> instead of from TBase (TSprite or a class
/// derived from it), and `new TDerived(parent)` takes a block from the pool. TBase's
/// constructors are inherited.
///
/// Every way a sprite dies gives the block back to the pool: `delete` through any
/// pointer type, the parent's destruction, DestroyChildren and the engine's
/// SweepKilled after Kill. `delete` keeps TSprite's behaviour during walks (the sprite
/// is killed or deferred, not destroyed at once). A constructor that throws gives the
/// block back as well.
///
/// The pool is made on first use and lives to the end of the program; when all its
/// blocks are in use, further sprites come from the heap (see TSpritePool).
template <class TDerived, class TBase, size_t Capacity> class TPooledSprite : public TBase {
public:
  using TBase::TBase;

  /// The pool of TDerived's blocks, shared by all of its sprites and by those of
  /// classes derived from it (those larger than TDerived get heap blocks).
  using TPool = TSpritePool<TDerived, Capacity>;

  /// The class's pool, made on first use; never destroyed, see TSpritePool.
  static TPool& Pool() {
    static TPool pool;
    return pool;
  }

  /// Takes the new sprite's block from Pool.
  static void* operator new(std::size_t size) { return Pool().Allocate(size); }
  /// Gives the block back to Pool when a constructor throws; `delete` uses the form
  /// below instead.
  static void operator delete(void* block) noexcept { Pool().Release(block); }
  /// `delete` on a sprite of this class: TSprite's operator delete, which destroys the
  /// sprite or puts that off while its tree is walked; the block then goes back to
  /// Pool through BlockRelease.
  static void operator delete(TPooledSprite* sprite, std::destroying_delete_t tag) {
    TSprite::operator delete(sprite, tag);
  }

protected:
  /// Frees blocks through Pool, which also hands heap blocks back to the heap.
  TSprite::TBlockRelease BlockRelease() const override { return &ReleaseBlock; }

private:
  static void ReleaseBlock(void* block) noexcept { Pool().Release(block); }
};

} // namespace tobrix
