/*
 * An item that joins its collection when it is made and leaves it when it is destroyed. Its index
 * is its position in the collection's vector.
 */
#include <tobrix/platform/collection_item.h>

#include <tobrix/platform/collection.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

TCollectionItem::TCollectionItem(TCollection* collection) {
  // With a null collection, the item stands alone and Index returns -1.
  if (collection)
    collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (collection_)
    collection_->RemoveItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_)
    return -1;
  const auto& items = collection_->items_;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == this)
      return static_cast<int>(i);
  return -1;
}

void TCollectionItem::SetIndex(int value) {
  const int current = Index();
  // Does nothing outside a collection or at the same index; a target out of range raises through
  // MoveItem.
  if (current >= 0 && current != value)
    collection_->MoveItem(current, value);
}

std::string TCollectionItem::GetDisplayName() const {
  return ClassName();
}

void TCollectionItem::Assign(const TObject& source) {
  throw EConvertError(Format("Cannot assign a %s to a %s", {source.ClassName(), ClassName()}));
}

TObject* TCollectionItem::GetOwner() const {
  return collection_;
}

} // namespace tobrix
