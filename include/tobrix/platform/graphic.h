#pragma once
#include <cstdint>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TStream;

/// Where a graphic draws its pixels: raw memory of a surface in the surface's format.
/// Valid only for the duration of the call that receives it.
struct TOBRIX_API TPixelTarget {
  uint8_t* Bits = nullptr; ///< first pixel of the top row
  int32_t Pitch = 0;       ///< bytes from one row to the next
  int32_t Width = 0;       ///< Pixels in a row.
  int32_t Height = 0;      ///< Rows.
  int BitCount = 16;       ///< Bits per pixel (16 is RGB565).
};

/// A picture format: a class that can read its data from a stream and draw itself.
/// Concrete classes are registered with the picture holder by class name.
class TOBRIX_API TGraphic : public TObject {
public:
  const char* ClassName() const override { return "TGraphic"; }

  /// The picture's width in pixels.
  virtual int32_t Width() const = 0;
  /// The picture's height in pixels.
  virtual int32_t Height() const = 0;
  /// Whether the picture has no pixels at all.
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }

  /// Reads the graphic's own data from the stream's current position. On failure the
  /// graphic keeps what it held and the error is raised.
  virtual void LoadFromStream(TStream& stream) = 0;

  /// A copy that shares whatever can be shared.
  [[nodiscard]] virtual std::unique_ptr<TGraphic> Clone() const = 0;

  /// Copies the rectangle source of the picture to (0, 0) of target, converting every
  /// pixel with RGBToNative for target's bit count. Parts of source outside the
  /// picture or target are left untouched. Not const: a graphic may prepare a
  /// drawable form of itself on first use.
  virtual void DrawTo(const TPixelTarget& target, const TRect& source) = 0;
};

} // namespace tobrix
