#pragma once
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>

namespace tobrix {

class TCollection;

/// One entry of an ordered collection. An item created with a collection appends
/// itself at the end of it and from then on is owned by it; destroying the item
/// (directly or through the collection) takes it out of the list again.
class TOBRIX_API TCollectionItem : public TObject {
public:
  /// Appends the item to collection when one is given; with none the item stands alone.
  explicit TCollectionItem(TCollection* collection);
  /// Takes the item out of its collection.
  ~TCollectionItem() override;
  const char* ClassName() const override { return "TCollectionItem"; }

  /// The collection that owns this item, or none; valid while the item lives.
  TCollection* Collection() const { return collection_; }
  /// The item's position in its collection, -1 without one.
  int Index() const;
  /// Moves the item to position value; the items in between shift by one.
  /// EListError "List index out of bounds (%d)" when value is not a position.
  virtual void SetIndex(int value);

  /// The name shown for the item; by default its class name.
  virtual std::string GetDisplayName() const;
  /// Copies source into this item. Items that know no better raise EConvertError
  /// "Cannot assign a %s to a %s".
  virtual void Assign(const TObject& source);
  /// The object that answers for this item in names and streaming: its collection.
  virtual TObject* GetOwner() const;

private:
  friend class TCollection;
  TCollection* collection_ = nullptr; // not owned: the collection owns this item
};

} // namespace tobrix
