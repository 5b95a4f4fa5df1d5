#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDrawSurface;

enum TBrushStyle { bsSolid, bsClear };

struct TOBRIX_API TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

struct TOBRIX_API TFont {
  std::string Name = "MS Sans Serif";
  TColor Color = clWindowText;
  int Size = 8; // points; at 96 pixels per inch one point is 4/3 pixels
};

// Text output onto a surface. The surface's drawing context is taken on the first
// TextOut after a release and handed back by ReleaseCanvas. Text is drawn in the
// program's built-in face whatever the font's name (see TBuiltinFace); its characters
// are cached per size, so repeated text costs only the copying of glyph pixels.
class TOBRIX_API TDirectDrawSurfaceCanvas {
public:
  explicit TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface);
  ~TDirectDrawSurfaceCanvas();

  TBrush Brush;
  TFont Font;

  // Draws text with its top-left corner at (x, y). Raises EInvalidOperation
  // "Canvas does not allow drawing" when the surface refuses its drawing context.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  // Width in pixels of text in the current font.
  int32_t TextWidth(std::string_view text);
  void Release();

private:
  TDirectDrawSurface& surface_;
  bool holding_ = false;
};

} // namespace tobrix
