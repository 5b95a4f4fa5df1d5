#include <tobrix/sprites/background_sprite.h>

#include <algorithm>

#include "sprite_helpers.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/sprite_engine.h>

namespace tobrix {

namespace {

// The rectangle both a and b cover, or the empty rectangle (0, 0, 0, 0) when they
// have no interior point in common.
TRect Intersection(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom)
    return TRect{};
  return r;
}

TRect Shifted(const TRect& r, int32_t dx, int32_t dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

} // namespace

TBackgroundSprite::TBackgroundSprite(TSprite* parent) : TSprite(parent) {
  Collidable = false;
}

void TBackgroundSprite::ResizeMap(int32_t newColumns, int32_t newRows) {
  if (newColumns == columns_ && newRows == rows_)
    return;
  if (newColumns <= 0 || newRows <= 0)
    newColumns = newRows = 0;
  // Both arrays are made before anything changes, so a failure leaves the old map.
  std::unique_ptr<int32_t[]> cells;
  std::unique_ptr<uint8_t[]> cellHits;
  if (newColumns > 0) {
    const size_t count = static_cast<size_t>(newColumns) * static_cast<size_t>(newRows);
    cells = std::make_unique<int32_t[]>(count);     // every cell pattern 0
    cellHits.reset(new uint8_t[count]);             // uninitialised; filled below
    std::fill_n(cellHits.get(), count, uint8_t{1}); // every cell solid
  }
  cells_ = std::move(cells);
  cellHits_ = std::move(cellHits);
  columns_ = newColumns;
  rows_ = newRows;
}

int32_t TBackgroundSprite::CellAt(int32_t column, int32_t row) const {
  return InMap(column, row) ? cells_[CellIndex(column, row)] : -1;
}

bool TBackgroundSprite::CellHitAt(int32_t column, int32_t row) const {
  return InMap(column, row) && cellHits_[CellIndex(column, row)] != 0;
}

void TBackgroundSprite::SetCell(int32_t column, int32_t row, int32_t pattern) {
  if (InMap(column, row))
    cells_[CellIndex(column, row)] = pattern;
}

void TBackgroundSprite::SetCellHit(int32_t column, int32_t row, bool solid) {
  if (InMap(column, row))
    cellHits_[CellIndex(column, row)] = solid ? 1 : 0;
}

bool TBackgroundSprite::CellSize(int32_t& width, int32_t& height) const {
  if (!Image || columns_ <= 0 || rows_ <= 0)
    return false;
  const TRect first = Image->GetPatternArea(0);
  width = first.Width();
  height = first.Height();
  // A picture without patterns has no cell size; nothing can be laid out by it.
  return width > 0 && height > 0;
}

void TBackgroundSprite::Render() {
  int32_t cw, ch;
  if (!CellSize(cw, ch))
    return;
  TSpriteEngine* engine = Engine();
  if (!engine || !engine->TargetSurface())
    return;
  TDirectDrawSurface& target = *engine->TargetSurface();

  // Screen columns and rows that cover the surface, with one to spare.
  const TRect& surface = engine->TargetRect();
  const int64_t nx = (int64_t{surface.Right} + cw) / cw + 1;
  const int64_t ny = (int64_t{surface.Bottom} + ch) / ch + 1;
  // The cell grid's pixel offset, the first screen column and row holding a cell of
  // the map, and how many map columns and rows lie wholly left of or above the surface.
  // Integer division and remainder truncate toward zero here, as the grid needs.
  const int64_t ax = static_cast<int32_t>(AbsoluteX());
  const int64_t ay = static_cast<int32_t>(AbsoluteY());
  const int64_t ox = ax % cw;
  const int64_t oy = ay % ch;
  int64_t sx = ax / cw;
  int64_t kx = 0;
  if (sx < 0) {
    kx = -sx;
    sx = 0;
  }
  int64_t sy = ay / ch;
  int64_t ky = 0;
  if (sy < 0) {
    ky = -sy;
    sy = 0;
  }

  if (Tiled) {
    // Every screen cell from -1 to n in both directions, map positions wrapped.
    for (int64_t y = -1; y <= ny; ++y) {
      const auto my = PositiveMod(static_cast<int32_t>((y - sy + ky) % rows_), rows_);
      const auto py = static_cast<int32_t>(y * ch + oy);
      for (int64_t x = -1; x <= nx; ++x) {
        const auto mx = PositiveMod(static_cast<int32_t>((x - sx + kx) % columns_), columns_);
        const int32_t p = cells_[CellIndex(mx, my)];
        if (p >= 0)
          Image->DrawPattern(target, static_cast<int32_t>(x * cw + ox), py, p);
      }
    }
    return;
  }

  const int64_t ex = std::min(sx + columns_ - kx, nx);
  const int64_t ey = std::min(sy + rows_ - ky, ny);
  for (int64_t y = sy; y < ey; ++y) {
    const auto my = static_cast<int32_t>(y - sy + ky);
    const auto py = static_cast<int32_t>(y * ch + oy);
    for (int64_t x = sx; x < ex; ++x) {
      const int32_t p = CellAt(static_cast<int32_t>(x - sx + kx), my);
      if (p >= 0)
        Image->DrawPattern(target, static_cast<int32_t>(x * cw + ox), py, p);
    }
  }
}

TRect TBackgroundSprite::GetBounds() const {
  if (Tiled)
    return Engine() ? Engine()->TargetRect() : TRect{};
  if (!Image)
    return TRect{};
  const auto w = static_cast<int32_t>(int64_t{Image->CellWidth()} * columns_);
  const auto h = static_cast<int32_t>(int64_t{Image->CellHeight()} * rows_);
  return Bounds(static_cast<int32_t>(AbsoluteX()), static_cast<int32_t>(AbsoluteY()), w, h);
}

bool TBackgroundSprite::HitTest(TSprite* other) {
  int32_t cw, ch;
  if (!CellSize(cw, ch))
    return true;

  // Both rectangles in the map's own coordinates, cell (0, 0) at the origin. The empty
  // overlap is moved along with the rest.
  const auto ax = static_cast<int32_t>(AbsoluteX());
  const auto ay = static_cast<int32_t>(AbsoluteY());
  const TRect otherBounds = other->GetBounds();
  const TRect theirs = Shifted(otherBounds, -ax, -ay);
  const TRect common = Shifted(Intersection(otherBounds, GetBounds()), -ax, -ay);

  // Every cell that can touch the overlap, reaching one cell past it at either end.
  const int32_t firstRow = (common.Top - ch + 1) / ch;
  const int32_t lastRow = common.Bottom / ch;
  const int32_t firstColumn = (common.Left - cw + 1) / cw;
  const int32_t lastColumn = common.Right / cw;
  if (lastRow < firstRow)
    return false;
  for (int32_t e = firstRow; e <= lastRow; ++e) {
    for (int32_t i = firstColumn; i <= lastColumn; ++i) {
      if (CellHitAt(PositiveMod(i, columns_), PositiveMod(e, rows_)) &&
          RectsOverlap(Bounds(i * cw, e * ch, cw, ch), theirs))
        return true;
    }
  }
  return false;
}

} // namespace tobrix
