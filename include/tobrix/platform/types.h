#pragma once
#include <cstdint>

// The virtual-key codes (VK_LEFT, VK_ESCAPE, ...) travel with these types.
#include <tobrix/export.h>
#include <tobrix/platform/key_codes.h>

namespace tobrix {

// A rectangle of signed 32-bit edges; Right and Bottom are exclusive.
struct TOBRIX_API TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// The rectangle of size w x h with its top-left corner at (left, top).
inline TRect Bounds(int32_t left, int32_t top, int32_t w, int32_t h) {
  return TRect{left, top, left + w, top + h};
}

struct TOBRIX_API TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A colour: red in the lowest byte, green in the next, blue in the third. With the
// top bit set, the lowest byte is a system colour index instead.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Modifier keys held with a key press.
enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;

} // namespace tobrix
