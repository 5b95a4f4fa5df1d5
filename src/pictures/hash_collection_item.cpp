/*
 * Keeps each named item in its collection's name buckets and keeps cachedIndex_ equal to its
 * position. Construction links the item, renaming relinks it, moving rewrites the indices in
 * between, and destruction shifts later items down before unlinking. Link and Unlink need a
 * non-null collection, which every caller checks first.
 */
#include <tobrix/pictures/hash_collection_item.h>

#include <algorithm>

#include <tobrix/pictures/hash_collection.h>

namespace tobrix {

THashCollectionItem::THashCollectionItem(THashCollection* collection)
    : TCollectionItem(collection), hashCollection_(collection) {
  if (!hashCollection_)
    return;
  cachedIndex_ = hashCollection_->Count() - 1;
  Link();
}

THashCollectionItem::~THashCollectionItem() {
  if (!hashCollection_)
    return;
  // Later items move down one place: removing index 2 of 5 turns indices 3 and 4 into 2 and 3.
  for (int i = cachedIndex_ + 1; i < hashCollection_->Count(); ++i)
    if (THashCollectionItem* item = hashCollection_->NamedItem(i))
      --item->cachedIndex_;
  Unlink();
}

void THashCollectionItem::SetName(const std::string& value) {
  if (value == name_)
    return;
  name_ = value;
  if (!hashCollection_)
    return;
  // The bucket depends on the name, so the item moves to the bucket of its new name.
  Unlink();
  Link();
}

void THashCollectionItem::SetIndex(int value) {
  if (!hashCollection_ || value == cachedIndex_)
    return;
  const int from = cachedIndex_;
  TCollectionItem::SetIndex(value);
  // Only positions between the old and the new one change: moving from 1 to 4 rewrites items 1 to
  // 4 with their new positions.
  for (int i = std::min(from, value); i <= std::max(from, value); ++i)
    if (THashCollectionItem* item = hashCollection_->NamedItem(i))
      item->cachedIndex_ = i;
}

std::string THashCollectionItem::GetDisplayName() const {
  return name_.empty() ? TCollectionItem::GetDisplayName() : name_;
}

void THashCollectionItem::Assign(const TObject& source) {
  if (const auto* named = dynamic_cast<const THashCollectionItem*>(&source))
    SetName(named->name_);
  else
    TCollectionItem::Assign(source);
}

void THashCollectionItem::Link() {
  bucket_ = NameHash(name_);
  THashCollectionItem*& head = hashCollection_->buckets_[static_cast<size_t>(bucket_)];
  prevInBucket_ = nullptr;
  nextInBucket_ = head;
  if (head)
    head->prevInBucket_ = this;
  head = this;
}

void THashCollectionItem::Unlink() {
  // The stored bucket_ is used, not the hash of name_, because SetName has already changed name_
  // when it calls Unlink.
  if (prevInBucket_)
    prevInBucket_->nextInBucket_ = nextInBucket_;
  else
    hashCollection_->buckets_[static_cast<size_t>(bucket_)] = nextInBucket_;
  if (nextInBucket_)
    nextInBucket_->prevInBucket_ = prevInBucket_;
  prevInBucket_ = nextInBucket_ = nullptr;
}

} // namespace tobrix
