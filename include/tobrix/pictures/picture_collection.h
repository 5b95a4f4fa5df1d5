#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/pictures/hash_collection.h>
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/pictures/property_info.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

class TCustomDXDraw;
class TStream;

/// The error raised by a picture collection: a name not found, a display that is not
/// started.
TOBRIX_ERROR_CLASS(EPictureCollectionError, Exception);

/// The named pictures of an image list, in order, found by name without regard to
/// letter case. The collection is bound to a display (Activate) or not; while the
/// display it is bound to is started, its pictures can have surfaces.
class TOBRIX_API TPictureCollection : public THashCollection {
public:
  /// The colour table stored with an archive: 1024 bytes.
  using TColorTable = std::array<uint8_t, 1024>;

  /// owner (the image list) is reported by GetOwner; not owned.
  explicit TPictureCollection(TObject* owner = nullptr);
  /// Unbinds (freeing every surface) and destroys the items.
  ~TPictureCollection() override;
  const char* ClassName() const override { return "TPictureCollection"; }

  /// The picture at position index; EListError "List index out of bounds (%d)" when
  /// index is not a position. Lives until the item is destroyed or the collection
  /// cleared or loaded.
  TPictureCollectionItem* Items(int index) const {
    return static_cast<TPictureCollectionItem*>(THashCollection::Items(index));
  }
  /// The item found by IndexOfName(name); EPictureCollectionError "Image '%s' not
  /// found" when there is none. Never none.
  TPictureCollectionItem* FindItem(std::string_view name) const;

  /// The display the pictures are bound to, or none; not owned.
  TCustomDXDraw* Display() const { return display_; }
  /// Bound to a display that is started.
  bool IsActive() const;
  /// Unbinds, then binds to display and activates every item.
  /// EPictureCollectionError "TPictureCollection cannot be initialized" when display
  /// is none or not started (the display stays set, the items inactive).
  void Activate(TCustomDXDraw* display);
  /// Deactivates every item and unbinds (also when an item fails).
  void Deactivate();
  /// Rebuilds every item's surfaces, in order.
  void RebuildSurfaces();

  /// 1024 bytes stored with the archive and replaced by each load; zero at first.
  /// Nothing here interprets them.
  const TColorTable& ColorTable() const { return colorTable_; }
  /// Replaces the colour table; nothing else changes.
  void SetColorTable(const TColorTable& table) { colorTable_ = table; }

  /// Replaces the pictures by the archive in the file. EFOpenError "Cannot open file
  /// %s" when it cannot be opened (the collection is then unchanged); otherwise as
  /// LoadFromStream.
  void LoadFromFile(const std::string& fileName);
  /// Replaces the pictures by the archive read from the stream's position and, when
  /// bound to a started display, activates them and builds their surfaces. On an
  /// error of the archive the items read before it stay, inactive.
  void LoadFromStream(TStream& stream);

  /// Adds a picture named name read from the PNG file at path, and builds its surfaces
  /// when the collection is bound to a started display. The picture is one pattern
  /// (PatternWidth and PatternHeight 0, to be set before RebuildSurfaces to cut it),
  /// Transparent, keyed with transparentColor: the file's fully transparent pixels take
  /// that colour, and opaque pixels of that colour are left out too, as in the
  /// archives. (At 16 bits per pixel an opaque pixel whose 5-6-5 value equals the
  /// key's is left out as well.) Any PNG colour type is read; 16-bit samples are
  /// rounded to 8 bits.
  ///
  /// Errors, each leaving the collection as it was: EFOpenError "Cannot open file %s";
  /// EPictureCollectionError "Image '%s' already exists" for a name in use;
  /// EInvalidGraphic, with a message that starts with path, for a file that is not a
  /// PNG, a damaged PNG, a picture or file larger than kMaxPngPixels or
  /// kMaxPngFileBytes, a partly transparent pixel, and in the browser build, which
  /// reads no PNG files. The returned item lives as long as the collection holds it.
  TPictureCollectionItem* AddFromPngFile(std::string_view name, const std::string& path,
                                         TColor transparentColor = clFuchsia);
  /// As AddFromPngFile, with the file's bytes in memory; label names them in errors.
  TPictureCollectionItem* AddFromPngMemory(std::string_view name, std::span<const uint8_t> bytes,
                                           const std::string& label,
                                           TColor transparentColor = clFuchsia);
  /// The most pixels a PNG picture may have (32 Mpixels), checked against its header
  /// before any pixel memory is taken.
  static constexpr int64_t kMaxPngPixels = int64_t{1} << 25;
  /// The longest PNG file read (256 MiB).
  static constexpr int64_t kMaxPngFileBytes = int64_t{1} << 28;

  /// The stored properties ("ColorTable") and items, as the archive reader sees them.
  static const TClassInfo& ClassInfo();

protected:
  /// Makes TPictureCollectionItems.
  TCollectionItem* NewItem() override;

private:
  TCustomDXDraw* display_ = nullptr; // not owned
  TColorTable colorTable_{};
};

} // namespace tobrix
