/*
 * Keeps sprite pointers in draw order in one array with free slots at both ends: the entries fill
 * slots head_ to head_ + size_ of capacity_. Insert and Erase shift whichever side of the index
 * holds fewer entries, and move head_ when the front side moves, so a change near either end
 * copies few pointers. When the end that must grow is full, MakeRoom re-centres the entries in
 * place if the array is at most half full, or else doubles it. Move rotates one entry within the
 * occupied slots and leaves the size as it is.
 */
#include <tobrix/sprites/draw_order_list.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace tobrix {

void TDrawOrderList::MakeRoom(bool atFront) {
  const bool roomy = size_ + 1 <= capacity_ / 2;
  const size_t newCapacity = roomy ? capacity_ : std::max<size_t>(1, capacity_ * 2);
  // Centre the entries, leaving the odd slot on the side that asked for room.
  const size_t spare = newCapacity - size_;
  // For example, capacity 8 and size 3 growing at the front: spare is 5 and newHead is 3, so three
  // slots are free in front and two behind.
  const size_t newHead = atFront ? (spare + 1) / 2 : spare / 2;
  if (roomy) {
    TSprite** base = data_.get();
    // The old and new ranges overlap, so the copy runs forwards when moving left and backwards
    // when moving right; no entry is overwritten before it is read.
    if (newHead < head_)
      std::copy(base + head_, base + head_ + size_, base + newHead);
    else
      std::copy_backward(base + head_, base + head_ + size_, base + newHead + size_);
  } else {
    std::unique_ptr<TSprite*[]> grown(new TSprite*[newCapacity]);
    std::copy(data_.get() + head_, data_.get() + head_ + size_, grown.get() + newHead);
    data_ = std::move(grown);
    capacity_ = newCapacity;
  }
  head_ = newHead;
}

void TDrawOrderList::Reserve(size_t count) {
  // Insert re-centres the entries instead of growing while the array is at most half
  // full, so twice the count of slots is what keeps it from ever growing.
  if (count > capacity_ / 2) {
    if (count > SIZE_MAX / 2)
      throw std::length_error("TDrawOrderList::Reserve: count too large");
    const size_t newCapacity = count * 2;
    std::unique_ptr<TSprite*[]> grown(new TSprite*[newCapacity]);
    const size_t newHead = (newCapacity - size_) / 2;
    std::copy(begin(), end(), grown.get() + newHead);
    data_ = std::move(grown);
    capacity_ = newCapacity;
    head_ = newHead;
  }
}

void TDrawOrderList::Insert(size_t index, TSprite* sprite) {
  const bool atFront = index < size_ / 2;
  // Only the free slots of the side that will shift are checked.
  if (atFront ? head_ == 0 : head_ + size_ == capacity_)
    MakeRoom(atFront);
  TSprite** first = data_.get() + head_;
  if (atFront) {
    std::copy(first, first + index, first - 1);
    --head_;
    first[index - 1] = sprite;
  } else {
    std::copy_backward(first + index, first + size_, first + size_ + 1);
    first[index] = sprite;
  }
  ++size_;
}

void TDrawOrderList::Erase(size_t index) noexcept {
  TSprite** first = data_.get() + head_;
  // The same shorter-side choice as in Insert; closing the gap from the front raises head_ by one.
  if (index < size_ / 2) {
    std::copy_backward(first, first + index, first + index + 1);
    ++head_;
  } else {
    std::copy(first + index + 1, first + size_, first + index);
  }
  --size_;
}

void TDrawOrderList::Move(size_t from, size_t to) noexcept {
  TSprite** first = data_.get() + head_;
  // rotate puts the entry at from in place to and shifts each entry between them one place toward
  // from.
  if (to < from)
    std::rotate(first + to, first + from, first + from + 1);
  else if (to > from)
    std::rotate(first + from, first + from + 1, first + to + 1);
}

} // namespace tobrix
