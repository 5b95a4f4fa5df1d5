#pragma once
#include <cstdint>

// The virtual-key codes (VK_LEFT, VK_ESCAPE, ...) travel with these types.
#include <tobrix/export.h>
#include <tobrix/platform/key_codes.h>

namespace tobrix {

/// A rectangle of signed 32-bit edges; Right and Bottom are exclusive.
struct TOBRIX_API TRect {
  int32_t Left = 0;   ///< The first column inside, in pixels.
  int32_t Top = 0;    ///< The first row inside.
  int32_t Right = 0;  ///< The first column past the right edge.
  int32_t Bottom = 0; ///< The first row below the bottom edge.

  /// Right - Left; negative for a rectangle turned inside out.
  int32_t Width() const { return Right - Left; }
  /// Bottom - Top; negative for a rectangle turned inside out.
  int32_t Height() const { return Bottom - Top; }
  /// Equal when all four edges are.
  bool operator==(const TRect&) const = default;
};

/// The rectangle of size w x h with its top-left corner at (left, top).
inline TRect Bounds(int32_t left, int32_t top, int32_t w, int32_t h) {
  return TRect{left, top, left + w, top + h};
}

/// A point on a surface, in pixels; X to the right, Y downwards.
struct TOBRIX_API TPoint {
  int32_t X = 0; ///< The column.
  int32_t Y = 0; ///< The row.
  /// Equal when both coordinates are.
  bool operator==(const TPoint&) const = default;
};

/// A colour: red in the lowest byte, green in the next, blue in the third. With the
/// top bit set, the lowest byte is a system colour index instead.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;        ///< Black.
constexpr TColor clGray = 0x808080;         ///< Middle grey.
constexpr TColor clFuchsia = 0xFF00FF;      ///< Fuchsia, the usual transparent colour of pictures.
constexpr TColor clWhite = 0xFFFFFF;        ///< White.
constexpr TColor clBtnFace = 0x8000000F;    ///< The system colour of a button's face.
constexpr TColor clWindowText = 0x80000008; ///< The system colour of text in a window.
constexpr TColor clNone = 0x1FFFFFFF;       ///< No colour at all.
constexpr TColor clDefault = 0x20000000;    ///< Whatever colour the receiver uses by default.

/// Modifier keys held with a key press: ssShift for a Shift key, ssAlt for an Alt key,
/// ssCtrl for a Ctrl key.
enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
/// The modifier keys held, as a combination of TShiftStateFlag bits.
using TShiftState = uint8_t;

/// A mouse button, as mouse messages name it. A touch on a touch screen is mbLeft.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

} // namespace tobrix
