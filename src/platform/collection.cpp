/*
 * A list of items that hold a back pointer to it. The collection owns them and deletes them, and
 * each item's destructor takes itself out of items_, so Delete and Clear only need to delete.
 */
#include <tobrix/platform/collection.h>

#include <algorithm>

#include <tobrix/platform/exceptions.h>

namespace tobrix {

TCollection::TCollection(TObject* owner) : owner_(owner) {}

TCollection::~TCollection() {
  Clear();
}

void TCollection::IndexError(int index) {
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

TCollectionItem* TCollection::Items(int index) const {
  // Out-of-range indices raise EListError naming the index.
  if (index < 0 || index >= Count())
    IndexError(index);
  return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  return NewItem();
}

TCollectionItem* TCollection::NewItem() {
  return new TCollectionItem(this);
}

void TCollection::Delete(int index) {
  delete Items(index);
}

void TCollection::Clear() {
  // Each item removes itself from items_ in its destructor.
  while (!items_.empty())
    delete items_.back();
}

void TCollection::Assign(const TCollection& source) {
  if (&source == this)
    return;
  Clear();
  // Each copy is a new item from Add, so a derived collection's NewItem decides the item type.
  for (const TCollectionItem* item : source.items_)
    Add()->Assign(*item);
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
}

void TCollection::RemoveItem(TCollectionItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end())
    items_.erase(it);
  // The back pointer is cleared even when the item was not in the list.
  item->collection_ = nullptr;
}

void TCollection::MoveItem(int from, int to) {
  if (to < 0 || to >= Count())
    IndexError(to);
  const auto begin = items_.begin();
  // Rotating moves one item and shifts the others: in [a,b,c,d], 1 to 3 gives [a,c,d,b], and 3 to
  // 1 gives [a,d,b,c].
  if (from < to)
    std::rotate(begin + from, begin + from + 1, begin + to + 1);
  else
    std::rotate(begin + to, begin + from, begin + from + 1);
}

} // namespace tobrix
