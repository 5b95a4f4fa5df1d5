#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A small, independent reader of the archives the writer makes: enough structure
// for the tests to look at every item's properties and their tags.
// Throws std::runtime_error on anything it does not expect.
class TReferenceArchive {
public:
  struct TValue {
    uint8_t Tag = 0;
    int64_t Integer = 0;         // tags 2, 3, 4
    std::string Text;            // tags 6, 7, 12
    std::vector<uint8_t> Binary; // tag 10
  };
  struct TProperty {
    std::string Path;
    TValue Value;
  };
  struct TItem {
    std::vector<TProperty> Properties;
    // The property with that path; throws when the item has none.
    const TValue& Get(const std::string& path) const;
    bool Has(const std::string& path) const;
  };

  explicit TReferenceArchive(std::span<const uint8_t> bytes);

  std::string ResourceName;
  uint16_t ResourceFlags = 0;
  uint32_t StreamSize = 0;
  size_t StreamStart = 0;
  std::string ClassName;
  std::string ComponentName;
  std::vector<uint8_t> ColorTable;
  std::vector<TItem> Items;
  size_t BytesRead = 0; // up to and including the last 0 of the stream

  // The item with that name; throws when there is none.
  const TItem& Item(const std::string& name) const;
};
