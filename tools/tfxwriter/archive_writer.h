#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dib_writer.h"
#include "raster_image.h"

// The graphic of a picture: a class name and the class's own data. The archive
// stores them as a binary block: one length byte, the class name, the data.
struct TPictureData {
  std::string ClassName;
  std::vector<uint8_t> Bytes;
  // When set, Bytes is the whole block as stored and ClassName is not written:
  // for archives whose blocks break the rules on purpose.
  bool Verbatim = false;

  // A bitmap of the class "TDIB".
  static TPictureData Dib(const TRasterImage& image, const TDibOptions& options);
};

// One picture of the collection with its stored properties.
struct TArchiveItem {
  std::string Name;
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  int32_t SkipWidth = 0;
  int32_t SkipHeight = 0;
  bool SystemMemory = false;
  bool Transparent = true;
  uint32_t TransparentColor = 0;
  std::optional<TPictureData> Picture; // stored only when present
};

// Writes a picture archive:
//
//   FF, 0A 00          resource header: mark and resource type 10
//   name, 00           the resource name in capitals, zero-terminated
//   30 10              resource flags
//   u32                size of the component stream that follows
//   "TPF0"             component stream signature
//   class name         short string "TPictureCollectionComponent"
//   component name     short string, may be empty
//   "List.ColorTable"  binary block, 1024 bytes
//   "List"             collection: per item 01, its properties, 00; then 00
//   00, 00             end of the holder's properties, no child components
//
// Item properties come in this order: Name, PatternHeight, PatternWidth,
// Picture.Data (when the item has a picture), SkipHeight and SkipWidth (only when
// not 0), SystemMemory, Transparent, TransparentColor.
class TArchiveWriter {
public:
  TArchiveWriter();

  // Stored in capitals, at most 63 characters.
  void SetResourceName(const std::string& name);
  void SetComponentName(const std::string& name) { componentName_ = name; }
  // Normally 1024 bytes; other sizes are written as given.
  void SetColorTable(std::vector<uint8_t> table) { colorTable_ = std::move(table); }

  void Add(TArchiveItem item) { items_.push_back(std::move(item)); }
  const std::vector<TArchiveItem>& Items() const { return items_; }

  std::vector<uint8_t> Write() const;
  // Throws std::runtime_error when the file cannot be written.
  void WriteFile(const std::string& path) const;

private:
  std::string resourceName_;
  std::string componentName_;
  std::vector<uint8_t> colorTable_;
  std::vector<TArchiveItem> items_;
};
