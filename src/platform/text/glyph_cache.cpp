#include "glyph_cache.h"

#include <algorithm>
#include <map>

#include "builtin_face.h"

namespace tobrix {

namespace {

uint64_t rasterisedCount = 0;

// A length of the 8-pixel face at another size, rounded to the nearest pixel.
int32_t Scaled(int32_t length, int32_t pixelHeight) {
  return (length * pixelHeight + TBuiltinFace::kPixelHeight / 2) / TBuiltinFace::kPixelHeight;
}

} // namespace

TGlyphCache& TGlyphCache::ForPixelHeight(int pixelHeight) {
  static std::map<int, std::unique_ptr<TGlyphCache>> caches;
  // Beyond a few hundred pixels the masks would only cost memory.
  pixelHeight = std::clamp(pixelHeight, 1, 256);
  auto found = caches.find(pixelHeight);
  if (found != caches.end())
    return *found->second;
  std::unique_ptr<TGlyphCache> cache(new TGlyphCache(pixelHeight));
  return *caches.emplace(pixelHeight, std::move(cache)).first->second;
}

uint64_t TGlyphCache::RasterisedCount() {
  return rasterisedCount;
}

TGlyphCache::TGlyphCache(int pixelHeight)
    : characterHeight_(pixelHeight),
      cellHeight_(std::max(1, Scaled(TBuiltinFace::kCellHeight, pixelHeight))) {}

TGlyphCache::~TGlyphCache() = default;

const TGlyph& TGlyphCache::Glyph(uint8_t ch) {
  std::unique_ptr<TGlyph>& slot = glyphs_[ch];
  if (slot)
    return *slot;
  const TBuiltinFace& face = TBuiltinFace::Instance();
  auto glyph = std::make_unique<TGlyph>();
  ++rasterisedCount;
  const int32_t sourceWidth = face.Width(ch);
  glyph->Advance = std::max(1, Scaled(face.Advance(ch), characterHeight_));
  // Each pixel of the character at this size takes the face pixel it falls on.
  const int32_t width = sourceWidth > 0 ? std::max(1, Scaled(sourceWidth, characterHeight_)) : 0;
  const int32_t height = cellHeight_;
  auto ink = [&](int32_t x, int32_t y) {
    return face.Ink(ch, x * sourceWidth / width, y * TBuiltinFace::kPixelHeight / characterHeight_);
  };
  // The mask covers only the rows and columns that hold ink.
  int32_t left = width, right = -1, top = height, bottom = -1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (ink(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right >= 0) {
    glyph->Left = left;
    glyph->Top = top;
    glyph->Width = right - left + 1;
    glyph->Height = bottom - top + 1;
    glyph->Mask.resize(static_cast<size_t>(glyph->Width) * static_cast<size_t>(glyph->Height));
    for (int32_t y = 0; y < glyph->Height; ++y)
      for (int32_t x = 0; x < glyph->Width; ++x)
        glyph->Mask[static_cast<size_t>(y * glyph->Width + x)] = ink(left + x, top + y) ? 1 : 0;
  }
  slot = std::move(glyph);
  return *slot;
}

int32_t TGlyphCache::TextWidth(std::string_view text) {
  int32_t width = 0;
  for (const char c : text)
    width += Glyph(static_cast<uint8_t>(c)).Advance;
  return width;
}

} // namespace tobrix
