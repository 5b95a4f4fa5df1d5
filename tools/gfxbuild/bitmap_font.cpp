/*
 * Draws text in a fixed 3 x 5 pixel font. Each glyph's five rows are packed into one 16-bit value,
 * looked up by character, and every set bit is painted as a scale x scale block. Glyphs advance by
 * one blank column, which TextWidth counts the same way.
 */
#include "bitmap_font.h"

#include <cstdint>

namespace {

struct TGlyph {
  char c;
  uint16_t rows; // five rows of three bits, top row in the highest bits
};

constexpr uint16_t G(int a, int b, int c, int d, int e) {
  // Row a lands in bits 12 to 14 and row e in bits 0 to 2, so each argument must be 0 to 7; G(7,
  // 5, 5, 5, 7) gives 0x7B6F.
  return static_cast<uint16_t>(a << 12 | b << 9 | c << 6 | d << 3 | e);
}

// Each row is three bits, left pixel in the highest bit: 7 = ###, 5 = #.#, 2 = .#.
constexpr TGlyph kGlyphs[] = {
    {'a', G(2, 5, 7, 5, 5)}, {'b', G(6, 5, 6, 5, 6)}, {'c', G(3, 4, 4, 4, 3)},
    {'d', G(6, 5, 5, 5, 6)}, {'e', G(7, 4, 6, 4, 7)}, {'f', G(7, 4, 6, 4, 4)},
    {'g', G(3, 4, 5, 5, 3)}, {'h', G(5, 5, 7, 5, 5)}, {'i', G(7, 2, 2, 2, 7)},
    {'j', G(1, 1, 1, 5, 2)}, {'k', G(5, 5, 6, 5, 5)}, {'l', G(4, 4, 4, 4, 7)},
    {'m', G(5, 7, 7, 5, 5)}, {'n', G(6, 5, 5, 5, 5)}, {'o', G(2, 5, 5, 5, 2)},
    {'p', G(6, 5, 6, 4, 4)}, {'q', G(2, 5, 5, 6, 3)}, {'r', G(6, 5, 6, 5, 5)},
    {'s', G(3, 4, 2, 1, 6)}, {'t', G(7, 2, 2, 2, 2)}, {'u', G(5, 5, 5, 5, 7)},
    {'v', G(5, 5, 5, 5, 2)}, {'w', G(5, 5, 7, 7, 5)}, {'x', G(5, 5, 2, 5, 5)},
    {'y', G(5, 5, 2, 2, 2)}, {'z', G(7, 1, 2, 4, 7)}, {'0', G(7, 5, 5, 5, 7)},
    {'1', G(2, 6, 2, 2, 7)}, {'2', G(6, 1, 2, 4, 7)}, {'3', G(6, 1, 2, 1, 6)},
    {'4', G(5, 5, 7, 1, 1)}, {'5', G(7, 4, 6, 1, 6)}, {'6', G(3, 4, 7, 5, 7)},
    {'7', G(7, 1, 2, 2, 2)}, {'8', G(7, 5, 7, 5, 7)}, {'9', G(7, 5, 7, 1, 6)},
    {'_', G(0, 0, 0, 0, 7)}, {'+', G(0, 2, 7, 2, 0)}, {'-', G(0, 0, 7, 0, 0)},
    {'.', G(0, 0, 0, 0, 2)}, {':', G(0, 2, 0, 2, 0)}, {'/', G(1, 1, 2, 4, 4)},
    {'(', G(1, 2, 2, 2, 1)}, {')', G(4, 2, 2, 2, 4)}, {' ', G(0, 0, 0, 0, 0)},
};

uint16_t RowsOf(char c) {
  // Capitals map to the lower-case entries; any character not in the table gets the box 7, 5, 5,
  // 5, 7, the same rows as '0'.
  if (c >= 'A' && c <= 'Z')
    c = static_cast<char>(c - 'A' + 'a');
  for (const TGlyph& g : kGlyphs)
    if (g.c == c)
      return g.rows;
  return G(7, 5, 5, 5, 7);
}

} // namespace

int TBitmapFont::TextWidth(std::string_view text, int scale) {
  // The trailing blank column is counted for every glyph, the last one included: "ab" at scale 2
  // is 2 * 4 * 2 = 16 pixels.
  return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale;
}

void TBitmapFont::Draw(TRasterImage& image, int left, int top, std::string_view text, int scale,
                       TRgb color) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint16_t rows = RowsOf(text[i]);
    const int gx = left + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col) {
        // Row 0, column 0 reads bit 14 and row 4, column 2 reads bit 0, matching G's packing.
        if (!(rows >> ((kGlyphHeight - 1 - row) * 3 + (kGlyphWidth - 1 - col)) & 1))
          continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            const int x = gx + col * scale + sx, y = top + row * scale + sy;
            // Pixels off the image are skipped, so text may start at negative coordinates or run
            // past an edge.
            if (x >= 0 && y >= 0 && x < image.Width() && y < image.Height())
              image.SetColor(x, y, color);
          }
      }
  }
}
