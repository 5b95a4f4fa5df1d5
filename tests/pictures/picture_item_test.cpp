// Picture items on a started display: pattern geometry and surface blocks, colour
// keys, drawing, rebuilding and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "archive_writer.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/exceptions.h>

#include "archive_bytes.h"
#include "picture_display.h"

using namespace tobrix;

namespace {

using TSize = std::array<int32_t, 2>;    // width, height
using TPattern = std::array<int32_t, 5>; // surface index, left, top, right, bottom

// One geometry to build: the picture's size, the pattern settings and where the surfaces live,
// along with the surfaces (width, height) and pattern areas expected afterwards.
struct TLayoutCase {
  const char* name;
  int32_t width, height;
  int32_t patternWidth, patternHeight, skipWidth, skipHeight;
  bool systemMemory;
  std::vector<TSize> surfaces;
  std::vector<TPattern> patterns;
};

std::ostream& operator<<(std::ostream& os, const TLayoutCase& c) {
  return os << c.name;
}

// Without system memory, a picture wider than 600 is split across surfaces of at most 600 x 600,
// so Strip1000x100 gets 600 and 400 wide surfaces, with areas relative to each surface. Columns
// are (width + skip) / (pattern + skip): for FourBlocks (1000 + 0) / 300 = 3, so its third column
// (x 600..900) lands at 0..300 on surface 1. A pattern size of 0 means the whole side. A zero
// step, or a pattern wider than the picture, gives no patterns, and video memory then gets no
// surface either.
const TLayoutCase kLayouts[] = {
    {"Strip1000x100",
     1000,
     100,
     100,
     100,
     0,
     0,
     false,
     {{600, 100}, {400, 100}},
     {{0, 0, 0, 100, 100},
      {0, 100, 0, 200, 100},
      {0, 200, 0, 300, 100},
      {0, 300, 0, 400, 100},
      {0, 400, 0, 500, 100},
      {0, 500, 0, 600, 100},
      {1, 0, 0, 100, 100},
      {1, 100, 0, 200, 100},
      {1, 200, 0, 300, 100},
      {1, 300, 0, 400, 100}}},
    {"Strip1000x100InSystemMemory",
     1000,
     100,
     100,
     100,
     0,
     0,
     true,
     {{1000, 100}},
     {{0, 0, 0, 100, 100},
      {0, 100, 0, 200, 100},
      {0, 200, 0, 300, 100},
      {0, 300, 0, 400, 100},
      {0, 400, 0, 500, 100},
      {0, 500, 0, 600, 100},
      {0, 600, 0, 700, 100},
      {0, 700, 0, 800, 100},
      {0, 800, 0, 900, 100},
      {0, 900, 0, 1000, 100}}},
    {"SkipWidthLeavesTwoColumns",
     210,
     50,
     100,
     0,
     10,
     0,
     false,
     {{210, 50}},
     {{0, 0, 0, 100, 50}, {0, 110, 0, 210, 50}}},
    // Blocks of 600 x 600; the bottom blocks hold only pixels below the last row.
    {"FourBlocks",
     1000,
     700,
     300,
     300,
     0,
     0,
     false,
     {{600, 600}, {400, 600}, {600, 100}, {400, 100}},
     {{0, 0, 0, 300, 300},
      {0, 300, 0, 600, 300},
      {1, 0, 0, 300, 300},
      {0, 0, 300, 300, 600},
      {0, 300, 300, 600, 600},
      {1, 0, 300, 300, 600}}},
    {"PatternWiderThanThePicture", 100, 40, 150, 0, 0, 0, false, {}, {}},
    {"PatternWiderThanThePictureInSystemMemory", 100, 40, 150, 0, 0, 0, true, {{100, 40}}, {}},
    {"WholePicture", 30, 20, 0, 0, 0, 0, false, {{30, 20}}, {{0, 0, 0, 30, 20}}},
    {"PatternOfThePicturesSize", 30, 20, 30, 20, 5, 5, true, {{30, 20}}, {{0, 0, 0, 30, 20}}},
    {"SkipThatEatsTheStep", 30, 20, 10, 0, -10, 0, false, {}, {}},
};

class PatternLayout : public PictureDisplay, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(PatternLayout, SurfacesAndPatterns) {
  const TLayoutCase& c = GetParam();
  // 8 * 3 asks for a 24-bit bitmap.
  TPictureCollectionItem& item = AddPicture(Gradient(c.width, c.height), 8 * 3);
  item.SetPatternWidth(c.patternWidth);
  item.SetPatternHeight(c.patternHeight);
  item.SetSkipWidth(c.skipWidth);
  item.SetSkipHeight(c.skipHeight);
  item.SetSystemMemory(c.systemMemory);
  item.RebuildSurfaces();
  EXPECT_TRUE(item.Active());

