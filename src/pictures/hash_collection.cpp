/*
 * Finds a collection's items by name, ignoring case: each item links itself into one of the
 * buckets picked by NameHash and keeps its own index, so a lookup walks one bucket and returns
 * that stored index without scanning the items. Hash and comparison both lower-case through
 * LowerByte, so names equal apart from case always share a bucket.
 */
#include <tobrix/pictures/hash_collection.h>

namespace tobrix {

namespace {

// Lower-cases one Windows-1252 byte.
constexpr uint8_t LowerByte(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return c + 0x20;
  if (c == 0x8A || c == 0x8C || c == 0x8E)
    return c + 0x10;
  if (c == 0x9F)
    return 0xFF;
  return c;
}

} // namespace

uint8_t NameHash(std::string_view name) {
  const size_t n = name.size();
  // Example: "Ab" gives 2 * 16 + 97 + 97 = 226, as "ab" does; names shorter than 2 bytes hash by
  // their length alone.
  uint32_t hash = static_cast<uint32_t>(n) * 16;
  if (n >= 2)
    hash += LowerByte(static_cast<uint8_t>(name[0])) + LowerByte(static_cast<uint8_t>(name[n - 2]));
  return static_cast<uint8_t>(hash);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerByte(static_cast<uint8_t>(a[i])) != LowerByte(static_cast<uint8_t>(b[i])))
      return false;
  return true;
}

THashCollection::~THashCollection() {
  // The items unlink themselves from buckets_ as they go, so they must go while
  // this part of the collection still exists.
  Clear();
}

int THashCollection::IndexOfName(std::string_view name) const {
  // Link pushes items at the head of a bucket, so among names equal ignoring case the one linked
  // last is found.
  for (const THashCollectionItem* item = buckets_[NameHash(name)]; item; item = item->nextInBucket_)
    if (SameNameIgnoringCase(item->name_, name))
      return item->cachedIndex_;
  return -1;
}

TCollectionItem* THashCollection::NewItem() {
  return new THashCollectionItem(this);
}

THashCollectionItem* THashCollection::NamedItem(int index) const {
  return dynamic_cast<THashCollectionItem*>(Items(index));
}

} // namespace tobrix
