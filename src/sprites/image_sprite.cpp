#include <tobrix/sprites/image_sprite.h>

#include <algorithm>
#include <cstddef>

#include "sprite_helpers.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/sprite_engine.h>

namespace tobrix {

namespace {

// Holds at most one surface lock and releases it when it goes out of scope, so that
// every way out of the pixel test unlocks what it locked.
class TScopedLock {
public:
  TScopedLock() = default;
  TScopedLock(const TScopedLock&) = delete;
  TScopedLock& operator=(const TScopedLock&) = delete;
  ~TScopedLock() {
    if (surface_)
      surface_->Unlock();
  }

  bool Lock(TDirectDrawSurface& surface, const TRect& rect) {
    if (!surface.Lock(&rect, info_))
      return false;
    surface_ = &surface;
    locked_ = rect;
    return true;
  }
  const TSurfaceLock& Info() const { return info_; }
  // The first pixel of region, which must lie within the locked rectangle.
  const uint8_t* At(const TRect& region, int bytesPerPixel) const {
    return info_.Bits + static_cast<std::ptrdiff_t>(region.Top - locked_.Top) * info_.Pitch +
           static_cast<std::ptrdiff_t>(region.Left - locked_.Left) * bytesPerPixel;
  }

private:
  TDirectDrawSurface* surface_ = nullptr;
  TSurfaceLock info_;
  TRect locked_;
};

// One pixel as stored, little-endian; a 32-bit pixel counts by its low 24 bits only.
template <int Bits> uint32_t ReadPixel(const uint8_t* p) {
  if constexpr (Bits == 8) {
    return p[0];
  } else if constexpr (Bits == 16) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
  } else {
    static_assert(Bits == 24 || Bits == 32);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16;
  }
}

// A region of a locked surface: its first pixel, the step between rows and the
// surface's colour key as the lock reports it.
struct TLockedRegion {
  const uint8_t* First;
  int32_t Pitch;
  uint32_t Key;
};

// Whether two equally sized regions, read in place row by row, have a position where
// neither pixel equals its colour key. Stops at the first such pair.
template <int Bits>
bool FindOpaquePair(const TLockedRegion& a, const TLockedRegion& b, int32_t width, int32_t height) {
  constexpr int kStep = Bits / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* rowA = a.First + static_cast<std::ptrdiff_t>(y) * a.Pitch;
    const uint8_t* rowB = b.First + static_cast<std::ptrdiff_t>(y) * b.Pitch;
    for (int32_t x = 0; x < width; ++x)
      if (ReadPixel<Bits>(rowA + x * kStep) != a.Key && ReadPixel<Bits>(rowB + x * kStep) != b.Key)
        return true;
  }
  return false;
}

// Moves coordinate into the band (edge - size, edge] of a torus edge + size long, as
// a tiled sprite of that size wraps around a surface ending at edge. A torus of no
// positive length leaves it where it is.
int32_t WrapOnto(int32_t coordinate, int32_t edge, int32_t size) {
  const int64_t length = int64_t{edge} + size;
  if (length <= 0)
    return coordinate;
  int64_t r = coordinate % length;
  if (r < 0)
    r += length;
  if (r > edge)
    r -= length;
  return static_cast<int32_t>(r);
}

} // namespace

TImageSprite::TImageSprite(TSprite* parent) : TSprite(parent) {
  Transparent = true;
}

void TImageSprite::SizeFromImage() {
  if (!Image)
    return;
  Width = Image->CellWidth();
  Height = Image->CellHeight();
}

void TImageSprite::SetImage(TPictureCollectionItem* image) {
  Image = image;
  SizeFromImage();
}

int32_t TImageSprite::CurrentPattern() const {
  return FrameStart + static_cast<int32_t>(FramePos);
}

TRect TImageSprite::ImageRect() const {
  TRect r = GetBounds();
  if (!Image)
    return r;
  // Halves truncated toward zero, also when the picture is the larger one.
  const auto dx = static_cast<int32_t>((int64_t{Width} - Image->CellWidth()) / 2);
  const auto dy = static_cast<int32_t>((int64_t{Height} - Image->CellHeight()) / 2);
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
  return r;
}

void TImageSprite::Render() {
  TSpriteEngine* engine = Engine();
  if (!Image || !engine || !engine->TargetSurface())
    return;
  const TRect r = ImageRect();
  Image->DrawPattern(*engine->TargetSurface(), r.Left, r.Top, CurrentPattern());
}

