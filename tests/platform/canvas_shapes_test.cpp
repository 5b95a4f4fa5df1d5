// Shapes on the surface canvas: rectangles, lines and ellipses, drawn exactly on the
// 16-bit surface and clipped at every edge.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "pixel_format.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

// The surface's raw values: the background, the pen (red) and the brush (blue).
constexpr uint16_t kBackground = 0x1234;
// Pure red and pure blue in the 16-bit format, as CanvasColours checks; Picture and PenPixels
// recognise the pen and the brush by these exact values.
constexpr uint16_t kPenValue = 0xF800;
constexpr uint16_t kBrushValue = 0x001F;

using TDraw = std::function<void(TDirectDrawSurfaceCanvas&)>;

// A 16-bit surface of the given size filled with the background, with a canvas that
// draws red lines and outlines and blue insides.
class TShapeSurface {
public:
  // The background fill makes every pixel that a shape changes show in the picture. The pen is red
  // and the brush is blue in every case, until a case changes their styles.
  TShapeSurface(int32_t width, int32_t height) {
    EXPECT_TRUE(surface_.SetSize(width, height));
    surface_.FillSurface(kBackground);
    TDirectDrawSurfaceCanvas& canvas = surface_.TextCanvas();
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
  }

  TDirectDrawSurfaceCanvas& Canvas() { return surface_.TextCanvas(); }
  TDirectDrawSurface& Surface() { return surface_; }

  // Release follows every draw so the surface's drawing context is handed back before pixels are
  // read; CanvasDrawingContext shows that a shape acquires the context and that only Release gives
  // it back.
  void Draw(const TDraw& draw) {
    draw(Canvas());
    Canvas().Release();
  }

  // Each row starts Pitch bytes after the previous one and each pixel takes two bytes, so (3, 2)
  // is read at byte 2 * Pitch + 6. memcpy reads the value without relying on the address's
  // alignment. Nothing checks that x and y lie inside the surface; callers keep them there.
  uint16_t Pixel(int32_t x, int32_t y) const {
    uint16_t v;
    std::memcpy(&v, surface_.Pixels() + y * surface_.Pitch() + 2 * x, 2);
    return v;
  }

  // The surface as text, one string per row: '.' background, 'P' pen, 'B' brush, '?'
  // anything else.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < surface_.Height(); ++y) {
      std::string row;
      for (int32_t x = 0; x < surface_.Width(); ++x) {
        const uint16_t p = Pixel(x, y);
        row += p == kBackground ? '.' : p == kPenValue ? 'P' : p == kBrushValue ? 'B' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The pen's pixels, as points.
  std::vector<TPoint> PenPixels() const {
    std::vector<TPoint> points;
    for (int32_t y = 0; y < surface_.Height(); ++y)
      for (int32_t x = 0; x < surface_.Width(); ++x)
        if (Pixel(x, y) == kPenValue)
          points.push_back(TPoint{x, y});
    return points;
  }

private:
  // surface_ is built from &dd_, so dd_ must be declared first, because members are constructed in
  // declaration order.
  TDirectDraw dd_;
  TDirectDrawSurface surface_{&dd_};
};

// Joining the rows into one string makes a failed comparison print both whole pictures, not just
// one differing element.
std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows)
    text += row + "\n";
  return text;
}

TEST(CanvasColours, RedAndBlueAreTheSurfacesPureChannels) {
  EXPECT_EQ(RGBToNative(16, 255, 0, 0), kPenValue);
  EXPECT_EQ(RGBToNative(16, 0, 0, 255), kBrushValue);
}

// --- Exact pictures ----------------------------------------------------------------

struct TPictureCase {
  // name is printed by PrintTo and also becomes the test's name.
  const char* name;
  TDraw draw;
  std::vector<std::string> expected; // 10 x 8
};

