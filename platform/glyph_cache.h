#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the sans-serif face for one pixel size lives.
struct TFaceFile {
  std::string Path;
  // A bitmap face drawn at its one native size (exact pixels); otherwise a scalable
  // face rasterised without anti-aliasing.
  bool Bitmap = false;
};

// Finds the face for characters pixelHeight pixels tall: the 8, 10, 12, 14, 18 or 24
// pixel Helvetica-style bitmap faces of the 75-dpi X fonts where the size matches,
// else the scalable sans-serif face that fontconfig names, else one of a few known
// scalable faces. Raises EInvalidOperation naming the packages to install when none is
// there.
TFaceFile FindSansFace(int pixelHeight);

// One character rasterised: Mask holds Width x Height bytes, row after row, 1 where
// the character has ink and 0 elsewhere. (Left, Top) is where the mask's top-left
// corner lies relative to the top-left corner of the character's cell; either may be
// negative for ink that reaches out of the cell. Advance is the step to the next
// character.
struct TGlyph {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Advance = 0;
  std::vector<uint8_t> Mask;
};

// The sans-serif face at one size, with every character rasterised once, when it is
// first asked for, and kept. Text is single-byte Latin-1: a byte is a character.
class TGlyphCache {
public:
  // The cache for characters pixelHeight pixels tall (the em, without the line's
  // extra leading). Made on first use and kept until the process ends, so the
  // reference stays valid. Raises EInvalidOperation with the reason when no face can
  // be found or opened.
  static TGlyphCache& ForPixelHeight(int pixelHeight);

  // How many characters all caches together have rasterised since the process
  // started; drawing cached characters does not change it.
  static uint64_t RasterisedCount();

  ~TGlyphCache();
  TGlyphCache(const TGlyphCache&) = delete;
  TGlyphCache& operator=(const TGlyphCache&) = delete;

  // The character for the byte, rasterised now if it is not cached yet. The
  // reference stays valid as long as the cache.
  const TGlyph& Glyph(uint8_t ch);

  // Width in pixels of text: the sum of its characters' advances.
  int32_t TextWidth(const std::string& text);

  int32_t CharacterHeight() const { return characterHeight_; }
  // Height of a line of text: ascent plus descent. Text drawn at y has its cell from
  // y to y + CellHeight().
  int32_t CellHeight() const { return cellHeight_; }
  const TFaceFile& Face() const { return face_; }

private:
  TGlyphCache(int pixelHeight, TFaceFile face);

  struct TFont;
  TFaceFile face_;
  std::unique_ptr<TFont> font_;
  int32_t characterHeight_ = 0;
  int32_t cellHeight_ = 0;
  int32_t ascent_ = 0;
  std::array<std::unique_ptr<TGlyph>, 256> glyphs_;
};
