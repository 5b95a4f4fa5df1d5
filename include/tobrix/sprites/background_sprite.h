#pragma once
#include <cstdint>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/types.h>
#include <tobrix/sprites/sprite.h>

namespace tobrix {

class TPictureCollectionItem;

/// A layer of the scene drawn from one picture used as a tile set: a grid of cells laid
/// side by side from the sprite's position, each showing one of the picture's patterns,
/// and beside it a grid of hit flags saying which cells are solid. Drawn once as a
/// finite block, or repeated over the whole target surface in both directions (Tiled).
///
/// Cells are the size of the picture's pattern 0. Cell (column, row) starts at
/// (column x cell width, row x cell height) from the sprite's absolute position.
///
/// Background sprites are not collidable after construction.
class TOBRIX_API TBackgroundSprite : public TSprite {
public:
  /// A background sprite attached to parent (see TSprite's constructor) with an empty
  /// map and no Image; not Collidable.
  explicit TBackgroundSprite(TSprite* parent);
  const char* ClassName() const override { return "TBackgroundSprite"; }

  /// The tile set, or null (then nothing is drawn). Not owned: the image list keeps its
  /// pictures for as long as the scene lives.
  TPictureCollectionItem* Image = nullptr;
  /// The map repeats over the whole target surface.
  bool Tiled = false;

  /// The map's width in cells.
  int32_t Columns() const { return columns_; }
  /// The map's height in cells.
  int32_t Rows() const { return rows_; }

  /// Gives the map a new size, every cell showing pattern 0 and solid. Asking for the
  /// current size keeps the map as it is; a size of 0 or less in either direction
  /// leaves an empty 0 x 0 map.
  void ResizeMap(int32_t newColumns, int32_t newRows);
  /// The pattern a cell shows (negative: none); -1 outside the map.
  int32_t CellAt(int32_t column, int32_t row) const;
  /// Whether a cell is solid; false outside the map.
  bool CellHitAt(int32_t column, int32_t row) const;
  /// Sets the pattern a cell shows; a negative one leaves the cell empty. Nothing
  /// outside the map.
  void SetCell(int32_t column, int32_t row, int32_t pattern);
  /// Sets whether a cell is solid. Nothing outside the map.
  void SetCellHit(int32_t column, int32_t row, bool solid);

  /// Draws every cell that lies on the target surface. The loops are bounded by the
  /// surface, not the map, so a large map costs no more than one that just covers it.
  /// Nothing without Image, with an empty map, or when pattern 0 has no size.
  void Render() override;
  /// Tiled: the engine's whole TargetRect. Else the map's rectangle in the Image's cell
  /// size at the absolute position, or the empty rectangle without Image.
  TRect GetBounds() const override;
  /// Whether a solid cell under the overlap of both bounds touches other's bounds. The
  /// hit flags wrap around the map also when it is not tiled, and the cells looked at
  /// reach one beyond the overlap, so the cell just past the map's right or bottom edge
  /// reads the flag of the first column or row. Without Image, with an empty map or
  /// when pattern 0 has no size, true.
  bool HitTest(TSprite* other) override;

private:
  /// Whether (column, row) is a cell of the map.
  bool InMap(int32_t column, int32_t row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
  }
  size_t CellIndex(int32_t column, int32_t row) const {
    return static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(columns_);
  }
  /// The cell size (the size of the Image's pattern 0) when there is something to draw
  /// or test: an Image, a map of at least one cell and a cell size above 0.
  bool CellSize(int32_t& width, int32_t& height) const;

  /// Both arrays hold columns_ x rows_ entries, row by row, and exist exactly while the
  /// map is not empty.
  std::unique_ptr<int32_t[]> cells_;    // pattern per cell
  std::unique_ptr<uint8_t[]> cellHits_; // nonzero: solid
  int32_t columns_ = 0;
  int32_t rows_ = 0;
};

} // namespace tobrix
