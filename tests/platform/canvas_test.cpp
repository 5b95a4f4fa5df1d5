/*
 * Exercises text drawing through a surface's canvas on a 120 x 40 surface of 16-bit pixels that
 * SetUp fills with one background value. Each test sets a text style, calls TextOut one or more
 * times and then Release, and only then reads pixels back. It checks the result against a golden
 * bitmap, against the bounds and colours of whatever was painted, or against the counters of the
 * shared glyph cache. Further tests check the font size, the glyph cache's reuse of glyphs across
 * calls and surfaces, and how long the drawing context is held. They also check that a lost,
 * locked or freed surface refuses to draw with EInvalidOperation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "builtin_face.h"
#include "glyph_cache.h"
#include "pixel_format.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

// Every check treats any pixel not equal to this value as painted, so it must differ from both
// kGray and white.
constexpr uint16_t kBackground = 0x1234;
// clGray is red, green and blue 128: 10000 100000 10000 in RGB565.
constexpr uint16_t kGray = 0x8410;
// The clip cases below are placed relative to these, so changing them moves which edges those
// cases cross.
constexpr int kWidth = 120;
constexpr int kHeight = 40;

// "FPS=60 HeroWait=-12" in the built-in 8-pixel face, one row of the text's 10-pixel
// cell per line.
const char* const kOverlayText = "FPS=60 HeroWait=-12";
// Has ten rows, one per row of the text's cell, and each row is as wide as TextWidth must report
// for kOverlayText.
const std::vector<std::string> kOverlayGolden = {
    "......................................................................................",
    "..............................................................#.......................",
    "####.###...##.......##...##.....#..#...............#...#.........#............#...##..",
    "#....#..#.#..#.....#....#..#....#..#..##..#.#..##..#...#..##..#.###..........##..#..#.",
    "###..#..#..#...###.###..#..#....####.#..#.##..#..#.#.#.#....#.#..#..###.......#.....#.",
    "#....###....#......#..#.#..#....#..#.####.#...#..#.#.#.#..###.#..#......###...#....#..",
    "#....#....#..#.###.#..#.#..#....#..#.#....#...#..#..#.#..#..#.#..#..###.......#...#...",
    "#....#.....##.......##...##.....#..#..##..#....##...#.#...###.#...#...........#..####.",
    "......................................................................................",
    "......................................................................................",
};

class CanvasTest : public testing::Test {
protected:
  void SetUp() override {
    // ASSERT in SetUp ends the test before any drawing when the surface cannot be sized.
    ASSERT_TRUE(surface_.SetSize(kWidth, kHeight));
    surface_.FillSurface(kBackground);
  }

  uint16_t Pixel(int x, int y) const {
    uint16_t v;
    // Pitch is bytes per row and each pixel is two bytes, so pixel (3, 1) starts at byte Pitch +
    // 6; memcpy reads it without assuming the row's alignment.
    std::memcpy(&v, surface_.Pixels() + y * surface_.Pitch() + 2 * x, 2);
    return v;
  }

  // The overlay's text style.
  TDirectDrawSurfaceCanvas& OverlayCanvas() {
    TDirectDrawSurfaceCanvas& canvas = surface_.TextCanvas();
    // A clear brush leaves every pixel outside the glyphs untouched, which the golden comparison
    // relies on.
    canvas.Brush.Style = bsClear;
    canvas.Font.Color = clGray;
    // Six points give the 8-pixel face that the golden bitmap was drawn from.
    canvas.Font.Size = 6;
    return canvas;
  }

  // Checks every pixel of the surface against the golden text placed at (x, y): gray
  // where it has ink, the background everywhere else. Names the first difference.
  void ExpectGoldenAt(int32_t x, int32_t y) const {
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        // Working in 64 bits keeps the subtraction exact at the extreme clip positions: with x =
        // INT32_MIN and px = 0, gx is 2^31, which int32 cannot hold.
        const int64_t gx = int64_t{px} - x, gy = int64_t{py} - y;
        const bool ink = gy >= 0 && gy < static_cast<int64_t>(kOverlayGolden.size()) && gx >= 0 &&
                         gx < static_cast<int64_t>(kOverlayGolden[0].size()) &&
                         kOverlayGolden[static_cast<size_t>(gy)][static_cast<size_t>(gx)] == '#';
        // ASSERT stops the scan at the first mismatch, so only one difference is reported.
        ASSERT_EQ(Pixel(px, py), ink ? kGray : kBackground)
            << "first difference at (" << px << ", " << py << ")";
      }
    }
  }

  // The rows and columns that hold a pixel other than the background.
  struct Ink {
    // The bounds start inverted, so the first painted pixel sets all four; with no ink, right and
    // bottom stay -1.
    int left = kWidth, top = kHeight, right = -1, bottom = -1, gray = 0, other = 0;
  };
  Ink InkOnSurface() const {
    Ink ink;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint16_t p = Pixel(x, y);
        if (p == kBackground)
          continue;
        (p == kGray ? ink.gray : ink.other) += 1;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }

  // dd_ is declared before surface_, so it is constructed first and its address is already valid
  // when surface_ takes it.
  TDirectDraw dd_;
  TDirectDrawSurface surface_{&dd_};
};

TEST(CanvasColour, GrayIsTheSurfacesValueOfRed128Green128Blue128) {
  // At 16 bits, 128 keeps only the top bit of each channel, which gives 0x8410.
  EXPECT_EQ(RGBToNative(16, 128, 128, 128), kGray);
}

// The overlay draws its lines at y 6 and beyond; the glyphs must land exactly where the
// font puts them, with nothing painted between them.
TEST_F(CanvasTest, OverlayTextHasExactlyTheFacesPixelsInGray) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  canvas.TextOut(6, 6, kOverlayText);
  // The pixels are read only after Release, once the frame's drawing context has been given back.
  canvas.Release();
  ExpectGoldenAt(6, 6);
  // The width must match the golden row length, so TextWidth and TextOut agree on the advance of
  // each character.
  EXPECT_EQ(canvas.TextWidth(kOverlayText), static_cast<int32_t>(kOverlayGolden[0].size()));
}

struct ClipCase {
  const char* name;
  int32_t x;
  int32_t y;
};

class CanvasClipTest : public CanvasTest, public testing::WithParamInterface<ClipCase> {};

TEST_P(CanvasClipTest, TextIsClippedToTheSurface) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  // The same golden check covers both parts: the visible part must match, and no clipped-off glyph
  // may reappear elsewhere on the surface.
  canvas.TextOut(GetParam().x, GetParam().y, kOverlayText);
  canvas.Release();
  ExpectGoldenAt(GetParam().x, GetParam().y);
}

// At MostPositive, x plus the text's width exceeds the int32 range, and at MostNegative the
// position is as far from the surface as int32 allows.
INSTANTIATE_TEST_SUITE_P(
    Positions, CanvasClipTest,
    testing::Values(ClipCase{"Inside", 0, 0}, ClipCase{"OverTheTopLeft", -5, -4},
                    ClipCase{"OverTheRightEdge", kWidth - 30, 12},
                    ClipCase{"OverTheBottomRight", kWidth - 10, kHeight - 5},
                    ClipCase{"FarRightAndBelow", 5000, 5000}, ClipCase{"FarLeft", -5000, 3},
                    ClipCase{"FarAbove", 2, -5000}, ClipCase{"MostNegative", INT32_MIN, INT32_MIN},
                    ClipCase{"MostPositive", INT32_MAX, INT32_MAX}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* name;
  int fontSize;
  // The bounds give a tolerance of a pixel or so because enlarged faces are scaled.
  int minCapHeight;
  int maxCapHeight;
};

class CanvasSizeTest : public CanvasTest, public testing::WithParamInterface<SizeCase> {};

// Sizes are points at 96 pixels per inch: 6 points make characters 8 pixels high, whose
// capitals stand 6 pixels tall; other sizes enlarge or reduce the face. Text is drawn
// without anti-aliasing: one colour of ink, nothing in between.
TEST_P(CanvasSizeTest, CapitalsHaveTheHeightOfTheSizeInOneColour) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  // This overrides the size that OverlayCanvas set, keeping the clear brush and the gray ink.
  canvas.Font.Size = GetParam().fontSize;
  // Capitals alone have no descenders, so the height of the ink is the cap height.
  canvas.TextOut(4, 4, "HEH");
  canvas.Release();
  const Ink ink = InkOnSurface();
  EXPECT_GT(ink.gray, 0);
  EXPECT_EQ(ink.other, 0);
  const int capHeight = ink.bottom - ink.top + 1;
  EXPECT_GE(capHeight, GetParam().minCapHeight);
  EXPECT_LE(capHeight, GetParam().maxCapHeight);
  // Nothing may be painted above or left of the origin passed to TextOut.
  EXPECT_GE(ink.top, 4);
  EXPECT_GE(ink.left, 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CanvasSizeTest,
                         testing::Values(SizeCase{"Overlay6Points", 6, 5, 7},
                                         SizeCase{"Enlarged7Points", 7, 6, 8},
                                         SizeCase{"Enlarged12Points", 12, 10, 13},
                                         SizeCase{"Pixels8AsNegativeSize", -8, 5, 7}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GlyphCacheTest, SixPointsMakeAnEightPixelFace) {
  TGlyphCache& cache = TGlyphCache::ForPixelHeight(8);
  EXPECT_EQ(cache.CharacterHeight(), 8);
  EXPECT_GE(cache.CellHeight(), 8);
  EXPECT_LE(cache.CellHeight(), 11);
  // Asking again for the same pixel height returns the same cache object.
  EXPECT_EQ(&TGlyphCache::ForPixelHeight(8), &cache);
}

// The face's own drawing is what the overlay shows: at 8 pixels every character is
// exactly its drawing, placed in the 10-row cell.
TEST(GlyphCacheTest, EightPixelsDrawTheFaceUnchanged) {
  TGlyphCache& cache = TGlyphCache::ForPixelHeight(8);
  const TBuiltinFace& face = TBuiltinFace::Instance();
  EXPECT_EQ(cache.CellHeight(), TBuiltinFace::kCellHeight);
  // Every byte value is checked, including those the face may leave blank.
  for (int c = 0; c < 256; ++c) {
    const uint8_t ch = static_cast<uint8_t>(c);
    const TGlyph& glyph = cache.Glyph(ch);
    ASSERT_EQ(glyph.Advance, face.Advance(ch)) << "character " << c;
    for (int y = 0; y < TBuiltinFace::kCellHeight; ++y) {
      for (int x = 0; x < face.Width(ch); ++x) {
        // Mask coordinates are offset by the glyph's Left and Top, and the mask is stored row by
        // row, Width bytes per row.
        const int mx = x - glyph.Left, my = y - glyph.Top;
        const bool ink = mx >= 0 && mx < glyph.Width && my >= 0 && my < glyph.Height &&
                         glyph.Mask[static_cast<size_t>(my * glyph.Width + mx)] != 0;
        ASSERT_EQ(ink, face.Ink(ch, x, y)) << "character " << c << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(CanvasTest, RepeatedTextIsNotRasterisedAgain) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  canvas.TextOut(6, 6, "FPS=60");
  canvas.Release();
  // The counter is shared by the whole program, so only changes from this baseline are compared.
  const uint64_t afterFirst = TGlyphCache::RasterisedCount();

  canvas.TextOut(6, 16, "FPS=60");
  // The same characters in another order need no new glyphs.
  canvas.TextOut(6, 26, "60=SPF");
  canvas.Release();
  // Another surface shares the same glyphs.
  TDirectDrawSurface other(&dd_);
  ASSERT_TRUE(other.SetSize(64, 16));
  TDirectDrawSurfaceCanvas& otherCanvas = other.TextCanvas();
  otherCanvas.Font.Size = 6;
  otherCanvas.TextOut(0, 0, "FPS=60");
  otherCanvas.Release();
  EXPECT_EQ(TGlyphCache::RasterisedCount(), afterFirst);

  // A character seen for the first time is rasterised once, however often it is drawn.
  canvas.TextOut(6, 30, "\xA7\xA7\xA7");
  canvas.Release();
  EXPECT_LE(TGlyphCache::RasterisedCount(), afterFirst + 1);
}

TEST_F(CanvasTest, DrawingContextIsHeldFromFirstTextToRelease) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  // No context is taken until text is actually drawn.
  EXPECT_FALSE(surface_.DCAcquired());
  canvas.TextOut(6, 6, "FPS=60");
  EXPECT_TRUE(surface_.DCAcquired());
  // Further lines of the same frame draw with the context already held.
  canvas.TextOut(6, 16, " HeroWait=0");
  canvas.Release();
  EXPECT_FALSE(surface_.DCAcquired());
  // A second Release with nothing held changes nothing.
  canvas.Release();
  EXPECT_FALSE(surface_.DCAcquired());
  // TextOut after a Release takes the context again.
  canvas.TextOut(6, 26, " HeroLook=4");
  EXPECT_TRUE(surface_.DCAcquired());
  canvas.Release();
}

struct RefusalCase {
  const char* name;
  // Puts the surface into a state in which its drawing context is refused.
  void (*refuse)(TDirectDrawSurface&);
};

class CanvasRefusalTest : public CanvasTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CanvasRefusalTest, RaisesCanvasDoesNotAllowDrawing) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  // The refusal is applied after the canvas is set up, so the failure happens inside TextOut.
  GetParam().refuse(surface_);
  try {
    canvas.TextOut(6, 6, "FPS=60");
    FAIL() << "TextOut drew on a surface that refused its drawing context";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Canvas does not allow drawing");
  }
  // The failed attempt must leave no context held.
  EXPECT_FALSE(surface_.DCAcquired());
  // Release after a refusal is accepted.
  canvas.Release();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CanvasRefusalTest,
    testing::Values(RefusalCase{"LostSurface", [](TDirectDrawSurface& s) { s.MarkLost(); }},
                    RefusalCase{"LockedSurface",
                                [](TDirectDrawSurface& s) {
                                  // The lambda calls no Unlock; the test expects the surface still
                                  // to be locked when TextOut runs.
                                  TSurfaceLock lock;
                                  ASSERT_TRUE(s.Lock(nullptr, lock));
                                }},
                    RefusalCase{"MissingSurface", [](TDirectDrawSurface& s) { s.Free(); }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, DrawsAgainOnceALostSurfaceIsRestored) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  surface_.MarkLost();
  EXPECT_THROW(canvas.TextOut(6, 6, "FPS=60"), EInvalidOperation);
  // The fill is redone after Restore because the surface's contents are not relied on once it has
  // been lost.
  ASSERT_TRUE(surface_.Restore());
  surface_.FillSurface(kBackground);
  canvas.TextOut(6, 6, "FPS=60");
  canvas.Release();
  EXPECT_GT(InkOnSurface().gray, 0);
}

// With a solid brush the text's cell is filled first; nothing outside it changes.
TEST_F(CanvasTest, SolidBrushFillsTheTextCell) {
  TDirectDrawSurfaceCanvas& canvas = OverlayCanvas();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clWhite;
  canvas.TextOut(3, 5, "FPS=60");
  canvas.Release();
  // The cell spans the text's width from x = 3 and one 8-pixel cell height from y = 5.
  const int right = 3 + canvas.TextWidth("FPS=60");
  const int bottom = 5 + TGlyphCache::ForPixelHeight(8).CellHeight();
  int gray = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint16_t p = Pixel(x, y);
      if (x >= 3 && x < right && y >= 5 && y < bottom) {
        // Inside the cell only the white brush and the gray ink may appear.
        ASSERT_TRUE(p == 0xFFFF || p == kGray) << "at (" << x << ", " << y << ")";
        gray += p == kGray;
      } else if (p != kBackground && p != kGray) {
        FAIL() << "painted outside the text cell at (" << x << ", " << y << ")";
      }
    }
  }
  // The ink must be drawn over the brush, not hidden by it.
  EXPECT_GT(gray, 0);
}

} // namespace
