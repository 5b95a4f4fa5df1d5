#include <tobrix/pictures/picture_collection_item.h>

#include <algorithm>
#include <exception>

#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

namespace {

TPictureCollectionItem& Item(TObject& object) {
  return static_cast<TPictureCollectionItem&>(object);
}

// The picture holder stores its graphic as the binary block "Data".
constexpr TStoredPropertyInfo kPictureStored[] = {
    {.Name = "Data",
     .ReadBinary = [](TObject& picture,
                      TStream& block) { static_cast<TPicture&>(picture).ReadData(block); }},
};
constexpr TClassInfo kPictureInfo{.Properties = {}, .StoredProperties = kPictureStored};

constexpr TPropertyInfo kItemProperties[] = {
    {.Name = "Name",
     .Kind = TPropertyKind::String,
     .SetString = [](TObject& o, const std::string& v) { Item(o).SetName(v); }},
    {.Name = "PatternHeight",
     .Kind = TPropertyKind::Integer,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetPatternHeight(v); }},
    {.Name = "PatternWidth",
     .Kind = TPropertyKind::Integer,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetPatternWidth(v); }},
    {.Name = "Picture",
     .Kind = TPropertyKind::Object,
     .GetObject =
         [](TObject& o) {
           return TBoundObject{&Item(o).Picture(), &kPictureInfo};
         }},
    {.Name = "SkipHeight",
     .Kind = TPropertyKind::Integer,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetSkipHeight(v); }},
    {.Name = "SkipWidth",
     .Kind = TPropertyKind::Integer,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetSkipWidth(v); }},
    {.Name = "SystemMemory",
     .Kind = TPropertyKind::Boolean,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetSystemMemory(v != 0); }},
    {.Name = "Transparent",
     .Kind = TPropertyKind::Boolean,
     .SetOrdinal = [](TObject& o, int32_t v) { Item(o).SetTransparent(v != 0); }},
    {.Name = "TransparentColor",
     .Kind = TPropertyKind::Color,
     .SetOrdinal = [](TObject& o,
                      int32_t v) { Item(o).SetTransparentColor(static_cast<TColor>(v)); }},
};
constexpr TClassInfo kItemInfo{.Properties = kItemProperties};

// Blocks of surfaces are made at least this wide and high where the picture allows.
constexpr int64_t kMinimumBlock = 512;

// No real picture has more patterns than this; a crafted one could ask for one per
// pixel of a huge picture, several bytes each.
constexpr int64_t kMaxPatterns = int64_t{1} << 22;

void ReservePatterns(std::vector<TPictureCollectionItemPattern>& patterns, int64_t count) {
  if (count > kMaxPatterns) throw EOutOfMemory("Out of memory");
  patterns.reserve(static_cast<size_t>(count));
}

} // namespace

const TClassInfo& TPictureCollectionItem::ClassInfo() {
  return kItemInfo;
}

TPictureCollectionItem::TPictureCollectionItem(TPictureCollection* collection)
    : THashCollectionItem(collection), pictureCollection_(collection) {}

TPictureCollectionItem::~TPictureCollectionItem() {
  Deactivate();
  FreeSurfaces();
}

bool TPictureCollectionItem::CollectionIsActive() const {
  return pictureCollection_ && pictureCollection_->IsActive();
}

void TPictureCollectionItem::SetTransparentColor(TColor value) {
  if (value == transparentColor_) return;
  transparentColor_ = value;
  for (const auto& surface : surfaces_) {
    try {
      surface->SetSourceKey(surface->NativeColor(value));
    } catch (const std::exception&) {
      // One surface that cannot be keyed does not keep the others from it.
    }
  }
}

void TPictureCollectionItem::DrawPattern(TDirectDrawSurface& dest, int32_t x, int32_t y,
                                         int patternIndex) const {
  if (!active_ || static_cast<size_t>(patternIndex) >= patterns_.size()) return;
  const TPictureCollectionItemPattern& pattern = patterns_[static_cast<size_t>(patternIndex)];
  dest.BlitFrom(x, y, pattern.Area, pattern.Source, transparent_);
}

void TPictureCollectionItem::Activate() {
  Deactivate();
  active_ = CollectionIsActive();
}

void TPictureCollectionItem::Deactivate() {
  if (!active_) return;
  active_ = false;
  FreeSurfaces();
}

void TPictureCollectionItem::FreeSurfaces() {
  patterns_.clear();
  for (auto& surface : surfaces_) surface.reset();
  surfaces_.clear();
}

TDirectDrawSurface* TPictureCollectionItem::AddSurface(const TRect& rect) {
  TCustomDXDraw* display = pictureCollection_ ? pictureCollection_->Display() : nullptr;
  surfaces_.push_back(std::make_unique<TDirectDrawSurface>(display ? display->DDraw() : nullptr));
  TDirectDrawSurface* surface = surfaces_.back().get();
  surface->InSystemMemory = systemMemory_;
  // A picture of no pixels gets a surface that is never made: it keys and draws
  // nothing.
  if (rect.Width() > 0 && rect.Height() > 0) surface->CopyPicture(*picture_.Graphic(), rect);
  surface->SetSourceKey(surface->NativeColor(transparentColor_));
  return surface;
}