void TImageSprite::Advance(int32_t moveCount) {
  FramePos += moveCount * FrameSpeed;
  if (FrameLooped) {
    FramePos = FrameCount > 0 ? PositiveModFloat(FramePos, FrameCount) : 0;
    return;
  }
  // Written as "unless" so that a position that is not a number stops the animation
  // as well.
  if (!(FrameCount > FramePos)) {
    FramePos = static_cast<double>(FrameCount) - 1;
    FrameSpeed = 0;
  }
  if (!(FramePos >= 0)) {
    FramePos = 0;
    FrameSpeed = 0;
  }
}

TRect TImageSprite::GetBounds() const {
  int32_t ax = static_cast<int32_t>(AbsoluteX());
  int32_t ay = static_cast<int32_t>(AbsoluteY());
  if (Tiled && Engine()) {
    const TRect& target = Engine()->TargetRect();
    ax = WrapOnto(ax, target.Right, Width);
    ay = WrapOnto(ay, target.Bottom, Height);
  }
  return Bounds(ax, ay, Width, Height);
}

bool TImageSprite::HitTest(TSprite* other) {
  if (!PixelExact)
    return true;
  auto* that = dynamic_cast<TImageSprite*>(other);
  if (!that)
    return true;
  // A sprite without picture counts as a pattern that does not exist: no surface and
  // the empty area.
  const int32_t p1 = CurrentPattern();
  const int32_t p2 = that->CurrentPattern();
  const TRect r1 = ImageRect();
  const TRect r2 = that->ImageRect();
  return PixelsOverlap(Image ? Image->GetPatternSurface(p1) : nullptr,
                       that->Image ? that->Image->GetPatternSurface(p2) : nullptr,
                       Image ? Image->GetPatternArea(p1) : TRect{},
                       that->Image ? that->Image->GetPatternArea(p2) : TRect{},
                       TPoint{r1.Left, r1.Top}, TPoint{r2.Left, r2.Top});
}

bool PixelsOverlap(TDirectDrawSurface* surface1, TDirectDrawSurface* surface2, const TRect& area1,
                   const TRect& area2, TPoint at1, TPoint at2) {
  const int32_t w1 = area1.Width();
  const int32_t h1 = area1.Height();
  const int32_t w2 = area2.Width();
  const int32_t h2 = area2.Height();
  const int32_t dx = at2.X - at1.X;
  const int32_t dy = at2.Y - at1.Y;
  const bool overlap = RectsOverlap(TRect{0, 0, w1, h1}, Bounds(dx, dy, w2, h2));
  if (!surface1 || !surface2 || !overlap)
    return overlap;

  // The common part, in each pattern's own coordinates, then on its surface.
  const int32_t a1 = std::max(dx, 0);
  const int32_t b1 = std::max(dy, 0);
  const int32_t a2 = std::max(-dx, 0);
  const int32_t b2 = std::max(-dy, 0);
  const int32_t w = std::min(w1 - a1, w2 - a2);
  const int32_t h = std::min(h1 - b1, h2 - b2);
  const TRect regionA = Bounds(area1.Left + a1, area1.Top + b1, w, h);
  const TRect regionB = Bounds(area2.Left + a2, area2.Top + b2, w, h);

  // A surface cannot be locked twice at once, so two patterns of one surface are read
  // through a single lock of the smallest rectangle holding both regions.
  TScopedLock lockA;
  TScopedLock lockB;
  TRect lockedA = regionA;
  if (surface1 == surface2) {
    lockedA =
        TRect{std::min(regionA.Left, regionB.Left), std::min(regionA.Top, regionB.Top),
              std::max(regionA.Right, regionB.Right), std::max(regionA.Bottom, regionB.Bottom)};
  }
  if (!lockA.Lock(*surface1, lockedA))
    return false;
  const TScopedLock* lockOfB = &lockA;
  if (surface1 != surface2) {
    if (!lockB.Lock(*surface2, regionB))
      return false;
    lockOfB = &lockB;
  }
  const TSurfaceLock& infoA = lockA.Info();
  const TSurfaceLock& infoB = lockOfB->Info();
  if (infoA.BitCount != infoB.BitCount)
    return true;

  const int bytesPerPixel = infoA.BitCount / 8;
  const TLockedRegion a{lockA.At(regionA, bytesPerPixel), infoA.Pitch, infoA.ColorKey};
  const TLockedRegion b{lockOfB->At(regionB, bytesPerPixel), infoB.Pitch, infoB.ColorKey};
  switch (infoA.BitCount) {
  case 8:
    return FindOpaquePair<8>(a, b, w, h);
  case 16:
    return FindOpaquePair<16>(a, b, w, h);
  case 24:
    return FindOpaquePair<24>(a, b, w, h);
  case 32:
    return FindOpaquePair<32>(a, b, w, h);
  default:
    return false; // no pixel is read at other depths
  }
}

} // namespace tobrix
