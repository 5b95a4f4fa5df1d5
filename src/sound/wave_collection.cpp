/*
 * Holds named wave items tied to a wave list, finds them by name with ASCII case ignored, and
 * creates items either empty through NewItem or loaded from a file through AddFromFile. Each
 * lookup runs through the items in order and returns the first match, so the earlier of two names
 * that differ only in case wins.
 */
#include <tobrix/sound/wave_collection.h>

#include <memory>
#include <utility>

namespace tobrix {

namespace {

bool SameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded; every other byte, non-ASCII included, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

} // namespace

TWaveCollection::TWaveCollection(TDXWaveList* waveList)
    : TCollection(nullptr), waveList_(waveList) {}

TWaveCollection::~TWaveCollection() {
  // The items stop their sounds through this collection while they are destroyed.
  Clear();
}

int TWaveCollection::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameNameIgnoringAsciiCase(Items(i)->Name(), name))
      return i;
  return -1;
}

TWaveCollectionItem* TWaveCollection::Find(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : Items(index);
}

TWaveCollectionItem* TWaveCollection::FindItem(std::string_view name) const {
  TWaveCollectionItem* item = Find(name);
  if (item == nullptr)
    throw EWaveCollectionError(Format("Wave '%s' not found", {std::string(name)}));
  return item;
}

TWaveCollectionItem* TWaveCollection::AddFromFile(const std::string& name,
                                                  const std::string& fileName) {
  TWave wave;
  // The file is loaded before the item is created, so a load that throws creates no item.
  wave.LoadFromFile(fileName);
  auto* item = new TWaveCollectionItem(this);
  item->SetName(name);
  item->SetWave(std::move(wave));
  return item;
}

TCollectionItem* TWaveCollection::NewItem() {
  return new TWaveCollectionItem(this);
}

} // namespace tobrix