// Without this overload, GoogleTest would print the case's raw bytes, std::function included, in
// failure messages.
void PrintTo(const TPictureCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasShapePicture : public testing::TestWithParam<TPictureCase> {};

TEST_P(CanvasShapePicture, DrawsExactlyThesePixels) {
  TShapeSurface surface(10, 8);
  surface.Draw(GetParam().draw);
  EXPECT_EQ(Joined(surface.Picture()), Joined(GetParam().expected));
}

// The boxes leave out their right and bottom edges: Rectangle(1, 1, 7, 5) covers columns 1 to 6
// and rows 1 to 4, with the pen on that border and the brush inside it.
const TPictureCase kPictures[] = {
    {"RectangleOutlinedAndFilled",
     [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(1, 1, 7, 5); },
     {"..........", ".PPPPPP...", ".PBBBBP...", ".PBBBBP...", ".PPPPPP...", "..........",
      "..........", ".........."}},
    {"RectangleWithClearBrushIsAOnePixelOutline",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Brush.Style = bsClear;
       // With a clear brush only the outline of columns 2 to 5 and rows 1 to 5 is drawn, and the
       // inside keeps the background.
       c.Rectangle(TRect{2, 1, 6, 6});
     },
     {"..........", "..PPPP....", "..P..P....", "..P..P....", "..P..P....", "..PPPP....",
      "..........", ".........."}},
    {"RectangleWithClearPenIsFilledToItsEdges",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Pen.Style = psClear;
       // With a clear pen the brush fills the whole box, columns 1 to 3 and rows 1 to 2, reaching
       // the cells an outline would have taken.
       c.Rectangle(1, 1, 4, 3);
     },
     {"..........", ".BBB......", ".BBB......", "..........", "..........", "..........",
      "..........", ".........."}},
    {"RectangleOfOnePixelIsItsOutline",
     [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(3, 2, 4, 3); },
     {"..........", "..........", "...P......", "..........", "..........", "..........",
      "..........", ".........."}},
    {"FillRectTakesTheBrushWhateverItsStyle",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Brush.Style = bsClear;
       // FillRect is expected to fill with the brush even though its style is bsClear.
       c.FillRect(TRect{0, 0, 3, 2});
     },
     {"BBB.......", "BBB.......", "..........", "..........", "..........", "..........",
      "..........", ".........."}},
    {"FrameRectIsTheBorderInTheBrushsColour",
     [](TDirectDrawSurfaceCanvas& c) {
       // FrameRect draws only the border of columns 5 to 8 and rows 3 to 6, in the brush's colour
       // and not the pen's.
       c.FrameRect(TRect{5, 3, 9, 7});
     },
     {"..........", "..........", "..........", ".....BBBB.", ".....B..B.", ".....B..B.",
      ".....BBBB.", ".........."}},
    {"ShallowLineRoundsToTheNearestRow",
     [](TDirectDrawSurfaceCanvas& c) { c.Line(0, 0, 9, 3); },
     {"PP........", "..PPP.....", ".....PPP..", "........PP", "..........", "..........",
      "..........", ".........."}},
    {"SteepLineHasOnePixelPerRow",
     [](TDirectDrawSurfaceCanvas& c) { c.Line(1, 7, 3, 0); },
     {"...P......", "...P......", "..P.......", "..P.......", "..P.......", "..P.......",
      ".P........", ".P........"}},
    {"HalfwayPixelsRoundTowardsTheLargerCoordinate",
     [](TDirectDrawSurfaceCanvas& c) {
       // Traced for the first line, whose slope is 1/2: x = 2 lies at y = 1.5 and is drawn at row
       // 2, and x = 4 lies at 2.5 and is drawn at row 3. The steep second line rounds its halfway
       // columns the same way, with y = 2 at x = 7.5 drawn at column 8.
       c.Line(1, 1, 5, 3);
       c.Line(9, 5, 7, 1);
     },
     {"..........", ".P.....P..", "..PP....P.", "....PP..P.", ".........P", ".........P",
      "..........", ".........."}},
    {"DiagonalLine",
     [](TDirectDrawSurfaceCanvas& c) { c.Line(9, 0, 4, 5); },
     {".........P", "........P.", ".......P..", "......P...", ".....P....", "....P.....",
      "..........", ".........."}},
    {"LineToLeavesOutItsEndSoCornersAreDrawnOnce",
     [](TDirectDrawSurfaceCanvas& c) {
       // Each LineTo starts at the previous end and leaves out its own end, so each of the three
       // corners gets exactly one pixel. The last segment stops short of (1, 1), which the first
       // segment already drew.
       c.MoveTo(1, 1);
       c.LineTo(6, 1);
       c.LineTo(6, 4);
       c.LineTo(1, 1);
     },
     {"..........", ".PPPPPP...", "..PP..P...", "....PPP...", "......P...", "..........",
      "..........", ".........."}},
    {"CircleOfEightFilledAndOutlined",
     [](TDirectDrawSurfaceCanvas& c) { c.Ellipse(1, 0, 9, 8); },
     {"...PPPP...", "..PBBBBP..", ".PBBBBBBP.", ".PBBBBBBP.", ".PBBBBBBP.", ".PBBBBBBP.",
      "..PBBBBP..", "...PPPP..."}},
    {"EllipseOfOddSizeWithClearBrush",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Brush.Style = bsClear;
       // Nine columns by five rows, so the ellipse has a single middle row and a single middle
       // column; with a clear brush only the outline shows.
       c.Ellipse(TRect{0, 1, 9, 6});
     },
     {"..........", "..PPPPP...", "PP.....PP.", "P.......P.", "PP.....PP.", "..PPPPP...",
      "..........", ".........."}},
    {"EllipseWithClearPenIsItsInside",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Pen.Style = psClear;
       // With a clear pen only the brush's inside is drawn, and it reaches the box's left and
       // right sides on the middle row.
       c.Ellipse(0, 0, 5, 3);
     },
     {".BBB......", "BBBBB.....", ".BBB......", "..........", "..........", "..........",
      "..........", ".........."}},
    {"EllipseOneRowHighIsAHorizontalLine",
     [](TDirectDrawSurfaceCanvas& c) { c.Ellipse(2, 4, 8, 5); },
     {"..........", "..........", "..........", "..........", "..PPPPPP..", "..........",
      "..........", ".........."}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, CanvasShapePicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<TPictureCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Empty boxes ---------------------------------------------------------------------

struct TEmptyCase {
  const char* name;
  TDraw draw;
};

void PrintTo(const TEmptyCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasEmptyShape : public testing::TestWithParam<TEmptyCase> {};

// Every row must stay all background; ASSERT stops at the first wrong row.
TEST_P(CanvasEmptyShape, DrawsNothing) {
  TShapeSurface surface(10, 8);
  surface.Draw(GetParam().draw);
  for (const std::string& row : surface.Picture())
    ASSERT_EQ(row, "..........");
}

// A box whose right is not past its left, or whose bottom is not past its top, draws nothing; a
// reversed box is not turned round. EverythingBeyondTheEdges places each shape wholly outside the
// 10 x 8 surface, with coordinates that reach the int32 limits.
const TEmptyCase kEmpty[] = {
    {"RectangleOfZeroWidth", [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(4, 1, 4, 6); }},
    {"RectangleOfZeroHeight", [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(1, 3, 8, 3); }},
    {"RectangleInsideOut", [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(8, 6, 2, 1); }},
    {"RectangleWithClearPenAndBrush",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Pen.Style = psClear;
       c.Brush.Style = bsClear;
       c.Rectangle(1, 1, 8, 6);
     }},
    {"FillRectOfNegativeWidth",
     [](TDirectDrawSurfaceCanvas& c) {
       c.FillRect(TRect{6, 1, 2, 5});
     }},
    {"FrameRectOfZeroHeight",
     [](TDirectDrawSurfaceCanvas& c) {
       c.FrameRect(TRect{1, 4, 8, 4});
     }},
    {"EllipseOfZeroWidth", [](TDirectDrawSurfaceCanvas& c) { c.Ellipse(3, 1, 3, 7); }},
    {"EllipseInsideOut", [](TDirectDrawSurfaceCanvas& c) { c.Ellipse(9, 7, 1, 1); }},
    {"LineWithClearPen",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Pen.Style = psClear;
       c.Line(0, 0, 9, 7);
     }},
    {"LineToItsOwnStart",
     [](TDirectDrawSurfaceCanvas& c) {
       // Line would draw this single point, but LineTo leaves out its end, which here is also its
       // start.
       c.MoveTo(4, 4);
       c.LineTo(4, 4);
     }},
    {"EverythingBeyondTheEdges",
     [](TDirectDrawSurfaceCanvas& c) {
       c.Rectangle(INT32_MIN, INT32_MIN, 0, 0);
       c.Ellipse(10, 0, INT32_MAX, INT32_MAX);
       c.FillRect(TRect{0, 8, 10, INT32_MAX});
       c.Line(-1, INT32_MIN, -1, INT32_MAX);
       c.Line(INT32_MIN, 8, INT32_MAX, 8);
     }},
};

