#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include <tobrix/export.h>

namespace tobrix {

class TSprite;

/// The children of a sprite sorted for drawing: a contiguous array of non-owning sprite
/// pointers with free room kept at both ends. A new sprite of an already used Z goes to
/// the front of its run of equals, so a plain vector would shift the whole list for
/// every sibling created at Z 0 and again for each one destroyed; here inserting or
/// erasing shifts only the shorter side, which makes building and tearing down long
/// sibling lists linear. Reading is a plain pointer range, so the draw walk pays
/// nothing for it.
class TOBRIX_API TDrawOrderList {
public:
  TDrawOrderList() = default;
  TDrawOrderList(const TDrawOrderList&) = delete;
  TDrawOrderList& operator=(const TDrawOrderList&) = delete;

  /// How many sprites the list holds.
  size_t Count() const { return size_; }
  /// Whether the list holds none.
  bool Empty() const { return size_ == 0; }
  /// The sprite at index, which must be below Count (not checked); not owned.
  TSprite* operator[](size_t index) const { return data_[head_ + index]; }

  /// The entries in order. Valid until the list is next changed.
  TSprite* const* begin() const { return data_.get() + head_; }
  /// One past the last entry; valid as begin.
  TSprite* const* end() const { return data_.get() + head_ + size_; }

  /// Makes room so that inserting allocates nothing while the list holds at most count
  /// entries. Allocates when there is less room than that; if it throws, the list is
  /// unchanged.
  void Reserve(size_t count);
  /// Inserts sprite before the entry at index (index == Count() appends). Only this and
  /// Reserve can allocate; if it throws, the list is unchanged.
  void Insert(size_t index, TSprite* sprite);
  /// Removes the entry at index. Never allocates or throws.
  void Erase(size_t index) noexcept;
  /// Moves the entry at from so that it stands at index to afterwards, shifting the
  /// entries in between by one. Never allocates or throws.
  void Move(size_t from, size_t to) noexcept;

private:
  /// Makes room for one more entry on the side that needs it: re-centres the entries
  /// when the array is at most half full, else moves them to an array twice as large.
  void MakeRoom(bool atFront);

  std::unique_ptr<TSprite*[]> data_;
  size_t capacity_ = 0;
  size_t head_ = 0; // index of the first entry in data_
  size_t size_ = 0;
};

} // namespace tobrix
