#pragma once
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/collection_item.h>
#include <tobrix/platform/object.h>

namespace tobrix {

/// An ordered, owning list of items. Items append themselves when created with the
/// collection (directly or through Add) and remove themselves when destroyed; the
/// collection destroys whatever it still holds on Clear and on destruction.
///
/// A derived collection whose items reach into the derived part while they are
/// destroyed must call Clear() in its own destructor: by the time this base's
/// destructor runs the derived part is gone.
class TOBRIX_API TCollection : public TObject {
public:
  /// owner is reported by GetOwner; not owned.
  explicit TCollection(TObject* owner = nullptr);
  /// Destroys the items it still holds, the last first.
  ~TCollection() override;
  const char* ClassName() const override { return "TCollection"; }

  /// How many items the collection holds.
  int Count() const { return static_cast<int>(items_.size()); }
  /// The item at position index; EListError "List index out of bounds (%d)" when
  /// index is not a position. The item lives until it is destroyed or cleared.
  TCollectionItem* Items(int index) const;
  /// Creates a new item of this collection's item class at the end and returns it.
  TCollectionItem* Add();
  /// Destroys the item at position index (same error as Items).
  void Delete(int index);
  /// Destroys every item, last first.
  void Clear();
  /// Replaces the items by copies of source's: clears, then for every item of source
  /// in order appends a new item and copies the source item into it.
  virtual void Assign(const TCollection& source);
  /// The object that owns this collection, or none.
  virtual TObject* GetOwner() const { return owner_; }

protected:
  /// Creates one item of the collection's item class with this collection, which
  /// appends it. The base makes plain TCollectionItems.
  virtual TCollectionItem* NewItem();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void MoveItem(int from, int to);
  [[noreturn]] static void IndexError(int index);

  TObject* owner_ = nullptr; // not owned
  /// Owned. Plain pointers because an item takes itself out of this list from its
  /// own destructor, which is also how Clear and Delete destroy it.
  std::vector<TCollectionItem*> items_;
};

} // namespace tobrix
