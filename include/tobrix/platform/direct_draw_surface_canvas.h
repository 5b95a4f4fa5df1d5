#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDrawSurface;

/// Whether text is drawn on a box filled with the brush's colour (bsSolid) or straight
/// over what is there, only the letters (bsClear).
enum TBrushStyle { bsSolid, bsClear };

/// How the background of text is drawn.
struct TOBRIX_API TBrush {
  TBrushStyle Style = bsSolid; ///< Filled box or none.
  TColor Color = clWhite;      ///< The fill colour of a solid brush.
};

/// The font text is written in.
struct TOBRIX_API TFont {
  /// The font's name; kept, but text is always drawn in the built-in face.
  std::string Name = "MS Sans Serif";
  TColor Color = clWindowText; ///< The colour of the letters.
  int Size = 8;                ///< points; at 96 pixels per inch one point is 4/3 pixels
};

/// Text output onto a surface. The surface's drawing context is taken on the first
/// TextOut after a release and handed back by ReleaseCanvas. Text is drawn in the
/// program's built-in face whatever the font's name (see TBuiltinFace); its characters
/// are cached per size, so repeated text costs only the copying of glyph pixels.
class TOBRIX_API TDirectDrawSurfaceCanvas {
public:
  /// A canvas over surface, which must outlive it (the surface owns its own canvas,
  /// see TDirectDrawSurface::TextCanvas).
  explicit TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface);
  /// Hands back a drawing context still held.
  ~TDirectDrawSurfaceCanvas();

  TBrush Brush; ///< The background of the text drawn next.
  TFont Font;   ///< The font of the text drawn next.

  /// Draws text with its top-left corner at (x, y). Raises EInvalidOperation
  /// "Canvas does not allow drawing" when the surface refuses its drawing context.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  /// Width in pixels of text in the current font.
  int32_t TextWidth(std::string_view text);
  /// Hands the surface's drawing context back, so that the surface can be locked,
  /// copied or presented; the next TextOut takes it again.
  void Release();

private:
  TDirectDrawSurface& surface_;
  bool holding_ = false;
};

} // namespace tobrix
