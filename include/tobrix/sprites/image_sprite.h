#pragma once
#include <cstdint>

#include <tobrix/export.h>
#include <tobrix/platform/types.h>
#include <tobrix/sprites/sprite.h>

namespace tobrix {

class TDirectDrawSurface;
class TPictureCollectionItem;

/// A sprite that shows one picture of the image list: an animation over a run of the
/// picture's patterns, drawn centred in the sprite's Width x Height box. With Tiled the
/// sprite's position wraps around the target surface; with PixelExact its hit test
/// against another image sprite compares the two pictures pixel by pixel.
///
/// The scene writes the fields below directly, also in the middle of an animation.
class TOBRIX_API TImageSprite : public TSprite {
public:
  /// An image sprite attached to parent (see TSprite's constructor) with no Image and
  /// a stopped animation.
  explicit TImageSprite(TSprite* parent);
  const char* ClassName() const override { return "TImageSprite"; }

  /// Number of patterns in the animation.
  int32_t FrameCount = 0;
  /// Wrap around at either end instead of stopping there.
  bool FrameLooped = false;
  /// Where the animation stands, in patterns from FrameStart.
  double FramePos = 0;
  /// Patterns advanced per unit of move count; a stopped animation has 0.
  double FrameSpeed = 0;
  /// The picture's pattern that is the animation's first.
  int32_t FrameStart = 0;
  /// The picture shown, or null (then nothing is drawn). Not owned: the image list
  /// keeps its pictures for as long as the scene lives.
  TPictureCollectionItem* Image = nullptr;
  /// HitTest compares pixels when the other sprite is an image sprite too.
  bool PixelExact = false;
  /// The position wraps around the target surface.
  bool Tiled = false;
  /// Kept for the scene; drawing follows the picture's own Transparent setting.
  bool Transparent = true;

  /// Sets Width and Height to the size of one pattern of Image (its CellWidth and
  /// CellHeight), so that the sprite's box is exactly its picture. Without Image the
  /// size stays as it is.
  void SizeFromImage();
  /// Shows image (none for nothing) and sizes the sprite from it, as SizeFromImage.
  void SetImage(TPictureCollectionItem* image);

  /// The pattern shown now: FrameStart plus FramePos truncated toward zero.
  int32_t CurrentPattern() const;
  /// GetBounds shifted so that a picture of the Image's cell size sits centred in it
  /// (each half-difference truncated toward zero); its top-left corner is where the
  /// picture goes. Without Image, GetBounds unshifted.
  TRect ImageRect() const;

  /// Draws the current pattern at ImageRect's top-left corner onto the engine's target.
  void Render() override;
  /// Steps the animation by moveCount x FrameSpeed: a looped one wraps into
  /// [0, FrameCount), any other stops (speed 0) on its last or first pattern.
  void Advance(int32_t moveCount) override;
  /// As TSprite, but a Tiled sprite's corner is wrapped onto the target surface, so that
  /// its left edge lies between 1 - Width and the target's right edge (likewise its top).
  /// When there is nothing to wrap on (right edge + Width <= 0, as for a sprite of no
  /// size before any surface is bound), that coordinate is left as it is.
  TRect GetBounds() const override;
  /// With PixelExact against another image sprite: whether the two current patterns,
  /// placed at the ImageRect corners, share an opaque point. Otherwise true.
  bool HitTest(TSprite* other) override;
};

/// Whether two patterns, area1 on surface1 placed with its top-left corner at at1 and
/// area2 on surface2 placed at at2, have a point where both are opaque (differ from
/// their surface's colour key).
///
/// Without a surface on either side the answer is whether the placed rectangles overlap
/// at all. Otherwise only the common part is locked and read: once when both patterns
/// lie on the same surface, else once on each; every lock is released before returning.
/// A lock that fails answers false; surfaces of different bit counts answer true; pixels
/// are read at 8, 16, 24 and 32 bits (the low 24 bits of a 32-bit pixel), and at any
/// other bit count none are, which answers false.
TOBRIX_API bool PixelsOverlap(TDirectDrawSurface* surface1, TDirectDrawSurface* surface2,
                              const TRect& area1, const TRect& area2, TPoint at1, TPoint at2);

} // namespace tobrix