INSTANTIATE_TEST_SUITE_P(Boxes, CanvasEmptyShape, testing::ValuesIn(kEmpty),
                         [](const testing::TestParamInfo<TEmptyCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Clipping ------------------------------------------------------------------------

struct TClipShape {
  const char* name;
  // Draws the shape with its box's top-left corner at (x, y).
  void (*draw)(TDirectDrawSurfaceCanvas&, int32_t x, int32_t y);
};

const TClipShape kClipShapes[] = {
    {"Rectangle",
     [](TDirectDrawSurfaceCanvas& c, int32_t x, int32_t y) { c.Rectangle(x, y, x + 9, y + 7); }},
    {"Ellipse",
     [](TDirectDrawSurfaceCanvas& c, int32_t x, int32_t y) { c.Ellipse(x, y, x + 11, y + 8); }},
    {"ShallowLine",
     [](TDirectDrawSurfaceCanvas& c, int32_t x, int32_t y) { c.Line(x, y + 5, x + 13, y); }},
    {"SteepLine",
     [](TDirectDrawSurfaceCanvas& c, int32_t x, int32_t y) { c.Line(x, y + 11, x + 4, y); }},
    {"FrameRect",
     [](TDirectDrawSurfaceCanvas& c, int32_t x, int32_t y) { c.FrameRect(Bounds(x, y, 6, 9)); }},
};

void PrintTo(const TClipShape& c, std::ostream* os) {
  *os << c.name;
}

struct TClipPlace {
  const char* name;
  int32_t x;
  int32_t y;
};

// Positions on a 16 x 12 surface where the shapes cross each edge and corner.
const TClipPlace kClipPlaces[] = {
    {"Inside", 3, 2},
    {"OverTheLeft", -2, 2},
    {"OverTheTop", 3, -5},
    {"OverTheRight", 11, 2},
    {"OverTheBottom", 3, 8},
    {"OverTheTopLeft", -3, -3},
    {"OverTheBottomRight", 10, 7},
    {"OverTheBottomLeft", -2, 8},
};

void PrintTo(const TClipPlace& c, std::ostream* os) {
  *os << c.name;
}

class CanvasClip : public testing::TestWithParam<std::tuple<TClipShape, TClipPlace>> {};

// A shape clipped by the surface has exactly the pixels that the same shape has in
// that window of a larger surface where it is not clipped.
TEST_P(CanvasClip, ClippedShapeIsTheWindowOfTheWholeShape) {
  const auto& [shape, place] = GetParam();
  constexpr int32_t kW = 16, kH = 12, kMargin = 20;
  TShapeSurface small(kW, kH);
  // The margin of 20 on every side holds the whole shape once it is shifted by 20. The
  // furthest-out places, x = -3 to 11 + 13 and y = -5 to 8 + 11, land inside the 56 x 52 surface,
  // so the large picture is never clipped.
  TShapeSurface large(kW + 2 * kMargin, kH + 2 * kMargin);
  small.Draw([&](TDirectDrawSurfaceCanvas& c) { shape.draw(c, place.x, place.y); });
  large.Draw(
      [&](TDirectDrawSurfaceCanvas& c) { shape.draw(c, place.x + kMargin, place.y + kMargin); });
  int drawn = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + kMargin, y + kMargin))
          << "first difference at (" << x << ", " << y << ")";
      // Counting drawn pixels keeps a place where the shape misses the small surface entirely from
      // passing without comparing anything.
      drawn += small.Pixel(x, y) != kBackground;
    }
  EXPECT_GT(drawn, 0) << "every position shows part of the shape";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CanvasClip,
    testing::Combine(testing::ValuesIn(kClipShapes), testing::ValuesIn(kClipPlaces)),
    [](const testing::TestParamInfo<std::tuple<TClipShape, TClipPlace>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Lines whose ends lie far beyond the surface, up to the limits of the coordinates, are
// drawn by their visible part only, on the pixels of the true line.
TEST(CanvasHugeShapes, FarEndsDrawTheVisiblePartOfTheTrueShape) {
  // Pen pixels must be exactly y == 3 or x == y. The diagonal's ends are a billion away along both
  // axes, so its true line crosses the surface as x == y.
  TShapeSurface surface(16, 12);
  surface.Draw([](TDirectDrawSurfaceCanvas& c) {
    c.Line(INT32_MIN, 3, INT32_MAX, 3);
    c.Line(-1000000000, -1000000000, 1000000000, 1000000000);
  });
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(surface.Pixel(x, y) == kPenValue, y == 3 || x == y)
          << "at (" << x << ", " << y << ")";

  // A box from the most negative to the most positive coordinates: the surface is
  // wholly inside, so it is all brush; the outline lies beyond every edge.
  TShapeSurface inside(16, 12);
  // The right and bottom edges are left out, so the outline's far column is INT32_MAX - 1, still
  // well beyond the surface.
  inside.Draw(
      [](TDirectDrawSurfaceCanvas& c) { c.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); });
  for (const std::string& row : inside.Picture())
    ASSERT_EQ(row, std::string(16, 'B'));
  // The middle of an ellipse that large is all inside as well.
  TShapeSurface middle(16, 12);
  middle.Draw([](TDirectDrawSurfaceCanvas& c) {
    c.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  });
  for (const std::string& row : middle.Picture())
    ASSERT_EQ(row, std::string(16, 'B'));
}

