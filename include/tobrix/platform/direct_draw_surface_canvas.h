#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <tobrix/export.h>
#include <tobrix/platform/graphic.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDrawSurface;

/// Whether text is drawn on a box filled with the brush's colour (bsSolid) or straight
/// over what is there, only the letters (bsClear); likewise whether shapes are filled.
enum TBrushStyle { bsSolid, bsClear };

/// How the background of text and the inside of shapes are drawn.
struct TOBRIX_API TBrush {
  TBrushStyle Style = bsSolid; ///< Filled box or none.
  TColor Color = clWhite;      ///< The fill colour of a solid brush.
};

/// Whether lines and the outlines of shapes are drawn (psSolid) or left out (psClear).
enum TPenStyle { psSolid, psClear };

/// How lines and outlines are drawn: one pixel wide, in one colour.
struct TOBRIX_API TPen {
  TPenStyle Style = psSolid; ///< Drawn or not.
  TColor Color = clBlack;    ///< The colour of a solid pen.
};

/// The font text is written in.
struct TOBRIX_API TFont {
  /// The font's name; kept, but text is always drawn in the built-in face.
  std::string Name = "MS Sans Serif";
  TColor Color = clWindowText; ///< The colour of the letters.
  int Size = 8;                ///< points; at 96 pixels per inch one point is 4/3 pixels
};

/// Text and shape output onto a surface. The surface's drawing context is taken on the
/// first drawing call after a release and handed back by Release. Text is drawn in the
/// program's built-in face whatever the font's name (see TBuiltinFace); its characters
/// are cached per size, so repeated text costs only the copying of glyph pixels.
///
/// Shapes are given by their bounding box: left and top are the first column and row
/// inside it, right and bottom the first ones past it, as in TRect. A box with
/// right <= left or bottom <= top is empty and draws nothing. Everything is clipped to
/// the surface (any int32_t coordinates are taken) and drawn exactly in the surface's
/// format, each colour converted as pictures are. Shapes allocate no memory; text only
/// when a character is first drawn at a size. Every drawing call raises
/// EInvalidOperation "Canvas does not allow drawing" when the surface refuses its
/// drawing context (lost, locked or not made).
class TOBRIX_API TDirectDrawSurfaceCanvas {
public:
  /// A canvas over surface, which must outlive it (the surface owns its own canvas,
  /// see TDirectDrawSurface::TextCanvas).
  explicit TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface);
  /// Hands back a drawing context still held.
  ~TDirectDrawSurfaceCanvas();

  TBrush Brush; ///< The background of the text and the inside of the shapes drawn next.
  TFont Font;   ///< The font of the text drawn next.
  TPen Pen;     ///< The lines and outlines drawn next.

  /// Draws text with its top-left corner at (x, y). Raises EInvalidOperation
  /// "Canvas does not allow drawing" when the surface refuses its drawing context.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  /// Width in pixels of text in the current font.
  int32_t TextWidth(std::string_view text);
  /// Height in pixels of a line of text in the current font: TextOut at y fills rows y
  /// to y + TextHeight - 1 with a solid brush. The same for every text.
  int32_t TextHeight(std::string_view text);

  /// Fills rect with the brush's colour, whatever the brush's style.
  void FillRect(const TRect& rect);
  /// Draws the one-pixel border of rect in the brush's colour, whatever the brush's
  /// style; the inside is left as it is.
  void FrameRect(const TRect& rect);
  /// Draws the box (left, top)-(right, bottom): its one-pixel border with the pen, its
  /// inside with the brush. A clear pen leaves the border to the brush; a clear brush
  /// leaves the inside as it is.
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  /// Rectangle over rect's edges.
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  /// Draws the ellipse inscribed in the box (left, top)-(right, bottom): the pixels whose
  /// centres lie inside it are filled with the brush, and those of them with a
  /// neighbour above, below, left or right outside it make its outline, drawn with the
  /// pen. The result is symmetric about both of the box's middle lines.
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  /// Ellipse over rect's edges.
  void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  /// Draws a line with the pen from (x1, y1) to (x2, y2), both ends included: one pixel
  /// per column (or per row, when the line is steeper than 45 degrees), each the
  /// nearest to the true line. The same pixels either way round.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  /// Moves the pen to (x, y) without drawing.
  void MoveTo(int32_t x, int32_t y) { penPos_ = TPoint{x, y}; }
  /// Draws a line with the pen from PenPos to (x, y), leaving out (x, y) itself so that
  /// joined lines draw their corners once, then moves the pen there.
  void LineTo(int32_t x, int32_t y);
  /// Where the next LineTo starts.
  TPoint PenPos() const { return penPos_; }

  /// Hands the surface's drawing context back, so that the surface can be locked,
  /// copied or presented; the next TextOut takes it again.
  void Release();

private:
  /// Takes the drawing context when not held yet (raising EInvalidOperation when the
  /// surface refuses it) and gives the surface's pixels, or none to draw on.
  bool TakeTarget(TPixelTarget& target);
  /// The surface's raw value of color.
  uint32_t Native(TColor color) const;

  TDirectDrawSurface& surface_;
  bool holding_ = false;
  TPoint penPos_;
};

} // namespace tobrix
