/*
 * Draws text and shapes straight into a surface's pixel memory through TRasterTarget, with colours
 * turned into the surface's native pixel values. TakeTarget acquires the surface's device context
 * on the first drawing call and keeps holding_ set until Release, which the destructor also calls.
 * Every drawing call that gets no drawable memory returns without drawing. Text is laid out with
 * the glyph cache for the font's pixel height: an optional background box over the text's cell,
 * then each glyph's ink at the pen, which moves on by the glyph's advance.
 */
#include <tobrix/platform/direct_draw_surface_canvas.h>

#include <algorithm>

#include "glyph_cache.h"
#include "pixel_format.h"
#include "raster_target.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

namespace {

// Font sizes are points at 96 pixels per inch, rounded as the classic MulDiv does
// (halves away from zero); a negative size is already a height in pixels.
int PixelHeightOf(int size) {
  // A negative size is taken as a pixel height as it stands, so -12 gives 12.
  if (size < 0)
    return -size;
  // Adding 36, half of 72, before the division rounds to the nearest pixel; 11 points is 1092 / 72
  // = 15 (14.67 rounded). Zero gives 0, which the glyph cache clamps to 1.
  return (size * 96 + 36) / 72;
}

uint32_t NativeOf(const TDirectDrawSurface& surface, TColor color) {
  const uint32_t rgb = ColorToRGB(color);
  // The three low bytes of the RGB value are passed lowest first.
  return RGBToNative(surface.BitCount(), static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb >> 16));
}

// Sets the glyph's ink pixels with its mask's top-left corner at (x, y), clipped to
// the target; nothing else is touched.
void DrawMask(TRasterTarget& t, int32_t width, int32_t height, const TGlyph& glyph, int64_t x,
              int64_t y, uint32_t value) {
  // Clipping is done in 64 bits so that x + glyph.Width cannot overflow near the int32_t limits.
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + glyph.Width, width);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + glyph.Height, height);
  for (int64_t py = y0; py < y1; ++py) {
    // Mask rows are indexed from the glyph's own top, hence py - y.
    const uint8_t* mask = glyph.Mask.data() + (py - y) * glyph.Width;
    for (int64_t px = x0; px < x1; ++px) {
      // Runs of ink are set as spans, each pixel once.
      if (!mask[px - x])
        continue;
      int64_t end = px + 1;
      while (end < x1 && mask[end - x])
        ++end;
      t.Span(py, px, end, value);
      // Resuming at end - 1 lets the loop's ++px land on end, which is either blank or past x1.
      px = end - 1;
    }
  }
}

} // namespace

TDirectDrawSurfaceCanvas::TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface)
    : surface_(surface) {}

TDirectDrawSurfaceCanvas::~TDirectDrawSurfaceCanvas() {
  Release();
}

bool TDirectDrawSurfaceCanvas::TakeTarget(TPixelTarget& target) {
  if (!holding_) {
    // The context stays held across calls; a failed acquisition throws, and nothing is drawn.
    if (!surface_.AcquireDC())
      throw EInvalidOperation("Canvas does not allow drawing");
    holding_ = true;
  }
  target = TPixelTarget{surface_.Pixels(), surface_.Pitch(), surface_.Width(), surface_.Height(),
                        surface_.BitCount()};
  // False when the surface has no pixel memory or fewer than 8 bits per pixel.
  return TRasterTarget(target).Drawable();
}

uint32_t TDirectDrawSurfaceCanvas::Native(TColor color) const {
  return NativeOf(surface_, color);
}

void TDirectDrawSurfaceCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  TGlyphCache& glyphs = TGlyphCache::ForPixelHeight(PixelHeightOf(Font.Size));
  TPixelTarget pixels;
  if (!TakeTarget(pixels))
    return;
  TRasterTarget target(pixels);

  // The background is filled before the glyphs, so ink lands on top of it; the 64-bit sums keep x
  // + width from overflowing.
  if (Brush.Style == bsSolid)
    target.Fill(x, y, int64_t{x} + glyphs.TextWidth(text), int64_t{y} + glyphs.CellHeight(),
                Native(Brush.Color));

  const uint32_t ink = Native(Font.Color);
  int64_t penX = x;
  for (const char c : text) {
    const TGlyph& glyph = glyphs.Glyph(static_cast<uint8_t>(c));
    // Inkless characters such as the blank have an empty mask but still advance the pen.
    if (!glyph.Mask.empty())
      DrawMask(target, pixels.Width, pixels.Height, glyph, penX + glyph.Left,
               static_cast<int64_t>(y) + glyph.Top, ink);
    penX += glyph.Advance;
  }
}

int32_t TDirectDrawSurfaceCanvas::TextWidth(std::string_view text) {
  return TGlyphCache::ForPixelHeight(PixelHeightOf(Font.Size)).TextWidth(text);
}

// The height is the cell height whatever the text holds.
int32_t TDirectDrawSurfaceCanvas::TextHeight(std::string_view) {
  return TGlyphCache::ForPixelHeight(PixelHeightOf(Font.Size)).CellHeight();
}

void TDirectDrawSurfaceCanvas::FillRect(const TRect& rect) {
  TPixelTarget pixels;
  if (!TakeTarget(pixels))
    return;
  TRasterTarget(pixels).Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, Native(Brush.Color));
}

void TDirectDrawSurfaceCanvas::FrameRect(const TRect& rect) {
  TPixelTarget pixels;
  if (!TakeTarget(pixels))
    return;
  // The frame takes the brush colour, not the pen's.
  TRasterTarget(pixels).Frame(rect.Left, rect.Top, rect.Right, rect.Bottom, Native(Brush.Color));
}

void TDirectDrawSurfaceCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TPixelTarget pixels;
  // Empty or inverted boxes draw nothing, though the context has been acquired by then.
  if (!TakeTarget(pixels) || right <= left || bottom <= top)
    return;
  TRasterTarget target(pixels);
  if (Pen.Style == psClear) {
    if (Brush.Style == bsSolid)
      target.Fill(left, top, right, bottom, Native(Brush.Color));
    return;
  }
  // With a visible pen the fill is inset one pixel so that the frame drawn after it is not
  // covered.
  if (Brush.Style == bsSolid)
    target.Fill(int64_t{left} + 1, int64_t{top} + 1, int64_t{right} - 1, int64_t{bottom} - 1,
                Native(Brush.Color));
  target.Frame(left, top, right, bottom, Native(Pen.Color));
}

void TDirectDrawSurfaceCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TPixelTarget pixels;
  if (!TakeTarget(pixels))
    return;
  const uint32_t fill = Native(Brush.Color);
  const uint32_t outline = Native(Pen.Color);
  TRasterTarget(pixels).Ellipse(left, top, right, bottom, Brush.Style == bsSolid ? &fill : nullptr,
                                Pen.Style == psSolid ? &outline : nullptr);
}

void TDirectDrawSurfaceCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TPixelTarget pixels;
  if (!TakeTarget(pixels) || Pen.Style == psClear)
    return;
  // The end point is drawn here, unlike LineTo.
  TRasterTarget(pixels).Line(x1, y1, x2, y2, true, Native(Pen.Color));
}

void TDirectDrawSurfaceCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = penPos_;
  // The pen moves even when nothing is drawn, so the next LineTo starts from here.
  penPos_ = TPoint{x, y};
  TPixelTarget pixels;
  if (!TakeTarget(pixels) || Pen.Style == psClear)
    return;
  // Leaving out the end pixel lets the next LineTo, which starts there, set that joint once.
  TRasterTarget(pixels).Line(from.X, from.Y, x, y, false, Native(Pen.Color));
}

// Safe to call repeatedly; only a held context is released.
void TDirectDrawSurfaceCanvas::Release() {
  if (!holding_)
    return;
  holding_ = false;
  surface_.ReleaseDC();
}

} // namespace tobrix
