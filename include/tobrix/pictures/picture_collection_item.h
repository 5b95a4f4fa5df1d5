#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/pictures/hash_collection_item.h>
#include <tobrix/pictures/property_info.h>
#include <tobrix/platform/picture.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDrawSurface;
class TPictureCollection;

/// One pattern of a picture: a rectangle on one of the picture's surfaces.
struct TOBRIX_API TPictureCollectionItemPattern {
  /// The pattern's rectangle on Source, in pixels.
  TRect Area;
  /// One of the item's surfaces, not owned; none when the surface could not be made.
  TDirectDrawSurface* Source = nullptr;
};

/// A named picture: a bitmap cut into equal, numbered patterns (animation frames, map
/// cells) and, while its collection is bound to a started display, turned into
/// colour-keyed surfaces of that display.
///
/// Geometry: a pattern is CellWidth x CellHeight pixels; patterns are SkipWidth and
/// SkipHeight apart and numbered row by row. Surfaces are made by RebuildSurfaces:
/// one surface for the whole picture with SystemMemory, else blocks of whole pattern
/// steps at least 512 pixels wide and high where the picture allows, so that many
/// patterns share a surface and no pattern straddles two.
///
/// States: not active (no surfaces); active without surfaces (just activated); active
/// with surfaces (after a rebuild). The bitmap stays in memory for the item's whole
/// life, so that every rebuild starts again from it.
class TOBRIX_API TPictureCollectionItem : public THashCollectionItem {
public:
  /// Appends the item to collection (when given): Transparent on, everything else 0,
  /// false or empty.
  explicit TPictureCollectionItem(TPictureCollection* collection);
  /// Deactivates the item and frees its surfaces; the collection loses the item.
  ~TPictureCollectionItem() override;
  const char* ClassName() const override { return "TPictureCollectionItem"; }

  // Published settings. Changing them only stores them: geometry and memory take
  // effect at the next RebuildSurfaces, Transparent at the next DrawPattern.
  /// The width of a pattern in pixels; 0 or less: the whole picture's width.
  int32_t PatternWidth() const { return patternWidth_; }
  /// Stores PatternWidth; takes effect at the next RebuildSurfaces.
  void SetPatternWidth(int32_t value) { patternWidth_ = value; }
  /// The height of a pattern in pixels; 0 or less: the whole picture's height.
  int32_t PatternHeight() const { return patternHeight_; }
  /// Stores PatternHeight; takes effect at the next RebuildSurfaces.
  void SetPatternHeight(int32_t value) { patternHeight_ = value; }
  /// Pixels left free between two patterns side by side.
  int32_t SkipWidth() const { return skipWidth_; }
  /// Stores SkipWidth; takes effect at the next RebuildSurfaces.
  void SetSkipWidth(int32_t value) { skipWidth_ = value; }
  /// Pixels left free between two rows of patterns.
  int32_t SkipHeight() const { return skipHeight_; }
  /// Stores SkipHeight; takes effect at the next RebuildSurfaces.
  void SetSkipHeight(int32_t value) { skipHeight_ = value; }
  /// One surface for the whole picture, in system memory, instead of blocks.
  bool SystemMemory() const { return systemMemory_; }
  /// Stores SystemMemory; takes effect at the next RebuildSurfaces.
  void SetSystemMemory(bool value) { systemMemory_ = value; }
  /// DrawPattern leaves out the pixels of TransparentColor.
  bool Transparent() const { return transparent_; }
  /// Stores Transparent; takes effect at the next DrawPattern.
  void SetTransparent(bool value) { transparent_ = value; }
  /// The colour that is not drawn when Transparent (the surfaces' colour key).
  TColor TransparentColor() const { return transparentColor_; }
  /// When value differs from the colour: stores it and sets every surface's colour key
  /// anew; a surface that fails is skipped. An equal value touches nothing.
  void SetTransparentColor(TColor value);
  /// The picture; the reference lives as long as the item.
  TPicture& Picture() { return picture_; }
  /// The picture, read-only; the reference lives as long as the item.
  const TPicture& Picture() const { return picture_; }
  /// Holds a copy of value's graphic. No rebuild.
  void SetPicture(const TPicture& value) { picture_.Assign(value); }

