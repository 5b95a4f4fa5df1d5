#pragma once
#include <array>
#include <cstdint>

namespace tobrix {

// The program's own sans-serif face, 8 pixels high, kept as data in the program so
// that text looks the same on every machine and needs no font file. It draws every
// printable ASCII character (32 to 126); the no-break space looks like the blank, and
// every other byte is drawn as an open box.
//
// A character cell is CellHeight rows: Ascent rows down to the baseline (capitals and
// digits stand on it, 6 rows tall; ascenders reach one row higher), then 2 rows for
// descenders. Each character has its own width; the pen moves on by that width plus
// one column of space.
class TBuiltinFace {
public:
  static constexpr int kPixelHeight = 8;
  static constexpr int kCellHeight = 10;
  static constexpr int kAscent = 8;
  static constexpr int kMaxWidth = 8;

  // The face, read from its drawing in the program on first use.
  static const TBuiltinFace& Instance();

  // Width of the character's drawing in columns (0 to kMaxWidth).
  int Width(uint8_t ch) const { return shapes_[ch].width; }
  // The step to the next character: the drawing's width and one column of space.
  int Advance(uint8_t ch) const { return shapes_[ch].width + 1; }
  // Whether the character has ink at column x, row y of its cell (row 0 is the top).
  bool Ink(uint8_t ch, int x, int y) const;
  // Whether the face has a drawing of its own for the character (not the box).
  bool Draws(uint8_t ch) const { return shapes_[ch].own; }

private:
  TBuiltinFace();

  struct TShape {
    uint8_t width = 0;
    bool own = false;
    // One bit per column, column 0 in bit 0.
    std::array<uint8_t, kCellHeight> rows{};
  };
  std::array<TShape, 256> shapes_;
};

} // namespace tobrix
