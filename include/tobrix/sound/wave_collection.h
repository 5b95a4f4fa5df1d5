#pragma once
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/platform/collection.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/sound/wave_collection_item.h>

namespace tobrix {

class TDXWaveList;

/// Raised when a wave is asked for by a name that no item has: "Wave '%s' not found".
TOBRIX_ERROR_CLASS(EWaveCollectionError, Exception);

/// The named sounds of a wave list, in order, found by name with the letter case of
/// A-Z ignored. Among items of equal names the first is found.
class TOBRIX_API TWaveCollection : public TCollection {
public:
  /// waveList (not owned) is the list whose sound device the items play on; none
  /// for a collection of its own, whose items then play nowhere.
  explicit TWaveCollection(TDXWaveList* waveList = nullptr);
  /// Stops and destroys the items.
  ~TWaveCollection() override;
  /// The class name, "TWaveCollection".
  const char* ClassName() const override { return "TWaveCollection"; }

  /// The item at position index; EListError "List index out of bounds (%d)" when
  /// index is not a position. Lives until the item is destroyed or the collection
  /// cleared.
  TWaveCollectionItem* Items(int index) const {
    return static_cast<TWaveCollectionItem*>(TCollection::Items(index));
  }
  /// The position of the first item named name, -1 when there is none.
  int IndexOfName(std::string_view name) const;
  /// The first item named name, or none.
  TWaveCollectionItem* Find(std::string_view name) const;
  /// The first item named name; EWaveCollectionError "Wave '%s' not found" when there
  /// is none. Never none.
  TWaveCollectionItem* FindItem(std::string_view name) const;
  /// Loads the wave file and appends it as an item named name. The file is read
  /// first: on an error (those of TWave::LoadFromFile) nothing is added.
  TWaveCollectionItem* AddFromFile(const std::string& name, const std::string& fileName);

  /// The wave list the items play through, or none; not owned.
  TDXWaveList* WaveList() const { return waveList_; }

protected:
  /// Makes TWaveCollectionItems.
  TCollectionItem* NewItem() override;

private:
  TDXWaveList* waveList_ = nullptr; // not owned
};

} // namespace tobrix