  /// PatternWidth when above 0, else the picture's width; likewise the height.
  int32_t CellWidth() const { return patternWidth_ > 0 ? patternWidth_ : picture_.Width(); }
  /// PatternHeight when above 0, else the picture's height.
  int32_t CellHeight() const { return patternHeight_ > 0 ? patternHeight_ : picture_.Height(); }

  /// Whether the item is active: its collection is bound to a started display.
  bool Active() const { return active_; }
  /// How many patterns the last RebuildSurfaces laid out; 0 without surfaces.
  int PatternCount() const { return static_cast<int>(patterns_.size()); }
  /// How many surfaces the item holds.
  int SurfaceCount() const { return static_cast<int>(surfaces_.size()); }
  /// Surface index (0 <= index < SurfaceCount); lives until the next FreeSurfaces.
  TDirectDrawSurface* Surfaces(int index) const {
    return surfaces_[static_cast<size_t>(index)].get();
  }

  /// The Area of pattern index, or the empty rectangle when index is not a pattern.
  TRect GetPatternArea(int index) const {
    return index >= 0 && index < PatternCount() ? patterns_[static_cast<size_t>(index)].Area
                                                : TRect{};
  }
  /// The surface of pattern index, or none; lives until the next FreeSurfaces.
  TDirectDrawSurface* GetPatternSurface(int index) const {
    return index >= 0 && index < PatternCount() ? patterns_[static_cast<size_t>(index)].Source
                                                : nullptr;
  }
  /// Copies pattern patternIndex to (x, y) of dest, clipped, leaving out the colour
  /// key's pixels when Transparent. Nothing when the item is not active or the index
  /// is not a pattern. Allocates nothing.
  void DrawPattern(TDirectDrawSurface& dest, int32_t x, int32_t y, int patternIndex) const;

  /// Frees the surfaces, then becomes active when the collection is bound to a
  /// started display. Builds no surfaces.
  void Activate();
  /// When active: inactive, and the surfaces are freed.
  void Deactivate();
  /// Empties Patterns and frees every surface.
  void FreeSurfaces();
  /// Remakes Surfaces and Patterns from the picture (an inactive item is activated on
  /// the way). Nothing without a graphic or without a started display. Raises
  /// EDirectDrawSurfaceError "Surface cannot be made" when a surface cannot be made;
  /// what was made before stays. Raises EOutOfMemory "Out of memory" for a layout of
  /// more patterns than any real picture has, leaving no surfaces and no patterns.
  void RebuildSurfaces();

  /// From another picture item: the settings and the picture, not the name; rebuilds
  /// when this item was active. From anything else: the named item's copy.
  void Assign(const TObject& source) override;

  /// The published properties, as the archive reader sets them.
  static const TClassInfo& ClassInfo();

private:
  /// Makes one surface holding rect of the picture, keyed with TransparentColor, and
  /// appends it to Surfaces (also when it cannot be made, as an empty surface).
  TDirectDrawSurface* AddSurface(const TRect& rect);
  void LayOutBlocks(int64_t stepW, int64_t stepH, int64_t columns, int64_t rows);
  bool CollectionIsActive() const;

  TPictureCollection* pictureCollection_ = nullptr; // not owned: owns this item
  int32_t patternWidth_ = 0;
  int32_t patternHeight_ = 0;
  int32_t skipWidth_ = 0;
  int32_t skipHeight_ = 0;
  bool systemMemory_ = false;
  bool transparent_ = true;
  TColor transparentColor_ = 0;
  bool active_ = false;
  TPicture picture_;
  std::vector<TPictureCollectionItemPattern> patterns_;
  std::vector<std::unique_ptr<TDirectDrawSurface>> surfaces_; // owned
};

} // namespace tobrix
