// Background sprites: the cell and hit maps, bounds, drawing finite and tiled maps,
// and the hit test over the solid cells.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "sprite_helpers.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/sprite_engine.h>

#include "sprite_display.h"

using namespace tobrix;

namespace {

// A fresh sprite has a 0 x 0 map, so even cell (0, 0) reads as pattern -1 and not solid, the same
// answers given for any cell outside a map; it also starts out not collidable.
TEST(BackgroundSprite, StartsEmptyAndNotCollidable) {
  TSpriteEngine engine(nullptr);
  auto* sprite = new TBackgroundSprite(&engine);
  EXPECT_STREQ(sprite->ClassName(), "TBackgroundSprite");
  EXPECT_EQ(sprite->Image, nullptr);
  EXPECT_FALSE(sprite->Tiled);
  EXPECT_EQ(sprite->Columns(), 0);
  EXPECT_EQ(sprite->Rows(), 0);
  EXPECT_EQ(sprite->CellAt(0, 0), -1);
  EXPECT_FALSE(sprite->CellHitAt(0, 0));
  EXPECT_FALSE(sprite->Collidable);
  EXPECT_TRUE(sprite->Movable);
  EXPECT_TRUE(sprite->Visible);
}

// --- The maps --------------------------------------------------------------------

struct TResizeCase {
  const char* name;
  int32_t columns, rows;
  // What Columns() and Rows() must report after the resize; a width or height of 0 or less
  // collapses both to 0.
  int32_t expectedColumns, expectedRows;
  bool kept; // the 3 x 2 map's contents survive
};

std::ostream& operator<<(std::ostream& os, const TResizeCase& c) {
  return os << c.name;
}

// Only a request for the same 3 x 2 size keeps the cells; 2 x 3 has the same six cells but must
// still reset, so a resize never reinterprets the old cells under a new shape.
const TResizeCase kResizes[] = {
    {"SameSizeKeepsTheContents", 3, 2, 3, 2, true}, {"OtherSizeResets", 4, 2, 4, 2, false},
    {"SameCellCountResets", 2, 3, 2, 3, false},     {"ZeroColumnsEmpties", 0, 7, 0, 0, false},
    {"NegativeColumnsEmpties", -1, 5, 0, 0, false}, {"ZeroRowsEmpties", 5, 0, 0, 0, false},
};

class BackgroundResize : public ::testing::TestWithParam<TResizeCase> {};

TEST_P(BackgroundResize, ResizeMap) {
  const TResizeCase& c = GetParam();
  TSpriteEngine engine(nullptr);
  auto* sprite = new TBackgroundSprite(&engine);
  sprite->ResizeMap(3, 2);
  sprite->SetCell(2, 1, 4);
  sprite->SetCellHit(2, 1, false);
  // Cell (0, 0) becomes empty yet stays solid, and (2, 1) gets pattern 4 but is cleared, so a kept
  // map shows that pattern and solidity are stored apart.
  sprite->SetCell(0, 0, -1);

  sprite->ResizeMap(c.columns, c.rows);
  ASSERT_EQ(sprite->Columns(), c.expectedColumns);
  ASSERT_EQ(sprite->Rows(), c.expectedRows);
  // A fresh map shows pattern 0 everywhere and is solid everywhere.
  auto expectedPattern = [&](int32_t column, int32_t row) {
    // Only a kept map differs from the fresh defaults, and only at the two cells written above.
    if (c.kept && column == 2 && row == 1)
      return 4;
    if (c.kept && column == 0 && row == 0)
      return -1;
    return 0;
  };
  for (int32_t row = 0; row < c.expectedRows; ++row) {
    for (int32_t column = 0; column < c.expectedColumns; ++column) {
      EXPECT_EQ(sprite->CellAt(column, row), expectedPattern(column, row)) << column << ", " << row;
      // Solidity stays true at (0, 0) even though its pattern is -1; only the cleared (2, 1) of a
      // kept map is not solid.
      EXPECT_EQ(sprite->CellHitAt(column, row), !(c.kept && column == 2 && row == 1))
          << column << ", " << row;
    }
  }
  // Outside the map on every side.
  const int32_t outside[][2] = {{-1, 0}, {c.expectedColumns, 0}, {0, -1}, {0, c.expectedRows}};
  // For the emptied cases both sizes are 0, so (0, 0) itself is among these points and must read
  // as outside.
  for (const auto& [column, row] : outside) {
    EXPECT_EQ(sprite->CellAt(column, row), -1) << column << ", " << row;
    EXPECT_FALSE(sprite->CellHitAt(column, row)) << column << ", " << row;
  }
}

// Each instantiated test is named after its case, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundResize, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes made before any map exists are lost, because ResizeMap then builds a fresh 2 x 2 map;
// writes just past an edge must also be dropped.
TEST(BackgroundSprite, WritesOutsideTheMapChangeNothing) {
  TSpriteEngine engine(nullptr);
  auto* sprite = new TBackgroundSprite(&engine);
  sprite->SetCell(0, 0, 3); // no map yet
  sprite->SetCellHit(0, 0, false);
  sprite->ResizeMap(2, 2);
  // Column 2 is one past the last column; a flat index 2 + 0 x 2 = 2 would land on cell (0, 1),
  // which the check below finds untouched.
  sprite->SetCell(2, 0, 3);
  // Likewise -1 + 1 x 2 = 1 would land on (1, 0) if the column were not range-checked on its own.
  sprite->SetCellHit(-1, 1, false);
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t column = 0; column < 2; ++column) {
      EXPECT_EQ(sprite->CellAt(column, row), 0);
      EXPECT_TRUE(sprite->CellHitAt(column, row));
    }
}

