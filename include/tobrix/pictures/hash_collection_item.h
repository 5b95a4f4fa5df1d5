#pragma once
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/collection_item.h>

namespace tobrix {

class THashCollection;

/// An item with a Name, kept linked into the hash chain of its name in its
/// THashCollection and remembering its own position there (CachedIndex), so that a
/// lookup by name needs no search of the ordered list.
class TOBRIX_API THashCollectionItem : public TCollectionItem {
public:
  /// Appends the item to collection (when given) with an empty name, at the head of
  /// chain 0.
  explicit THashCollectionItem(THashCollection* collection);
  /// Lowers the cached position of every item behind this one and unlinks it.
  ~THashCollectionItem() override;
  const char* ClassName() const override { return "THashCollectionItem"; }

  /// The item's name, single-byte text; empty at first.
  const std::string& Name() const { return name_; }
  /// When value differs from the name, letter case included: stores it and relinks
  /// the item at the head of the chain of its new hash. An equal value changes
  /// nothing.
  void SetName(const std::string& value);
  /// The item's position in its collection, kept without searching; -1 without one.
  int CachedIndex() const { return cachedIndex_; }
  /// The number of the hash chain the item is linked into.
  int Bucket() const { return bucket_; }

  /// Moves the item like the base and refreshes the cached positions of every item
  /// whose position the move changed.
  void SetIndex(int value) override;
  /// The name, or the class name when the name is empty.
  std::string GetDisplayName() const override;
  /// From another named item: takes over its name (and nothing else). From anything
  /// else: the base's copy.
  void Assign(const TObject& source) override;

private:
  friend class THashCollection;
  void Link();
  void Unlink();

  THashCollection* hashCollection_ = nullptr; // not owned: owns this item
  std::string name_;
  int bucket_ = 0;
  int cachedIndex_ = -1;
  THashCollectionItem* prevInBucket_ = nullptr; // not owned; none at the chain's head
  THashCollectionItem* nextInBucket_ = nullptr; // not owned
};

} // namespace tobrix
