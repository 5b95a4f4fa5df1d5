#include <tobrix/platform/direct_draw_surface_canvas.h>

#include <algorithm>
#include <cstring>

#include "glyph_cache.h"
#include "pixel_format.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

namespace {

// Font sizes are points at 96 pixels per inch, rounded as the classic MulDiv does
// (halves away from zero); a negative size is already a height in pixels.
int PixelHeightOf(int size) {
  if (size < 0)
    return -size;
  return (size * 96 + 36) / 72;
}

uint32_t NativeOf(const TDirectDrawSurface& surface, TColor color) {
  const uint32_t rgb = ColorToRGB(color);
  return RGBToNative(surface.BitCount(), static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb >> 16));
}

// Writes one raw pixel value at a pixel address of a surface of this many bytes per
// pixel (little-endian, as the surface stores them).
inline void PutPixel(uint8_t* at, int bytesPerPixel, uint32_t value) {
  switch (bytesPerPixel) {
  case 2: {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(at, &v, 2);
    break;
  }
  case 4:
    std::memcpy(at, &value, 4);
    break;
  default:
    for (int i = 0; i < bytesPerPixel; ++i)
      at[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// The drawable pixels of a surface for the duration of one TextOut.
struct TTarget {
  uint8_t* bits;
  int32_t pitch;
  int32_t width;
  int32_t height;
  int bytesPerPixel;
};

void FillRect(const TTarget& t, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t value) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, t.width);
  bottom = std::min(bottom, t.height);
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = t.bits + static_cast<ptrdiff_t>(y) * t.pitch;
    for (int32_t x = left; x < right; ++x)
      PutPixel(row + static_cast<ptrdiff_t>(x) * t.bytesPerPixel, t.bytesPerPixel, value);
  }
}

// Sets the glyph's ink pixels with its mask's top-left corner at (x, y), clipped to
// the target; nothing else is touched.
void DrawMask(const TTarget& t, const TGlyph& glyph, int64_t x, int64_t y, uint32_t value) {
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + glyph.Width, t.width);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + glyph.Height, t.height);
  for (int64_t py = y0; py < y1; ++py) {
    const uint8_t* mask = glyph.Mask.data() + (py - y) * glyph.Width;
    uint8_t* row = t.bits + py * t.pitch;
    for (int64_t px = x0; px < x1; ++px)
      if (mask[px - x])
        PutPixel(row + px * t.bytesPerPixel, t.bytesPerPixel, value);
  }
}

} // namespace

TDirectDrawSurfaceCanvas::TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface)
    : surface_(surface) {}

TDirectDrawSurfaceCanvas::~TDirectDrawSurfaceCanvas() {
  Release();
}

void TDirectDrawSurfaceCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  TGlyphCache& glyphs = TGlyphCache::ForPixelHeight(PixelHeightOf(Font.Size));
  if (!holding_) {
    if (!surface_.AcquireDC())
      throw EInvalidOperation("Canvas does not allow drawing");
    holding_ = true;
  }
  const TTarget target{surface_.Pixels(), surface_.Pitch(), surface_.Width(), surface_.Height(),
                       surface_.BitCount() / 8};
  if (target.bits == nullptr || target.bytesPerPixel < 1)
    return;

  if (Brush.Style == bsSolid) {
    const int64_t right = static_cast<int64_t>(x) + glyphs.TextWidth(text);
    FillRect(target, x, y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
             static_cast<int32_t>(
                 std::min<int64_t>(static_cast<int64_t>(y) + glyphs.CellHeight(), INT32_MAX)),
             NativeOf(surface_, Brush.Color));
  }

  const uint32_t ink = NativeOf(surface_, Font.Color);
  int64_t penX = x;
  for (const char c : text) {
    const TGlyph& glyph = glyphs.Glyph(static_cast<uint8_t>(c));
    if (!glyph.Mask.empty())
      DrawMask(target, glyph, penX + glyph.Left, static_cast<int64_t>(y) + glyph.Top, ink);
    penX += glyph.Advance;
  }
}

int32_t TDirectDrawSurfaceCanvas::TextWidth(std::string_view text) {
  return TGlyphCache::ForPixelHeight(PixelHeightOf(Font.Size)).TextWidth(text);
}

void TDirectDrawSurfaceCanvas::Release() {
  if (!holding_)
    return;
  holding_ = false;
  surface_.ReleaseDC();
}

} // namespace tobrix
