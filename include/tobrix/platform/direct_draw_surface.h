#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDraw;
class TGraphic;
class TDirectDrawSurfaceCanvas;

/// What a successful lock hands out. Bits points at the first pixel of the locked
/// rectangle and stays valid until Unlock.
struct TOBRIX_API TSurfaceLock {
  uint8_t* Bits = nullptr; ///< The first pixel of the locked rectangle.
  int32_t Pitch = 0;       ///< Bytes from one row to the next.
  int BitCount = 0;        ///< Bits per pixel.
  uint32_t ColorKey = 0;   ///< low value of the source colour key, in the surface's format
};

/// How a surface's pixel memory is laid out: Height rows of Pitch bytes each, every
/// row a whole number of 32-bit words.
struct TOBRIX_API TSurfaceLayout {
  int32_t Pitch = 0; ///< Bytes from one row to the next.
  int64_t Bytes = 0; ///< Bytes of the whole surface: Height x Pitch.
};

/// An off-screen surface in the pixel format of its device object (16 bits per pixel,
/// RGB565, on the display). Pixel rows run top to bottom.
class TOBRIX_API TDirectDrawSurface : public TObject {
public:
  /// The surface exists only once it is given a size. dd must outlive the surface.
  explicit TDirectDrawSurface(TDirectDraw* dd);
  /// Frees the surface and its text canvas and leaves its device object.
  ~TDirectDrawSurface() override;
  const char* ClassName() const override { return "TDirectDrawSurface"; }

  /// Asks for system memory when set before the surface is made; set by the surface
  /// itself when it fell back to system memory, because video memory was full or does
  /// not take a surface with a side longer than 16,384 pixels.
  bool InSystemMemory = false;

  /// Makes (or remakes) the surface at w x h; its pixels start as 0. Returns false
  /// when no surface of that size can be made (empty size, or neither video nor
  /// system memory can hold it).
  [[nodiscard]] bool SetSize(int32_t w, int32_t h);
  /// Gives the pixels and the memory budget back; the surface then does not exist.
  void Free();

  /// The most bytes one block of memory can hold on this target: a size must fit size_t
  /// and a distance between two of its bytes ptrdiff_t. A surface of 16 bits per pixel
  /// reaches it at 32,768 x 32,768 pixels on a 32-bit target.
  static constexpr uint64_t kMaxBlockBytes =
      std::min<uint64_t>(SIZE_MAX, static_cast<uint64_t>(PTRDIFF_MAX));
  /// The layout of a w x h surface of bitCount bits per pixel, or nothing when no such
  /// surface can be made: an empty size, a row longer than a 32-bit pitch holds, or
  /// more than maxBytes in all. SetSize asks with kMaxBlockBytes, before it reserves
  /// or allocates anything.
  static std::optional<TSurfaceLayout> Layout(int32_t w, int32_t h, int bitCount,
                                              uint64_t maxBytes);

  /// Whether the surface has been made (and not freed since).
  bool Exists() const { return !pixels_.empty(); }
  /// Width in pixels; 0 while the surface does not exist.
  int32_t Width() const { return width_; }
  /// Height in pixels; 0 while the surface does not exist.
  int32_t Height() const { return height_; }
  /// Bits per pixel, the device object's.
  int BitCount() const { return bitCount_; }
  /// Bytes from one row to the next.
  int32_t Pitch() const { return pitch_; }
  /// (0, 0, Width, Height).
  TRect ClientRect() const { return TRect{0, 0, width_, height_}; }
  /// The device object the surface was made on; not owned.
  TDirectDraw* DirectDraw() const { return dd_; }

  /// Whether the surface is lost (see TDirectDraw::LoseSurfaces) and not yet restored.
  bool IsLost() const { return lost_; }
  /// Marks the surface as lost, as its device does when the screen is taken away.
  void MarkLost() { lost_ = true; }
  /// Brings a lost surface back; its pixels are undefined afterwards (cleared to 0
  /// here). Returns whether the surface is usable.
  [[nodiscard]] bool Restore();

  /// Sets every pixel to the raw value. Does nothing on a lost or missing surface.
  void FillSurface(uint32_t rawValue);

  /// Locks rect (the whole surface for nullptr). Fails when the surface does not
  /// exist, is lost, is already locked, or the rectangle is not inside it.
  [[nodiscard]] bool Lock(const TRect* rect, TSurfaceLock& out);
  /// Ends the lock; the lock's Bits may no longer be used.
  void Unlock();
  /// Whether a lock is held.
  bool Locked() const { return locked_; }

  /// Sets the source colour key, a raw value in the surface's format (NativeColor
  /// turns a colour into one): pixels equal to it are left out by transparent copies.
  void SetSourceKey(uint32_t value) { colorKey_ = value; }
  /// The source colour key, a raw value in the surface's format.
  uint32_t SourceKey() const { return colorKey_; }

  /// The raw value this surface stores for the colour: the colour is drawn through
  /// the same conversion that copies pictures onto surfaces and read back, so keys
  /// and picture pixels always agree. 0 when the surface does not exist.
  uint32_t NativeColor(uint32_t color);

  /// Remakes the surface at source's size and copies that part of the graphic to
  /// (0, 0). Raises EDirectDrawSurfaceError "Surface cannot be made" when no surface
  /// of that size can be made.
  void CopyPicture(TGraphic& graphic, const TRect& source);

  /// Copies sourceRect of source to (x, y), clipped against both surfaces. With
  /// transparent, source pixels equal to the source's colour key are left out. Does
  /// nothing on lost or missing surfaces. Copies only between surfaces of the same
  /// bit count.
  void BlitFrom(int32_t x, int32_t y, const TRect& sourceRect, const TDirectDrawSurface* source,
                bool transparent);

  /// The text canvas over this surface, made on first use and kept for the surface's
  /// life.
  TDirectDrawSurfaceCanvas& TextCanvas();

  /// The drawing context that text output needs. Fails on a lost, locked or missing
  /// surface. Every successful AcquireDC is matched by ReleaseDC.
  [[nodiscard]] bool AcquireDC();
  /// Hands the drawing context back.
  void ReleaseDC();
  /// Whether the drawing context is taken.
  bool DCAcquired() const { return dcHeld_; }

  /// Raw pixel memory (top row first); for the platform's own drawing code. Valid
  /// until the surface is made again or freed; null while it does not exist.
  uint8_t* Pixels() { return pixels_.data(); }
  /// Raw pixel memory (top row first), read-only; valid as the other form.
  const uint8_t* Pixels() const { return pixels_.data(); }

private:
  friend class TDirectDraw;
  TDirectDraw* dd_;
  std::vector<uint8_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t pitch_ = 0;
  int bitCount_ = 16;
  int64_t reserved_ = 0;
  bool reservedInSystem_ = false;
  bool lost_ = false;
  bool locked_ = false;
  bool dcHeld_ = false;
  uint32_t colorKey_ = 0;
  std::unique_ptr<TDirectDrawSurfaceCanvas> canvas_;
};

} // namespace tobrix
