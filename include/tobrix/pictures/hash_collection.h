#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/pictures/hash_collection_item.h>
#include <tobrix/platform/collection.h>

namespace tobrix {

/// The chain number of a name: with the name lower-cased byte by byte and n its
/// length, (n * 16 + b[0] + b[n - 2]) mod 256 when n >= 2 (b[n - 2] is the
/// second-to-last byte), else (n * 16) mod 256.
///
/// Names are single-byte text in the Windows-1252 code page (Latin-1 plus a few
/// letters in 0x80..0x9F). Lower-casing maps A-Z, the accented capitals
/// 0xC0..0xDE except 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F to their small letters; all
/// other bytes stay. No locale is consulted, so the result is the same everywhere.
TOBRIX_API uint8_t NameHash(std::string_view name);

/// Whether two names are equal without regard to letter case, with the same
/// lower-casing as NameHash.
TOBRIX_API bool SameNameIgnoringCase(std::string_view a, std::string_view b);

/// An ordered collection of named items that also keeps 256 hash chains over the
/// items' names. Among items whose names are equal without regard to letter case,
/// lookup finds the one whose name was set last.
class TOBRIX_API THashCollection : public TCollection {
public:
  /// An empty collection; owner is reported by GetOwner, not owned.
  explicit THashCollection(TObject* owner = nullptr) : TCollection(owner) {}
  /// Destroys the items while the hash chains they unlink themselves from still exist.
  ~THashCollection() override;
  const char* ClassName() const override { return "THashCollection"; }

  /// The position of the first item in the chain of NameHash(name) whose name equals
  /// name without regard to letter case; -1 when none does.
  int IndexOfName(std::string_view name) const;

protected:
  /// Makes plain THashCollectionItems.
  TCollectionItem* NewItem() override;

private:
  friend class THashCollectionItem;
  /// The named item at position index, or none for an item of another kind.
  THashCollectionItem* NamedItem(int index) const;

  std::array<THashCollectionItem*, 256> buckets_{}; // chain heads; not owned
};

} // namespace tobrix