// --- Bounds and drawing ------------------------------------------------------------

// Five 100 x 50 patterns side by side, each of its own colour.
TRgb PatternColour(int32_t pattern) {
  // Gives each pattern its own red and green, e.g. pattern 0 is (40, 255, 30) and pattern 4 is
  // (200, 95, 30).
  return TRgb{static_cast<uint8_t>(40 * (pattern + 1)), static_cast<uint8_t>(255 - 40 * pattern),
              30};
}

// x / 100 picks the pattern of each pixel column, so x = 250 is painted in pattern 2's colour.
TRasterImage FiveTiles() {
  TRasterImage image = TRasterImage::Rgb(500, 50);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 500; ++x)
      image.SetColor(x, y, PatternColour(x / 100));
  return image;
}

// Rounds toward minus infinity: -250 / 100 truncates to -2 with remainder -50, and since the signs
// differ 1 is subtracted, giving -3.
int32_t FloorDiv(int32_t a, int32_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

struct BackgroundDisplay : SpriteDisplay {
  void SetUp() override {
    SpriteDisplay::SetUp();
    // A 100 x 50 pattern size cuts the 500 x 50 picture into the five patterns checked next.
    tiles = &AddPicture(FiveTiles(), 100, 50);
    ASSERT_EQ(tiles->PatternCount(), 5);
    sprite = new TBackgroundSprite(&Engine());
    sprite->Image = tiles;
  }

  // Where map column m of row n lands at (ax + m x 100, ay + n x 50), modulo the map
  // size when tiled: the first pixel of the back surface whose colour is not that of
  // the cell over it (or the fill, where there is none), described; empty when every
  // pixel is right.
  std::string FirstWrongPixel(int32_t ax, int32_t ay, bool tiled) {
    const TDirectDrawSurface& back = Back();
    for (int32_t y = 0; y < back.Height(); ++y) {
      for (int32_t x = 0; x < back.Width(); ++x) {
        // Pixels left of or above the map get negative cells here, which CellAt reports as -1, so
        // an untiled map must leave them at the fill.
        int32_t column = FloorDiv(x - ax, 100);
        int32_t row = FloorDiv(y - ay, 50);
        if (tiled) {
          column = PositiveMod(column, sprite->Columns());
          row = PositiveMod(row, sprite->Rows());
        }
        const int32_t pattern = sprite->CellAt(column, row);
        // Cells with pattern -1, cells outside the map and the out-of-range pattern 7 all expect
        // the fill 0, so such cells must draw nothing.
        const uint16_t expected = pattern >= 0 && pattern < 5 ? Native(PatternColour(pattern)) : 0;
        if (Pixel(back, x, y) != expected) {
          std::ostringstream os;
          os << "pixel (" << x << ", " << y << ") is " << Pixel(back, x, y) << ", expected "
             << expected << " (map cell " << column << ", " << row << ")";
          return os.str();
        }
      }
    }
    return {};
  }

  // Whether the back surface still holds nothing but the fill 0.
  bool NothingDrawn() {
    const TDirectDrawSurface& back = Back();
    for (int32_t y = 0; y < back.Height(); ++y)
      for (int32_t x = 0; x < back.Width(); ++x)
        if (Pixel(back, x, y) != 0)
          return false;
    return true;
  }

  TPictureCollectionItem* tiles = nullptr;
  TBackgroundSprite* sprite = nullptr;
};

struct TLayoutCase {
  const char* name;
  int32_t columns, rows;
  double x, y;
  bool tiled;
};

std::ostream& operator<<(std::ostream& os, const TLayoutCase& c) {
  return os << c.name;
}

// The layouts cover fractional and very distant positions; UntiledLargerThanTheSurface spans 1000
// x 100 by 40 x 50, i.e. 100000 x 2000 pixels.
const TLayoutCase kLayouts[] = {
    {"UntiledPartlyLeftOfTheSurface", 5, 1, -250, 0, false},
    {"TiledPartlyLeftOfTheSurface", 5, 1, -250, 0, true},
    {"TiledWithAPositiveOffset", 3, 2, 30, 20, true},
    {"TiledFarAway", 3, 2, -123456.7, 98765.4, true},
    {"UntiledRightOfTheSurface", 5, 1, 800, 0, false},
    {"UntiledBelowTheSurface", 5, 1, 0, 600, false},
    {"UntiledOverTheBottomRightCorner", 2, 3, 700.9, 520, false},
    {"UntiledOverTheTopLeftCorner", 4, 4, -130, -75.5, false},
    {"UntiledLargerThanTheSurface", 1000, 40, -55555, -333, false},
};

class BackgroundRender : public BackgroundDisplay,
                         public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(BackgroundRender, EveryCellLandsAtItsPlace) {
  const TLayoutCase& c = GetParam();
  sprite->ResizeMap(c.columns, c.rows);
  for (int32_t row = 0; row < c.rows; ++row)
    for (int32_t column = 0; column < c.columns; ++column)
      sprite->SetCell(column, row, (column + 2 * row) % 5);
  // Both special cells need a second row.
  if (c.rows > 1) {
    sprite->SetCell(1, 0, -1); // an empty cell
    sprite->SetCell(0, 1, 7);  // not a pattern of the picture
  }
  sprite->X = c.x;
  sprite->Y = c.y;
  sprite->Tiled = c.tiled;
  Back().FillSurface(0);
  sprite->Render();
  // The checker truncates the position toward zero, e.g. -75.5 to -75 and 700.9 to 700, so Render
  // must place the map the same way.
  EXPECT_EQ(FirstWrongPixel(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), c.tiled), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundRender, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundDisplay, FiveColumnsAtMinus250) {
  // Map column m shows pattern m; 100 x 50 cells.
  sprite->ResizeMap(5, 1);
  for (int32_t column = 0; column < 5; ++column)
    sprite->SetCell(column, 0, column);
  sprite->X = -250;

  // Untiled: screen columns 0, 1 and 2 at X -50, 50 and 150 show map columns 2, 3, 4.
  Back().FillSurface(0);
  sprite->Render();
  // Map column 2 spans x -50 to 49 on screen, so x 49 is its last visible pixel.
  const int32_t untiled[][2] = {{0, 2}, {49, 2}, {50, 3}, {150, 4}, {249, 4}};
  for (const auto& [x, pattern] : untiled)
    EXPECT_EQ(Pixel(Back(), x, 10), Native(PatternColour(pattern))) << x;
  // Five 100-pixel columns starting at -250 end at x 250, leaving the fill from there on.
  EXPECT_EQ(Pixel(Back(), 250, 10), 0);
  EXPECT_EQ(Pixel(Back(), 10, 50), 0) << "a single row";

  // Tiled: the columns go on 0, 1, 2 ... to the right edge, and the row repeats down to
  // the bottom.
  sprite->Tiled = true;
  Back().FillSurface(0);
  sprite->Render();
  // At x 250 the map has run 500 pixels, exactly five columns, so column 0 starts again; x 799
  // gives (799 + 250) / 100 = 10, and 10 mod 5 = 0.
  const int32_t tiled[][2] = {{0, 2}, {50, 3}, {150, 4}, {250, 0}, {350, 1}, {450, 2}, {799, 0}};
  for (const auto& [x, pattern] : tiled)
    for (int32_t y : {0, 50, 599})
      EXPECT_EQ(Pixel(Back(), x, y), Native(PatternColour(pattern))) << x << ", " << y;
}

// The map is 3 x 100 = 300 by 2 x 50 = 100; X -20.5 truncates to -20 and Y 7.9 to 7, so the right
// and bottom edges are 280 and 107.
TEST_F(BackgroundDisplay, Bounds) {
  sprite->ResizeMap(3, 2);
  sprite->X = -20.5;
  sprite->Y = 7.9;
  EXPECT_EQ(sprite->GetBounds(), (TRect{-20, 7, 280, 107}));

  sprite->Tiled = true;
  // A tiled map covers the whole target, whatever its position.
  EXPECT_EQ(sprite->GetBounds(), Engine().TargetRect());
  sprite->X = 5000;
  EXPECT_EQ(sprite->GetBounds(), (TRect{0, 0, 800, 600}));

  sprite->Tiled = false;
  sprite->Image = nullptr;
  // Without a picture the bounds are empty even though the 3 x 2 map remains.
  EXPECT_EQ(sprite->GetBounds(), TRect{});
  sprite->X = 10;
  Engine().DrawAll();
  EXPECT_EQ(Engine().DrawnCount(), 0) << "empty bounds are never rendered";
}

TEST_F(BackgroundDisplay, NothingToDrawWithoutPictureMapOrCellSize) {
  // A picture whose pattern is wider than the picture has no patterns at all.
  TPictureCollectionItem& patternless = AddPicture(FiveTiles(), 600, 50);
  // A 600-pixel-wide pattern cannot fit in the 500-pixel picture, so it yields no patterns.
  ASSERT_EQ(patternless.PatternCount(), 0);
  auto* other = new TSprite(&Engine());
  other->Width = other->Height = 10;

  struct TCase {
    const char* name;
    TPictureCollectionItem* image;
    int32_t columns, rows;
  };
  const TCase cases[] = {
      {"NoPicture", nullptr, 3, 3}, {"NoMap", tiles, 0, 0}, {"NoPatterns", &patternless, 3, 3}};
  for (const TCase& c : cases) {
    for (bool tiled : {false, true}) {
      sprite->Image = c.image;
      // Resizing to the same size on the second pass keeps the cells; a fresh map is solid
      // everywhere.
      sprite->ResizeMap(c.columns, c.rows);
      sprite->Tiled = tiled;
      Back().FillSurface(0);
      sprite->Render();
      EXPECT_TRUE(NothingDrawn()) << c.name << (tiled ? " tiled" : "");
      // Even when nothing can be drawn, HitTest against the 10 x 10 sprite at the origin is
      // expected to report a hit in every case.
      EXPECT_TRUE(sprite->HitTest(other)) << c.name << (tiled ? " tiled" : "");
    }
  }
}

// --- Hit test --------------------------------------------------------------------

struct THitCase {
  const char* name;
  int32_t columns, rows;
  int32_t clearColumn, clearRow; // the one cell that is not solid
  double x, y;                   // the map's position
  bool tiled;
  TRect other; // the other sprite's bounds
  bool hit;
};

std::ostream& operator<<(std::ostream& os, const THitCase& c) {
  return os << c.name;
}

// 32 x 32 cells.
const THitCase kHits[] = {
    {"BesideTheClearedCellMisses", 2, 1, 1, 0, 0, 0, false, {40, 0, 50, 10}, false},
    {"PastTheRightEdgeHitsThroughTheWrappedFlag", 2, 1, 1, 0, 0, 0, false, {60, 0, 70, 10}, true},
    {"SolidCellHits", 2, 1, 1, 0, 0, 0, false, {10, 10, 20, 20}, true},
    {"OnlyTouchingASolidCellMisses", 2, 1, 1, 0, 0, 0, false, {10, 32, 20, 42}, false},
    {"BelowTheMapMisses", 2, 1, 1, 0, 0, 0, false, {0, 40, 10, 50}, false},
    {"PastTheBottomEdgeHitsThroughTheWrappedFlag", 1, 2, 0, 1, 0, 0, false, {0, 60, 10, 70}, true},
    {"MapPositionIsTruncatedAndCounts", 2, 1, 1, 0, 100.7, 50, false, {140, 50, 150, 60}, false},
    {"MovedMapPastTheRightEdge", 2, 1, 1, 0, 100.7, 50, false, {160, 50, 170, 60}, true},
    {"TiledClearedColumnRepeats", 2, 1, 1, 0, 0, 0, true, {100, 0, 110, 10}, false},
    {"TiledSolidColumnRepeats", 2, 1, 1, 0, 0, 0, true, {130, 0, 140, 10}, true},
};

class BackgroundHit : public SpriteDisplay, public ::testing::WithParamInterface<THitCase> {};

TRasterImage TwoSquares() {
  // Two 32 x 32 patterns of a single colour.
  TRasterImage image = TRasterImage::Rgb(64, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x)
      image.SetColor(x, y, {0, 128, 0});
  return image;
}

// Worked example: a 2 x 1 map at X 100.7 truncates to 100, so its cleared cell 1 spans x 132 to
// 163; the sprite at 140 to 150 misses, and tiled at 0, x 100 to 110 maps to 36 to 46, again cell
// 1.
TEST_P(BackgroundHit, SolidCellsUnderTheOverlap) {
  const THitCase& c = GetParam();
  auto* map = new TBackgroundSprite(&Engine());
  map->Image = &AddPicture(TwoSquares(), 32, 32);
  map->ResizeMap(c.columns, c.rows);
  // Only one cell is cleared; a fresh map leaves every other cell solid.
  map->SetCellHit(c.clearColumn, c.clearRow, false);
  map->X = c.x;
  map->Y = c.y;
  map->Tiled = c.tiled;
  auto* other = new TSprite(&Engine());
  other->X = c.other.Left;
  other->Y = c.other.Top;
  other->Width = c.other.Width();
  other->Height = c.other.Height();
  EXPECT_EQ(map->HitTest(other), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundHit, ::testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

using BackgroundCollisions = SpriteDisplay;

TEST_F(BackgroundCollisions, WalkSkipsBackgroundsUntilMadeCollidable) {
  auto* map = new TBackgroundSprite(&Engine());
  map->Image = &AddPicture(TwoSquares(), 32, 32);
  map->ResizeMap(2, 1);
  map->SetCellHit(1, 0, false);
  auto* below = new TSprite(map); // a child of the map, hidden with it
  below->Width = below->Height = 100;
  auto* walker = new TSprite(&Engine());
  walker->Width = walker->Height = 10;

  // The background is not collidable, so the walk skips it together with its child.
  EXPECT_EQ(walker->CheckCollisions(), 0);
  map->Collidable = true;
  // At (0, 0) the walker lies over the solid cell 0, and the child covers 100 x 100.
  EXPECT_EQ(walker->CheckCollisions(), 2) << "the map and its child";
  walker->X = 40;
  // At x 40 to 50 the walker lies wholly within the cleared cell 1, which spans x 32 to 63.
  EXPECT_EQ(walker->CheckCollisions(), 1) << "over the cleared cell only the child is hit";
}

} // namespace