  std::vector<TSize> surfaces;
  for (int i = 0; i < item.SurfaceCount(); ++i)
    surfaces.push_back({item.Surfaces(i)->Width(), item.Surfaces(i)->Height()});
  EXPECT_EQ(surfaces, c.surfaces);

  // A pattern's surface is found by comparing pointers, leaving -1 when it belongs to none of the
  // item's surfaces.
  std::vector<TPattern> patterns;
  for (int i = 0; i < item.PatternCount(); ++i) {
    int32_t surface = -1;
    for (int s = 0; s < item.SurfaceCount(); ++s)
      if (item.Surfaces(s) == item.GetPatternSurface(i)) surface = s;
    const TRect a = item.GetPatternArea(i);
    patterns.push_back({surface, a.Left, a.Top, a.Right, a.Bottom});
  }
  EXPECT_EQ(patterns, c.patterns);

  // Each pattern's surface holds the picture's pixels of that pattern.
  const int32_t stepW = item.CellWidth() + c.skipWidth;
  const int32_t stepH = item.CellHeight() + c.skipHeight;
  // The same formula as the table uses, for example (210 + 10) / 110 = 2 columns. Only cases with
  // a zero step give 0, and those have no patterns, so the loop below never divides by it.
  const int32_t columns = stepW > 0 ? (c.width + c.skipWidth) / stepW : 0;
  for (int i = 0; i < item.PatternCount(); ++i) {
    // (x, y) is the bottom-right picture pixel of pattern i. For FourBlocks pattern 2 this is x =
    // 2 * 300 + 299 = 899 and y = 299, expected at (299, 299) on surface 1. Gradient and this
    // check cast x and y to uint8_t the same way.
    const int32_t x = (i % columns) * stepW + item.CellWidth() - 1;
    const int32_t y = (i / columns) * stepH + item.CellHeight() - 1;
    const TRect a = item.GetPatternArea(i);
    EXPECT_EQ(Pixel(*item.GetPatternSurface(i), a.Right - 1, a.Bottom - 1),
              Native(TRgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40}))
        << "pattern " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Item, PatternLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// A 4 x 2 picture with fuchsia in two places.
TRasterImage KeyedImage() {
  TRasterImage image = TRasterImage::Rgb(4, 2);
  const TRgb fuchsia{255, 0, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  image.SetColor(0, 0, fuchsia);
  image.SetColor(1, 0, red);
  image.SetColor(2, 0, green);
  image.SetColor(3, 0, blue);
  image.SetColor(0, 1, blue);
  image.SetColor(1, 1, fuchsia);
  return image;
}

TEST_F(PictureDisplay, ColourKeyLeavesOutTheTransparentColour) {
  TPictureCollectionItem& item = AddPicture(KeyedImage());
  item.SetTransparentColor(clFuchsia);
  item.RebuildSurfaces();
  ASSERT_EQ(item.SurfaceCount(), 1);
  // At 16 bits the key is the native form of fuchsia.
  const uint16_t key = Native({255, 0, 255});
  EXPECT_EQ(item.Surfaces(0)->SourceKey(), key);

  Back().FillSurface(0x1111);
  // Drawn at (10, 20), back pixel (10, 20) is picture (0, 0), which is fuchsia and so skipped.
  // (11, 21) is picture (1, 1), the other fuchsia pixel, and (14, 20) lies past the picture's 4
  // columns.
  item.DrawPattern(Back(), 10, 20, 0);
  EXPECT_EQ(Pixel(Back(), 10, 20), 0x1111);
  EXPECT_EQ(Pixel(Back(), 11, 20), Native({255, 0, 0}));
  EXPECT_EQ(Pixel(Back(), 13, 20), Native({0, 0, 255}));
  EXPECT_EQ(Pixel(Back(), 11, 21), 0x1111);
  EXPECT_EQ(Pixel(Back(), 14, 20), 0x1111);

  // Without Transparent the key stays on the surface but every pixel is copied.
  item.SetTransparent(false);
  // With Transparent off, the fuchsia pixels are copied as the key's native value.
  item.DrawPattern(Back(), 10, 30, 0);
  EXPECT_EQ(item.Surfaces(0)->SourceKey(), key);
  EXPECT_EQ(Pixel(Back(), 10, 30), key);
  EXPECT_EQ(Pixel(Back(), 11, 31), key);

  // Clipped at the surface's top-left corner.
  item.DrawPattern(Back(), -1, -1, 0);
  // Drawn at (-1, -1), back (0, 0) is picture (1, 1), copied because Transparent is still off.
  // Back (0, 1) would be picture row 2, past the image's 2 rows, so it keeps the fill.
  EXPECT_EQ(Pixel(Back(), 0, 0), key);
  EXPECT_EQ(Pixel(Back(), 0, 1), 0x1111);
}

// The keys are first overwritten by hand, so a rekey shows up as 0x1234 being replaced.
TEST_F(PictureDisplay, TransparentColorRekeysOnlyOnChange) {
  TPictureCollectionItem& item = AddPicture(Gradient(1000, 10));
  item.SetPatternWidth(100);
  item.SetTransparentColor(clFuchsia);
  item.RebuildSurfaces();
  ASSERT_EQ(item.SurfaceCount(), 2);
  for (int i = 0; i < 2; ++i) item.Surfaces(i)->SetSourceKey(0x1234);

  // Setting the colour the item already has leaves the hand-set keys alone.
  item.SetTransparentColor(clFuchsia);
  EXPECT_EQ(item.Surfaces(0)->SourceKey(), 0x1234u);
  EXPECT_EQ(item.Surfaces(1)->SourceKey(), 0x1234u);

  item.SetTransparentColor(clWhite);
  EXPECT_EQ(item.TransparentColor(), clWhite);
  // White in the 16-bit form has every bit set, giving 0xFFFF.
  EXPECT_EQ(item.Surfaces(0)->SourceKey(), 0xFFFFu);
  EXPECT_EQ(item.Surfaces(1)->SourceKey(), 0xFFFFu);
  // The probe that finds the key leaves the surface's pixels as they were.
  EXPECT_EQ(Pixel(*item.Surfaces(0), 0, 0), Native({0, 0, 0x40}));
}

TEST_F(PictureDisplay, OutOfRangePatternsAreEmptyAndDrawNothing) {
  TPictureCollectionItem& item = AddPicture(Gradient(20, 10));
  item.SetPatternWidth(10);
  item.RebuildSurfaces();
  ASSERT_EQ(item.PatternCount(), 2);
  Back().FillSurface(0x1111);
  // -1 and 2 lie just outside the valid indices 0 and 1, and 1000 lies far outside. Each gives an
  // empty area, a null surface and no drawing.
  for (int index : {-1, 2, 1000}) {
    EXPECT_EQ(item.GetPatternArea(index), TRect{}) << index;
    EXPECT_EQ(item.GetPatternSurface(index), nullptr) << index;
    item.DrawPattern(Back(), 0, 0, index);
    EXPECT_EQ(Pixel(Back(), 0, 0), 0x1111) << index;
  }
  item.DrawPattern(Back(), 0, 0, 1);
  // Pattern 1 starts at picture x = 10, so its first pixel has red 10.
  EXPECT_EQ(Pixel(Back(), 0, 0), Native({10, 0, 0x40}));
}

TEST_F(PictureDisplay, InactiveItemsDrawNothing) {
  TPictureCollectionItem& item = AddPicture(Gradient(20, 10));
  item.RebuildSurfaces();
  Back().FillSurface(0x1111);
  // Deactivate releases the surfaces and forgets the patterns.
  item.Deactivate();
  EXPECT_FALSE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
  EXPECT_EQ(item.PatternCount(), 0);
  item.DrawPattern(Back(), 0, 0, 0);
  EXPECT_EQ(Pixel(Back(), 0, 0), 0x1111);

  // Activation alone builds no surfaces.
  item.Activate();
  EXPECT_TRUE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
}

TEST_F(PictureDisplay, RebuildMakesNewSurfacesWithTheSameAreas) {
  TPictureCollectionItem& item = AddPicture(Gradient(1000, 100));
  item.SetPatternWidth(100);
  item.RebuildSurfaces();
  std::vector<TRect> areas;
  for (int i = 0; i < item.PatternCount(); ++i) areas.push_back(item.GetPatternArea(i));
  for (int i = 0; i < item.SurfaceCount(); ++i) item.Surfaces(i)->FillSurface(0x1111);
  // The display's surface count taken here shows that the rebuild releases the old surfaces as it
  // makes new ones.
  const int surfacesBefore = form->DXDraw->DDraw()->SurfaceCount();

  item.RebuildSurfaces();
  ASSERT_EQ(item.PatternCount(), static_cast<int>(areas.size()));
  for (int i = 0; i < item.PatternCount(); ++i) {
    EXPECT_EQ(item.GetPatternArea(i), areas[static_cast<size_t>(i)]);
    const TRect a = item.GetPatternArea(i);
    // Pattern i begins at picture x = i * 100, whose red is that value cast to uint8_t, as in
    // Gradient. The scribbled 0x1111 is replaced by the picture's pixels.
    EXPECT_EQ(Pixel(*item.GetPatternSurface(i), a.Left, a.Top),
              Native({static_cast<uint8_t>(i * 100), 0, 0x40}));
  }
  EXPECT_EQ(form->DXDraw->DDraw()->SurfaceCount(), surfacesBefore);
}

// Without a graphic, CellWidth comes only from PatternWidth, and no rebuild, of the item or of the
// collection, makes it active or gives it surfaces.
TEST_F(PictureDisplay, ItemWithoutGraphicNeverGetsSurfaces) {
  auto& item = *static_cast<TPictureCollectionItem*>(Pictures().Add());
  item.SetName("odd");
  EXPECT_EQ(item.CellWidth(), 0);
  item.SetPatternWidth(32);
  EXPECT_EQ(item.CellWidth(), 32);
  EXPECT_EQ(item.CellHeight(), 0);
  item.RebuildSurfaces();
  EXPECT_FALSE(item.Active());
  Pictures().RebuildSurfaces();
  EXPECT_EQ(item.SurfaceCount(), 0);
  EXPECT_EQ(item.PatternCount(), 0);
  // FindItem matches the name without regard to case.
  EXPECT_EQ(Pictures().FindItem("ODD"), &item);
}

// An empty TDIB still gets one surface, which is never created, and one pattern with an empty
// area.
TEST_F(PictureDisplay, EmptyBitmapGetsAnUnmadeSurface) {
  auto& item = *static_cast<TPictureCollectionItem*>(Pictures().Add());
  item.Picture().SetGraphic(std::make_unique<TDIB>());
  item.RebuildSurfaces();
  ASSERT_EQ(item.SurfaceCount(), 1);
  EXPECT_FALSE(item.Surfaces(0)->Exists());
  ASSERT_EQ(item.PatternCount(), 1);
  EXPECT_EQ(item.GetPatternArea(0), TRect{});
  item.DrawPattern(Back(), 0, 0, 0); // nothing to copy
}

// A 1-bit bitmap (no file header) of colour 0 but for its last column, which is
// colour 1; the colours are PaletteEntry(0) and PaletteEntry(1).
std::vector<uint8_t> OneBitDib(int32_t width, int32_t height) {
  TBytes b = InfoHeader(width, height, 1, 0, 0, 2).Append(Palette(2));
  // Each row is width bits rounded up to whole 32-bit words. For width 32769 this is (32769 + 31)
  // / 32 * 4 = 4100 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
  std::vector<uint8_t> row(rowBytes, 0);
  const int32_t last = width - 1;
  // The leftmost pixel is the byte's top bit. For width 32769, last = 32768, which sets 0x80 in
  // byte 4096. For width 65536 it sets 0x01 in byte 8191.
  row[static_cast<size_t>(last / 8)] = static_cast<uint8_t>(0x80 >> (last % 8));
  // Every row is the same, so the bottom-up order of DIB rows does not matter here.
  for (int32_t y = 0; y < height; ++y)
    b.Raw(row);
  return b.data;
}

uint16_t NativeEntry(int i) {
  const TRGBQuad c = PaletteEntry(i);
  return Native(TRgb{c.Red, c.Green, c.Blue});
}

TEST_F(PictureDisplay, SurfaceThatCannotBeMadeKeepsItsPatternWithoutSource) {
  // 65,536 x 1,025 at 16 bits is more than video and system memory hold together.
  const std::vector<uint8_t> bytes = OneBitDib(65536, 1025);
  TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto dib = std::make_unique<TDIB>();
  dib->ReadImage(stream);
  auto& item = *static_cast<TPictureCollectionItem*>(Pictures().Add());
  item.Picture().SetGraphic(std::move(dib));
  try {
    // 65,536 x 1,025 x 2 bytes is 134,348,800 bytes for the one surface.
    item.RebuildSurfaces();
    FAIL();
  } catch (const EDirectDrawSurfaceError& e) {
    EXPECT_EQ(e.Message(), "Surface cannot be made");
  }
  // After the throw the item is still active, with its one surface and one pattern, but the
  // pattern has no surface to draw from, so DrawPattern copies nothing.
  EXPECT_TRUE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 1);
  ASSERT_EQ(item.PatternCount(), 1);
  EXPECT_EQ(item.GetPatternSurface(0), nullptr);
  item.DrawPattern(Back(), 0, 0, 0);
}

// Pictures with a side longer than video memory takes are loaded from an archive
// into system memory, whole strips and animation strips alike.
struct TStripCase {
  const char* name;
  int32_t width, height, patternWidth;
  bool systemMemory;
  // The pattern count expected after loading.
  int patterns;
};

std::ostream& operator<<(std::ostream& os, const TStripCase& c) {
  return os << c.name;
}

// The animation strip has 20000 / 16 = 1250 patterns of 16 x 16, its pattern height of 0 meaning
// the full height. The others have no pattern width and so form one whole-picture pattern.
const TStripCase kStrips[] = {
    {"OneBitStrip32769x2", 32769, 2, 0, false, 1},
    {"TallStrip2x32769", 2, 32769, 0, false, 1},
    {"AnimationStrip20000x16InSystemMemory", 20000, 16, 16, true, 1250},
};

class LongStrip : public PictureDisplay, public ::testing::WithParamInterface<TStripCase> {};

TEST_P(LongStrip, LoadsIntoOneSurfaceInSystemMemory) {
  const TStripCase& c = GetParam();
  const std::vector<uint8_t> archive = Archive(ListOf(ItemOf(
      Prop("Name", ShortStr("strip"))
          .Append(Prop("PatternWidth", Int16(static_cast<int16_t>(c.patternWidth))))
          .Append(Prop("Picture.Data", Binary(PictureData("TDIB", OneBitDib(c.width, c.height)))))
          .Append(Prop("SystemMemory", c.systemMemory ? True() : False()))
          .Append(Prop("Transparent", False())))));
  TMemoryStream stream(archive.data(), static_cast<int64_t>(archive.size()));
  // The collection is bound to the started display, so loading also builds the surfaces checked
  // below.
  Pictures().LoadFromStream(stream);
  TPictureCollectionItem& item = *Pictures().FindItem("strip");
  ASSERT_EQ(item.SurfaceCount(), 1);
  const TDirectDrawSurface& surface = *item.Surfaces(0);
  EXPECT_EQ(surface.Width(), c.width);
  EXPECT_EQ(surface.Height(), c.height);
  EXPECT_TRUE(surface.InSystemMemory);
  ASSERT_EQ(item.PatternCount(), c.patterns);
  // The bottom-right pixel is in the last column, which has colour 1.
  EXPECT_EQ(Pixel(surface, c.width - 1, c.height - 1), NativeEntry(1));

  // The last pattern drawn so that its bottom-right pixel lands on (8, 8).
  Back().FillSurface(0x2222);
  // For the animation strip the 16 x 16 cell is drawn at (-7, -7). Back (7, 8) is then the column
  // before last, colour 0, and (9, 8) lies beyond the cell.
  item.DrawPattern(Back(), 8 - (item.CellWidth() - 1), 8 - (item.CellHeight() - 1), c.patterns - 1);
  EXPECT_EQ(Pixel(Back(), 8, 8), NativeEntry(1));
  EXPECT_EQ(Pixel(Back(), 7, 8), NativeEntry(0));
  EXPECT_EQ(Pixel(Back(), 9, 8), 0x2222);
}

INSTANTIATE_TEST_SUITE_P(Item, LongStrip, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });

class PatternCap : public PictureDisplay, public ::testing::WithParamInterface<bool> {};

// 4096 x 1025 one-pixel patterns are more than any real picture has: the rebuild
// fails before it makes a surface, and what the item had before is gone.
TEST_P(PatternCap, LeavesNoSurfacesAndNoPatterns) {
  // With 1 x 1 patterns this picture would have 4096 x 1025 = 4,198,400 patterns.
  const std::vector<uint8_t> bytes = OneBitDib(4096, 1025);
  TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto dib = std::make_unique<TDIB>();
  dib->ReadImage(stream);
  auto& item = *static_cast<TPictureCollectionItem*>(Pictures().Add());
  item.Picture().SetGraphic(std::move(dib));
  item.SetSystemMemory(GetParam());
  item.RebuildSurfaces();
  ASSERT_EQ(item.SurfaceCount(), 1);
  const int surfacesBefore = form->DXDraw->DDraw()->SurfaceCount();

  item.SetPatternWidth(1);
  item.SetPatternHeight(1);
  try {
    item.RebuildSurfaces();
    FAIL();
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  EXPECT_TRUE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
  EXPECT_EQ(item.PatternCount(), 0);
  // One fewer surface than before shows that the surface from the earlier rebuild was released
  // before the failure.
  EXPECT_EQ(form->DXDraw->DDraw()->SurfaceCount(), surfacesBefore - 1);
  item.DrawPattern(Back(), 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Item, PatternCap, ::testing::Values(false, true), [](const auto& info) {
  return std::string(info.param ? "InSystemMemory" : "InBlocks");
});

// The source's geometry gives columns (41 + 1) / (20 + 1) = 2 and rows (20 + 2) / (10 + 2) = 1, so
// 2 patterns, all on one 41 x 20 system-memory surface.
TEST_F(PictureDisplay, CopyTakesSettingsAndPictureButNotTheName) {
  TPictureCollectionItem& source = AddPicture(Gradient(41, 20));
  source.SetName("source");
  source.SetPatternWidth(20);
  source.SetPatternHeight(10);
  source.SetSkipWidth(1);
  source.SetSkipHeight(2);
  source.SetSystemMemory(true);
  source.SetTransparent(false);
  source.SetTransparentColor(clWhite);

  TPictureCollectionItem& copy = AddPicture(Gradient(5, 5));
  copy.SetName("copy");
  copy.RebuildSurfaces();
  copy.Assign(source);
  EXPECT_EQ(copy.Name(), "copy");
  EXPECT_EQ(copy.PatternWidth(), 20);
  EXPECT_EQ(copy.PatternHeight(), 10);
  EXPECT_EQ(copy.SkipWidth(), 1);
  EXPECT_EQ(copy.SkipHeight(), 2);
  EXPECT_TRUE(copy.SystemMemory());
  EXPECT_FALSE(copy.Transparent());
  EXPECT_EQ(copy.TransparentColor(), clWhite);
  EXPECT_EQ(copy.Picture().Width(), 41);
  // It was active, so it is rebuilt with the new geometry.
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.SurfaceCount(), 1);
  EXPECT_EQ(copy.PatternCount(), 2);

  // The named item's copy: only the name.
  THashCollectionItem named(nullptr);
  named.SetName("plain");
  // Assigning a plain named item copies only its name; the pattern settings stay as they were.
  copy.Assign(named);
  EXPECT_EQ(copy.Name(), "plain");
  EXPECT_EQ(copy.PatternWidth(), 20);
}

TEST_F(PictureDisplay, CollectionActivationNeedsAStartedDisplay) {
  TPictureCollection pictures;
  pictures.Add();
  TDXDraw stopped(nullptr);
  for (TCustomDXDraw* display :
       {static_cast<TCustomDXDraw*>(nullptr), static_cast<TCustomDXDraw*>(&stopped)}) {
    try {
      // Both a null display and one never initialized throw, yet the display is still recorded and
      // the items stay inactive.
      pictures.Activate(display);
      FAIL();
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(e.Message(), "TPictureCollection cannot be initialized");
    }
    EXPECT_EQ(pictures.Display(), display);
    EXPECT_FALSE(pictures.Items(0)->Active());
  }
  pictures.Activate(form->DXDraw);
  EXPECT_TRUE(pictures.IsActive());
  EXPECT_TRUE(pictures.Items(0)->Active());
  pictures.Deactivate();
  // Deactivate clears the recorded display.
  EXPECT_EQ(pictures.Display(), nullptr);
  EXPECT_FALSE(pictures.Items(0)->Active());
}

TEST_F(PictureDisplay, LoadingIntoABoundCollectionBuildsSurfaces) {
  const std::vector<uint8_t> good = Archive(ListOf(
      ItemOf(Prop("Name", ShortStr("a"))
                 .Append(Prop("PatternWidth", Int8(2)))
                 .Append(Prop("Picture.Data", Binary(PictureData("TDIB", SmallDib(8, 2))))))));
  TMemoryStream stream(good.data(), static_cast<int64_t>(good.size()));
  Pictures().LoadFromStream(stream);
  TPictureCollectionItem* item = Pictures().FindItem("a");
  EXPECT_TRUE(item->Active());
  EXPECT_EQ(item->SurfaceCount(), 1);
  // SmallDib(8, 2) with a pattern width of 2 gives 8 / 2 = 4 patterns of full height.
  EXPECT_EQ(item->PatternCount(), 4);

  // A load that fails leaves the items read so far inactive and without surfaces.
  const std::vector<uint8_t> bad = Archive(
      ListOf(ItemOf(Prop("Name", ShortStr("b"))
                        .Append(Prop("Picture.Data", Binary(PictureData("TDIB", SmallDib(8, 2))))))
                 .Append(ItemOf(Prop("Nope", Int8(0))))));
  TMemoryStream badStream(bad.data(), static_cast<int64_t>(bad.size()));
  // The unknown property "Nope" in the second item makes the load throw EReadError after both
  // items were created.
  EXPECT_THROW(Pictures().LoadFromStream(badStream), EReadError);
  ASSERT_EQ(Pictures().Count(), 2);
  EXPECT_FALSE(Pictures().Items(0)->Active());
  EXPECT_EQ(Pictures().Items(0)->SurfaceCount(), 0);
  // The collection itself stays bound to the display.
  EXPECT_TRUE(Pictures().IsActive());
}

} // namespace

namespace {

// Every truncation and many single-byte changes of a small archive, loaded into a
// bound collection: each either loads (with surfaces) or fails with an error of the
// program's family, and the collection stays usable.
TEST_F(PictureDisplay, DamagedArchivesFailCleanly) {
  TArchiveWriter writer;
  TArchiveItem cells;
  cells.Name = "cells";
  cells.PatternWidth = 2;
  cells.PatternHeight = 2;
  cells.SkipWidth = 1;
  cells.TransparentColor = clFuchsia;
  // 8 x 4 with 2 x 2 patterns and a skip width of 1 gives (8 + 1) / 3 = 3 columns and 2 rows, the
  // 6 patterns checked at the end.
  cells.Picture = TPictureData{"TDIB", SmallDib(8, 4), false};
  writer.Add(cells);
  TArchiveItem whole;
  whole.Name = "whole";
  whole.SystemMemory = true;
  whole.Picture = TPictureData::Dib(Gradient(3, 3), TDibOptions{});
  writer.Add(whole);
  const std::vector<uint8_t> good = writer.Write();
  // The colour table's 1024 bytes, where changes say nothing new, are left alone.
  const std::string path = "List.ColorTable";
  const size_t table = std::search(good.begin(), good.end(), path.begin(), path.end()) -
                       good.begin() + path.size() + 5;

  // Only the program's Exception family is caught, so any other exception escapes and fails the
  // test. Drawing pattern 0 of every item afterwards checks that whatever the load left behind can
  // still be used.
  auto load = [&](const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    try {
      Pictures().LoadFromStream(stream);
    } catch (const Exception&) {
      // Any of the archive's or the bitmap's errors.
    }
    for (int i = 0; i < Pictures().Count(); ++i) Pictures().Items(i)->DrawPattern(Back(), 0, 0, 0);
  };
  // Every prefix shorter than the whole archive, starting with the empty one.
  for (size_t keep = 0; keep < good.size(); ++keep)
    load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep)));
  for (size_t i = 0; i < good.size(); ++i) {
    if (i >= table && i < table + 1024) continue;
    // Six values per byte: the extremes, the values on either side of the sign bit, and the
    // original with its low bit flipped.
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF},
                          static_cast<uint8_t>(good[i] ^ 0x01)}) {
      std::vector<uint8_t> bytes = good;
      bytes[i] = value;
      load(bytes);
    }
  }
  load(good);
  // The final load of the intact archive replaces whatever the damaged loads left, leaving its two
  // items.
  EXPECT_EQ(Pictures().Count(), 2);
  EXPECT_EQ(Pictures().FindItem("cells")->PatternCount(), 6);
}

} // namespace