// --- Lines -----------------------------------------------------------------------------

struct TLineCase {
  const char* name;
  int32_t x1, y1, x2, y2;
};

void PrintTo(const TLineCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasLine : public testing::TestWithParam<TLineCase> {};

// A line has both its ends, one pixel per step of its longer axis, each pixel touching
// the next, and the same pixels whichever end it starts from.
TEST_P(CanvasLine, HasItsEndsOnePixelPerStepAndNoDirection) {
  const TLineCase& c = GetParam();
  // Drawing from either end must give the same picture.
  TShapeSurface forward(24, 20), backward(24, 20);
  forward.Draw([&](TDirectDrawSurfaceCanvas& canvas) { canvas.Line(c.x1, c.y1, c.x2, c.y2); });
  backward.Draw([&](TDirectDrawSurfaceCanvas& canvas) { canvas.Line(c.x2, c.y2, c.x1, c.y1); });
  EXPECT_EQ(Joined(forward.Picture()), Joined(backward.Picture()));
  EXPECT_EQ(forward.Pixel(c.x1, c.y1), kPenValue);
  EXPECT_EQ(forward.Pixel(c.x2, c.y2), kPenValue);
  const std::vector<TPoint> points = forward.PenPixels();
  // steps is the extent along the longer axis, and the line must have steps + 1 pixels; for
  // example, Shallow from (0, 19) to (23, 12) has 23 steps and 24 pixels.
  const int32_t steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
  EXPECT_EQ(static_cast<int32_t>(points.size()), steps + 1);
  // Each pixel but the ends has a neighbour on either side along the line: exactly
  // two 8-neighbours among the line's pixels.
  for (const TPoint& p : points) {
    int neighbours = 0;
    for (const TPoint& q : points)
      neighbours += !(p == q) && std::abs(p.X - q.X) <= 1 && std::abs(p.Y - q.Y) <= 1;
    const bool end = p == TPoint{c.x1, c.y1} || p == TPoint{c.x2, c.y2};
    // A single point has no neighbour, each end has one and every other pixel has two; a pixel
    // with three would mean a step was drawn twice.
    EXPECT_EQ(neighbours, steps == 0 ? 0 : end ? 1 : 2) << "at (" << p.X << ", " << p.Y << ")";
  }

  // LineTo draws the same pixels but its end.
  TShapeSurface to(24, 20);
  to.Draw([&](TDirectDrawSurfaceCanvas& canvas) {
    canvas.MoveTo(c.x1, c.y1);
    canvas.LineTo(c.x2, c.y2);
    // After LineTo the pen position is the given end, so a following LineTo continues from there.
    EXPECT_EQ(canvas.PenPos(), (TPoint{c.x2, c.y2}));
  });
  // Every pixel must match the Line picture except (x2, y2), which stays background. For Point
  // both ends are one pixel, so LineTo draws nothing.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 24; ++x)
      ASSERT_EQ(to.Pixel(x, y), x == c.x2 && y == c.y2 ? kBackground : forward.Pixel(x, y))
          << "at (" << x << ", " << y << ")";
}

// All ends lie inside the 24 x 20 surfaces, because Pixel reads them without checks. HalfwaySteps,
// with slope 1/2, and OneStepAside, which rises one row over 12 columns, both reach exact
// half-pixel positions.
const TLineCase kLines[] = {
    {"Point", 5, 5, 5, 5},          {"Horizontal", 2, 3, 20, 3},  {"Vertical", 7, 1, 7, 18},
    {"Diagonal", 1, 1, 18, 18},     {"Shallow", 0, 19, 23, 12},   {"Steep", 22, 0, 17, 19},
    {"AntiDiagonal", 23, 0, 4, 19}, {"HalfwaySteps", 1, 2, 5, 4}, {"OneStepAside", 3, 10, 15, 11},
};

INSTANTIATE_TEST_SUITE_P(Lines, CanvasLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<TLineCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Ellipses --------------------------------------------------------------------------

class CanvasEllipse : public testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

// Every ellipse lies inside its box, reaches its sides through its middle, is symmetric
// about both middle lines of the box, and is filled without holes; its outline is part
// of it and closes it off: no inside pixel has a neighbour outside.
TEST_P(CanvasEllipse, IsSymmetricInsideItsBoxAndClosed) {
  const auto [w, h] = GetParam();
  constexpr int32_t kLeft = 2, kTop = 3, kSize = 30;
  TShapeSurface surface(kSize, kSize);
  surface.Draw([&](TDirectDrawSurfaceCanvas& c) { c.Ellipse(kLeft, kTop, kLeft + w, kTop + h); });
  const std::vector<std::string> rows = surface.Picture();
  // Anything off the surface reads as background, so the mirror and neighbour checks near an edge
  // never index past rows.
  auto at = [&](int32_t x, int32_t y) {
    return x < 0 || y < 0 || x >= kSize || y >= kSize ? '.' : rows[y][x];
  };
  bool touchesLeft = false, touchesRight = false, touchesTop = false, touchesBottom = false;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const char p = at(x, y);
      ASSERT_NE(p, '?');
      if (p == '.')
        continue;
      ASSERT_TRUE(x >= kLeft && x < kLeft + w && y >= kTop && y < kTop + h)
          << "outside the box at (" << x << ", " << y << ")";
      // The mirror of (x, y) about the box's middle lines: columns kLeft to kLeft + w - 1 map onto
      // each other, so with w = 4, x = 2 goes to 5 and x = 3 goes to 4.
      const int32_t mx = 2 * kLeft + w - 1 - x, my = 2 * kTop + h - 1 - y;
      ASSERT_EQ(at(mx, y), p) << "not mirrored left to right at (" << x << ", " << y << ")";
      ASSERT_EQ(at(x, my), p) << "not mirrored top to bottom at (" << x << ", " << y << ")";
      touchesLeft |= x == kLeft;
      touchesRight |= x == kLeft + w - 1;
      touchesTop |= y == kTop;
      touchesBottom |= y == kTop + h - 1;
      // A brush pixel next to background in any of the four directions would mean the pen outline
      // has a gap.
      if (p == 'B') {
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          ASSERT_NE(at(x + dx, y + dy), '.') << "the outline is open at (" << x << ", " << y << ")";
      }
    }
  // A middle row (or column) through pixel centres reaches the box's sides; with an
  // even count the two middle ones lie off the ellipse's axis and may fall short.
  EXPECT_EQ(touchesLeft, touchesRight);
  EXPECT_EQ(touchesTop, touchesBottom);
  if (h % 2 == 1)
    EXPECT_TRUE(touchesLeft);
  if (w % 2 == 1)
    EXPECT_TRUE(touchesTop);
  // Each row of the ellipse is one run, wider towards the middle.
  int32_t previousWidth = 0;
  // Only rows down to the middle row are checked, since the mirror check already covers the lower
  // half. Rows without ink are passed over and keep previousWidth.
  for (int32_t y = kTop; y < kTop + (h + 1) / 2; ++y) {
    const std::string& row = rows[y];
    const size_t first = row.find_first_not_of('.'), last = row.find_last_not_of('.');
    if (first == std::string::npos)
      continue;
    // Between the first and the last ink of a row there must be no background.
    EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << "row " << y;
    const auto width = static_cast<int32_t>(last - first + 1);
    EXPECT_GE(width, previousWidth) << "row " << y;
    previousWidth = width;
  }
}

// The widths and heights include 1, 2 and both parities, so both the odd-size touch checks and the
// even-size allowance are exercised. The largest box, 25 by 24 placed at (2, 3), still fits the 30
// x 30 surface.
INSTANTIATE_TEST_SUITE_P(Sizes, CanvasEllipse,
                         testing::Combine(testing::Values(1, 2, 3, 4, 7, 10, 17, 25),
                                          testing::Values(1, 2, 5, 8, 13, 24)),
                         [](const testing::TestParamInfo<std::tuple<int32_t, int32_t>>& info) {
                           return std::to_string(std::get<0>(info.param)) + "x" +
                                  std::to_string(std::get<1>(info.param));
                         });

// --- Text height, the drawing context, memory ----------------------------------------------

// A line of text is TextHeight rows: exactly the rows a solid brush fills behind it.
TEST(CanvasText, TextHeightIsTheRowsTheBrushFills) {
  TShapeSurface surface(60, 40);
  TDirectDrawSurfaceCanvas& canvas = surface.Canvas();
  // Each size refills the surface so that the run counted down column 0 comes from that size's
  // text alone. The count stops at the first background pixel, and the empty string must report
  // the same height.
  for (const int size : {6, 8, 12, -20}) {
    surface.Surface().FillSurface(kBackground);
    canvas.Font.Size = size;
    canvas.Font.Color = clRed;
    canvas.TextOut(0, 0, "Hg");
    canvas.Release();
    int32_t rows = 0;
    while (rows < 40 && surface.Pixel(0, rows) != kBackground)
      ++rows;
    EXPECT_EQ(canvas.TextHeight("Hg"), rows) << "font size " << size;
    EXPECT_EQ(canvas.TextHeight(""), rows) << "font size " << size;
  }
}

// A shape acquires the surface's drawing context and holds it until Release. After MarkLost, each
// shape and LineTo must throw EInvalidOperation with this message and leave the context
// unacquired.
TEST(CanvasDrawingContext, ShapesTakeTheContextAndRefuseALostSurface) {
  TShapeSurface surface(10, 8);
  TDirectDrawSurfaceCanvas& canvas = surface.Canvas();
  canvas.Line(0, 0, 3, 3);
  EXPECT_TRUE(surface.Surface().DCAcquired());
  canvas.Release();
  EXPECT_FALSE(surface.Surface().DCAcquired());

  surface.Surface().MarkLost();
  for (const TDraw& draw :
       std::vector<TDraw>{[](TDirectDrawSurfaceCanvas& c) { c.Rectangle(0, 0, 4, 4); },
                          [](TDirectDrawSurfaceCanvas& c) { c.Ellipse(0, 0, 4, 4); },
                          [](TDirectDrawSurfaceCanvas& c) {
                            c.FillRect(TRect{0, 0, 4, 4});
                          },
                          [](TDirectDrawSurfaceCanvas& c) {
                            c.FrameRect(TRect{0, 0, 4, 4});
                          },
                          [](TDirectDrawSurfaceCanvas& c) { c.Line(0, 0, 4, 4); },
                          [](TDirectDrawSurfaceCanvas& c) { c.LineTo(4, 4); }}) {
    try {
      draw(canvas);
      // This line runs only if draw returned normally; a throw skips to the catch, which checks
      // the message.
      ADD_FAILURE() << "drew on a lost surface";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "Canvas does not allow drawing");
    }
    EXPECT_FALSE(surface.Surface().DCAcquired());
  }
}

TEST(CanvasMemory, DrawingShapesAllocatesNothing) {
  TShapeSurface surface(64, 48);
  TDirectDrawSurfaceCanvas& canvas = surface.Canvas();
  canvas.TextOut(0, 0, "warm"); // the glyphs are made once, on first use
  canvas.Release();
  // After the warm-up, ten rounds of every shape must leave the allocation count unchanged,
  // including lines that span the full int32 range and a TextOut of the same text.
  const uint64_t before = AllocationCount();
  for (int i = 0; i < 10; ++i) {
    canvas.Rectangle(i, i, 40 + i, 30 + i);
    canvas.Ellipse(-i, 2, 50 + i, 47);
    canvas.FillRect(TRect{1, 1, 5, 5});
    canvas.FrameRect(TRect{0, 0, 64, 48});
    canvas.Line(INT32_MIN, i, INT32_MAX, 47 - i);
    canvas.MoveTo(3, 3);
    canvas.LineTo(60, 40);
    canvas.TextOut(2, 2, "warm");
    canvas.Release();
  }
  EXPECT_EQ(AllocationCount(), before);
}

} // namespace