void TPictureCollectionItem::RebuildSurfaces() {
  if (!picture_.Graphic()) return;
  if (!active_) {
    if (CollectionIsActive()) Activate();
    if (!active_) return;
  }
  FreeSurfaces();

  const int64_t w = picture_.Width();
  const int64_t h = picture_.Height();
  const int64_t cellW = CellWidth();
  const int64_t cellH = CellHeight();
  if (cellW == w && cellH == h) {
    // The pattern is appended before its surface is made, so that it stays (with no
    // surface) when the surface cannot be made.
    const TRect whole = Bounds(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
    patterns_.push_back(TPictureCollectionItemPattern{whole, nullptr});
    patterns_.back().Source = AddSurface(whole);
    return;
  }

  const int64_t stepW = cellW + skipWidth_;
  const int64_t stepH = cellH + skipHeight_;
  // Skips that eat up the whole cell leave no step to lay patterns out by.
  if (stepW <= 0 || stepH <= 0) return;
  // The last column and row need no gap after them.
  const int64_t columns = std::max<int64_t>((w + skipWidth_) / stepW, 0);
  const int64_t rows = std::max<int64_t>((h + skipHeight_) / stepH, 0);

  if (!systemMemory_) {
    LayOutBlocks(stepW, stepH, columns, rows);
    return;
  }
  // The patterns are counted before any surface is made: a picture with too many
  // leaves the item without surfaces and patterns.
  ReservePatterns(patterns_, columns * rows);
  TDirectDrawSurface* surface =
      AddSurface(Bounds(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)));
  for (int64_t row = 0; row < rows; ++row)
    for (int64_t col = 0; col < columns; ++col)
      patterns_.push_back(TPictureCollectionItemPattern{
          Bounds(static_cast<int32_t>(col * stepW), static_cast<int32_t>(row * stepH),
                 static_cast<int32_t>(cellW), static_cast<int32_t>(cellH)),
          surface});
}

void TPictureCollectionItem::LayOutBlocks(int64_t stepW, int64_t stepH, int64_t columns,
                                          int64_t rows) {
  const int64_t w = picture_.Width();
  const int64_t h = picture_.Height();
  const int64_t cellW = CellWidth();
  const int64_t cellH = CellHeight();
  // Whole steps, at least kMinimumBlock pixels, but no more than the patterns need.
  const int64_t blockW = std::min((stepW + kMinimumBlock - 1) / stepW * stepW, columns * stepW);
  const int64_t blockH = std::min((stepH + kMinimumBlock - 1) / stepH * stepH, rows * stepH);
  if (blockW <= 0 || blockH <= 0) return; // no whole pattern fits
  const int64_t blocksX = (w + blockW - 1) / blockW;
  const int64_t blocksY = (h + blockH - 1) / blockH;
  // Counted before any surface is made, as in RebuildSurfaces.
  ReservePatterns(patterns_, columns * rows);

  // Surfaces row by row; the last block of a row or column takes the rest of the
  // picture, pixels beyond the last whole pattern included.
  for (int64_t by = 0; by < blocksY; ++by) {
    for (int64_t bx = 0; bx < blocksX; ++bx) {
      int64_t bw = std::min(blockW, std::max<int64_t>(w - bx * blockW, 0));
      int64_t bh = std::min(blockH, std::max<int64_t>(h - by * blockH, 0));
      if (bw == 0) bw = blockW;
      if (bh == 0) bh = blockH;
      AddSurface(Bounds(static_cast<int32_t>(bx * blockW), static_cast<int32_t>(by * blockH),
                        static_cast<int32_t>(bw), static_cast<int32_t>(bh)));
    }
  }

  // Blocks are whole steps wide and high, so no pattern straddles two of them.
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t col = 0; col < columns; ++col) {
      const int64_t px = col * stepW;
      const int64_t py = row * stepH;
      const int64_t index = px / blockW + (py / blockH) * blocksX;
      TDirectDrawSurface* source =
          index < SurfaceCount() ? surfaces_[static_cast<size_t>(index)].get() : nullptr;
      patterns_.push_back(TPictureCollectionItemPattern{
          Bounds(static_cast<int32_t>(px % blockW), static_cast<int32_t>(py % blockH),
                 static_cast<int32_t>(cellW), static_cast<int32_t>(cellH)),
          source});
    }
  }
}

void TPictureCollectionItem::Assign(const TObject& source) {
  const auto* item = dynamic_cast<const TPictureCollectionItem*>(&source);
  if (!item) {
    THashCollectionItem::Assign(source);
    return;
  }
  if (item == this) return;
  const bool wasActive = active_;
  Deactivate();
  patternHeight_ = item->patternHeight_;
  patternWidth_ = item->patternWidth_;
  skipHeight_ = item->skipHeight_;
  skipWidth_ = item->skipWidth_;
  systemMemory_ = item->systemMemory_;
  transparent_ = item->transparent_;
  transparentColor_ = item->transparentColor_;
  picture_.Assign(item->picture_);
  if (wasActive) RebuildSurfaces();
}

} // namespace tobrix
