#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tobrix {

// One character ready to draw: Mask holds Width x Height bytes, row after row, 1 where
// the character has ink and 0 elsewhere. (Left, Top) is where the mask's top-left
// corner lies relative to the top-left corner of the character's cell. Advance is the
// step to the next character.
struct TGlyph {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Advance = 0;
  std::vector<uint8_t> Mask;
};

// The built-in sans-serif face (TBuiltinFace) at one size, with every character made
// once, when it is first asked for, and kept. At 8 pixels the characters are the
// face's own drawing; other sizes enlarge or reduce it pixel by pixel. Text is
// single-byte Latin-1: a byte is a character.
class TGlyphCache {
public:
  // The cache for characters pixelHeight pixels tall (the em, without the line's
  // extra leading). Made on first use and kept until the process ends, so the
  // reference stays valid.
  static TGlyphCache& ForPixelHeight(int pixelHeight);

  // How many characters all caches together have made since the process started;
  // drawing cached characters does not change it.
  static uint64_t RasterisedCount();

  ~TGlyphCache();
  TGlyphCache(const TGlyphCache&) = delete;
  TGlyphCache& operator=(const TGlyphCache&) = delete;

  // The character for the byte, made now if it is not cached yet. The reference stays
  // valid as long as the cache.
  const TGlyph& Glyph(uint8_t ch);

  // Width in pixels of text: the sum of its characters' advances.
  int32_t TextWidth(std::string_view text);

  int32_t CharacterHeight() const { return characterHeight_; }
  // Height of a line of text: ascent plus descent. Text drawn at y has its cell from
  // y to y + CellHeight().
  int32_t CellHeight() const { return cellHeight_; }

private:
  explicit TGlyphCache(int pixelHeight);

  int32_t characterHeight_ = 0;
  int32_t cellHeight_ = 0;
  std::array<std::unique_ptr<TGlyph>, 256> glyphs_;
};

} // namespace tobrix
