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

/// The colour of red, green and blue intensities 0 to 255, as a TColor.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}

// The sixteen standard colours. The archive reader knows them by the same names, with
// the same values.
constexpr TColor clBlack = RGB(0, 0, 0);        ///< Black.
constexpr TColor clMaroon = RGB(128, 0, 0);     ///< Dark red.
constexpr TColor clGreen = RGB(0, 128, 0);      ///< Dark green.
constexpr TColor clOlive = RGB(128, 128, 0);    ///< Dark yellow.
constexpr TColor clNavy = RGB(0, 0, 128);       ///< Dark blue.
constexpr TColor clPurple = RGB(128, 0, 128);   ///< Dark magenta.
constexpr TColor clTeal = RGB(0, 128, 128);     ///< Dark cyan.
constexpr TColor clGray = RGB(128, 128, 128);   ///< Middle grey.
constexpr TColor clSilver = RGB(192, 192, 192); ///< Light grey.
constexpr TColor clRed = RGB(255, 0, 0);        ///< Red.
constexpr TColor clLime = RGB(0, 255, 0);       ///< Bright green.
constexpr TColor clYellow = RGB(255, 255, 0);   ///< Yellow.
constexpr TColor clBlue = RGB(0, 0, 255);       ///< Blue.
constexpr TColor clFuchsia =
    RGB(255, 0, 255);                       ///< Magenta, the usual transparent colour of pictures.
constexpr TColor clAqua = RGB(0, 255, 255); ///< Cyan.
constexpr TColor clWhite = RGB(255, 255, 255); ///< White.
constexpr TColor clBtnFace = 0x8000000F;       ///< The system colour of a button's face.
constexpr TColor clWindowText = 0x80000008;    ///< The system colour of text in a window.
constexpr TColor clNone = 0x1FFFFFFF;          ///< No colour at all.
constexpr TColor clDefault = 0x20000000;       ///< Whatever colour the receiver uses by default.

/// Modifier keys held with a key press: ssShift for a Shift key, ssAlt for an Alt key,
/// ssCtrl for a Ctrl key.
enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
/// The modifier keys held, as a combination of TShiftStateFlag bits.
using TShiftState = uint8_t;

/// A mouse button, as mouse messages name it. A touch on a touch screen is mbLeft.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

} // namespace tobrix
