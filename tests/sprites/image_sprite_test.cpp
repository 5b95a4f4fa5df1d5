// Image sprites: the frame animation, the centred placement of the picture, the wrap
// of tiled sprites, drawing, and the pixel-exact hit test.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <tuple>
#include <vector>

#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/image_sprite.h>
#include <tobrix/sprites/sprite_engine.h>

#include "sprite_display.h"

using namespace tobrix;

namespace {

// The sprite is never deleted here: created with the engine as parent, it joins the engine's tree,
// and the engine destroys its tree when it goes.
TEST(ImageSprite, StartsWithoutPictureOrAnimation) {
  TSpriteEngine engine(nullptr);
  auto* sprite = new TImageSprite(&engine);
  EXPECT_STREQ(sprite->ClassName(), "TImageSprite");
  EXPECT_EQ(sprite->FrameCount, 0);
  EXPECT_FALSE(sprite->FrameLooped);
  EXPECT_EQ(sprite->FramePos, 0);
  EXPECT_EQ(sprite->FrameSpeed, 0);
  EXPECT_EQ(sprite->FrameStart, 0);
  EXPECT_EQ(sprite->Image, nullptr);
  EXPECT_FALSE(sprite->PixelExact);
  EXPECT_FALSE(sprite->Tiled);
  EXPECT_TRUE(sprite->Transparent);
  EXPECT_TRUE(sprite->Collidable);
  EXPECT_EQ(sprite->Engine(), &engine);
}

// --- Animation -------------------------------------------------------------------

struct TAnimationCase {
  const char* name;
  bool looped;
  int32_t frameCount;
  double framePos, frameSpeed;
  // moveCount is passed to MoveTree on each of the steps; the expected fields are read after the
  // last step.
  int32_t moveCount;
  int steps;
  double expectedPos, expectedSpeed;
  int32_t expectedPattern; // counted from FrameStart
};

std::ostream& operator<<(std::ostream& os, const TAnimationCase& c) {
  return os << c.name;
}

const TAnimationCase kAnimations[] = {
    {"LoopedWrapsForward", true, 7, 6.5, 0.05, 20, 1, 0.5, 0.05, 0},
    {"LoopedWrapsBackward", true, 7, 0.25, -0.05, 10, 1, 6.75, -0.05, 6},
    {"LoopedWithoutFramesStaysAtZero", true, 0, 3.5, 0.05, 20, 2, 0, 0.05, 0},
    {"LoopedInsideTheRunJustMoves", true, 7, 1.0, 0.05, 20, 1, 2.0, 0.05, 2},
    {"StopsOnTheLastPattern", false, 7, 6.2, 0.05, 20, 1, 6, 0, 6},
    {"StaysOnTheLastPatternOnceStopped", false, 7, 6.2, 0.05, 20, 3, 6, 0, 6},
    {"StopsOnTheFirstPattern", false, 7, 0.2, -0.05, 10, 1, 0, 0, 0},
    {"ShowsTheLastPatternUntilTheEnd", false, 7, 6.5, 0.01, 10, 1, 6.6, 0.01, 6},
    {"WithoutFramesStopsAtZero", false, 0, 0.5, 0.1, 1, 1, 0, 0, 0},
};

class ImageSpriteAnimation : public ::testing::TestWithParam<TAnimationCase> {};

TEST_P(ImageSpriteAnimation, Steps) {
  const TAnimationCase& c = GetParam();
  TSpriteEngine engine(nullptr);
  auto* sprite = new TImageSprite(&engine);
  // An arbitrary position, checked at the end to be unchanged by the frame steps.
  sprite->X = 12.5;
  sprite->Y = -3;
  sprite->FrameLooped = c.looped;
  sprite->FrameCount = c.frameCount;
  sprite->FramePos = c.framePos;
  sprite->FrameSpeed = c.frameSpeed;
  sprite->FrameStart = 3;
  // In StaysOnTheLastPatternOnceStopped the first step sets the speed to 0, so the other two steps
  // leave FramePos at 6.
  for (int i = 0; i < c.steps; ++i)
    engine.MoveTree(c.moveCount);
  EXPECT_DOUBLE_EQ(sprite->FramePos, c.expectedPos);
  EXPECT_DOUBLE_EQ(sprite->FrameSpeed, c.expectedSpeed);
  // The pattern is FrameStart plus the whole part of FramePos: for 6.6 it is 3 + 6 = 9.
  EXPECT_EQ(sprite->CurrentPattern(), 3 + c.expectedPattern);
  EXPECT_EQ(sprite->X, 12.5) << "the animation does not move the sprite";
  EXPECT_EQ(sprite->Y, -3);
}

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, ImageSpriteAnimation, ::testing::ValuesIn(kAnimations),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Placement -------------------------------------------------------------------

struct TPlacementCase {
  const char* name;
  double x, y;
  int32_t width, height;
  int32_t cellWidth, cellHeight;
  TRect expected;
};

std::ostream& operator<<(std::ostream& os, const TPlacementCase& c) {
  return os << c.name;
}

// ImageRect keeps the box's own width and height and shifts the box by half of box minus pattern
// on each axis. So the first rectangle is 40 × 60 at (4, −2), not 31 × 65. In
// PictureLargerBothWays, (10 − 13) / 2 = −1 and (10 − 17) / 2 = −3 give {−1, −3, 9, 7}. In the
// last case the position truncates to (100, −20) before the same shift.
const TPlacementCase kPlacements[] = {
    // Halves of 9 and -5, truncated toward zero: (4, -2), not (4, -3).
    {"OddDifferencesTruncateTowardZero", 0, 0, 40, 60, 31, 65, {4, -2, 44, 58}},
    {"PictureOfTheBoxSize", 0, 0, 40, 60, 40, 60, {0, 0, 40, 60}},
    {"PictureLargerBothWays", 0, 0, 10, 10, 13, 17, {-1, -3, 9, 7}},
    {"PositionTruncatedFirst", 100.7, -20.5, 40, 60, 31, 65, {104, -22, 144, 38}},
};

class ImageSpritePlacement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(ImageSpritePlacement, ImageRectCentresThePicture) {
  const TPlacementCase& c = GetParam();
  TSpriteEngine engine(nullptr);
  TPictureCollectionItem picture(nullptr);
  // Pattern size alone decides the shift; the picture has no image, and none is needed for
  // ImageRect.
  picture.SetPatternWidth(c.cellWidth);
  picture.SetPatternHeight(c.cellHeight);
  auto* sprite = new TImageSprite(&engine);
  sprite->X = c.x;
  sprite->Y = c.y;
  sprite->Width = c.width;
  sprite->Height = c.height;
  sprite->Image = &picture;
  EXPECT_EQ(sprite->ImageRect(), c.expected);

  // With no picture the rectangle is the sprite's own bounds.
  sprite->Image = nullptr;
  EXPECT_EQ(sprite->ImageRect(), sprite->GetBounds()) << "without picture nothing is shifted";
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageSpritePlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tiled wrap ------------------------------------------------------------------

struct TWrapCase {
  const char* name;
  double x, y;
  int32_t left, top;
};

std::ostream& operator<<(std::ostream& os, const TWrapCase& c) {
  return os << c.name;
}

// A 100 x 50 sprite on an 800 x 600 target: a torus of 900 x 650.
const TWrapCase kWraps[] = {
    {"PastTheRightEdge", 850, 0, -50, 0},
    {"OnePastTheTorus", 901, 0, 1, 0},
    {"OneShortOfTheTorus", 899, 0, -1, 0},
    {"PartlyOffTheLeft", -50, 0, -50, 0},
    {"TouchingTheRightEdge", 800, 0, 800, 0},
    {"FarLeft", -1850, 0, -50, 0},
    {"PastTheBottomEdge", 0, 640, 0, -10},
    {"TouchingTheBottomEdge", 0, 600, 0, 600},
    {"FractionsTruncatedFirst", 899.9, -0.9, -1, 0},
};

class ImageSpriteWrap : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(ImageSpriteWrap, TiledPositionWrapsAroundTheTarget) {
  const TWrapCase& c = GetParam();
  TDirectDraw dd(16);
  TDirectDrawSurface target(&dd);
  // BindSurface takes the engine's size from this surface, so the torus is 800 + 100 by 600 + 50.
  ASSERT_TRUE(target.SetSize(800, 600));
  TSpriteEngine engine(nullptr);
  engine.BindSurface(&target);
  // The engine's own position counts: the wrap is of the absolute position.
  engine.X = 1000;
  engine.Y = -2000;
  auto* sprite = new TImageSprite(&engine);
  // The engine's offsets are undone here, so the sprite's absolute position is exactly (c.x, c.y).
  sprite->X = c.x - 1000;
  sprite->Y = c.y + 2000;
  sprite->Width = 100;
  sprite->Height = 50;
  sprite->Tiled = true;
  // Traced: 850 − 900 = −50, 901 − 900 = 1, 899 − 900 = −1, −1850 + 2 × 900 = −50, and 640 − 650 =
  // −10. The positions 800, −50 and 600 are kept as they are. Fractions truncate toward zero
  // first, so 899.9 wraps as 899 and −0.9 counts as 0.
  EXPECT_EQ(sprite->GetBounds(), Bounds(c.left, c.top, 100, 50));

  // Untiled, the bounds are the truncated absolute position with no wrap.
  sprite->Tiled = false;
  EXPECT_EQ(sprite->GetBounds(),
            Bounds(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), 100, 50));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageSpriteWrap, ::testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSprite, TiledWithoutRoomToWrapKeepsItsPosition) {
  // No surface bound yet and no size: the torus has no length, so nothing wraps.
  TSpriteEngine engine(nullptr);
  auto* sprite = new TImageSprite(&engine);
  sprite->X = -123.5;
  sprite->Y = 45;
  sprite->Tiled = true;
  // Width and height are still 0, so the rectangle is the single truncated point (−123, 45).
  EXPECT_EQ(sprite->GetBounds(), (TRect{-123, 45, -123, 45}));
}

// --- Drawing ---------------------------------------------------------------------

// Two 4 x 3 patterns side by side: pattern 0 red with a fuchsia top-left pixel,
// pattern 1 green.
TRasterImage TwoPatterns() {
  // Pixels with x below 4 form pattern 0 and the rest form pattern 1; (0, 0) is then overwritten
  // with the colour key.
  TRasterImage image = TRasterImage::Rgb(8, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 8; ++x)
      image.SetColor(x, y, x < 4 ? TRgb{255, 0, 0} : TRgb{0, 255, 0});
  image.SetColor(0, 0, kFuchsia);
  return image;
}

using ImageSpriteDisplay = SpriteDisplay;

TEST_F(ImageSpriteDisplay, DrawsTheCurrentPatternCentredInItsBox) {
  // The 8-pixel-wide image cut into 4 × 3 cells gives exactly patterns 0 and 1.
  TPictureCollectionItem& picture = AddPicture(TwoPatterns(), 4, 3);
  auto* sprite = new TImageSprite(&Engine());
  sprite->Image = &picture;
  // X truncates to 20. The shifts are (8 − 4) / 2 = 2 and (5 − 3) / 2 = 1, so the pattern's
  // top-left pixel lands at (22, 11).
  sprite->X = 20.9;
  sprite->Y = 10;
  sprite->Width = 8; // the picture goes 2 pixels right and 1 down
  sprite->Height = 5;
  // Any pixel still holding this value after DrawAll was not written by the sprite.
  const uint16_t back = 0x0841;

  Back().FillSurface(back);
  Engine().DrawAll();
  EXPECT_EQ(Engine().DrawnCount(), 1);
  EXPECT_EQ(Pixel(Back(), 22, 11), back) << "the colour key is left out";
  EXPECT_EQ(Pixel(Back(), 23, 11), Native({255, 0, 0}));
  // (25, 13) is the pattern's last pixel, (22 + 3, 11 + 2); the next two checks sit one pixel to
  // its right and one below it.
  EXPECT_EQ(Pixel(Back(), 25, 13), Native({255, 0, 0}));
  EXPECT_EQ(Pixel(Back(), 26, 13), back);
  EXPECT_EQ(Pixel(Back(), 25, 14), back);

  // FramePos 1.9 shows pattern FrameStart + 1.
  sprite->FramePos = 1.9;
  Back().FillSurface(back);
  Engine().DrawAll();
  EXPECT_EQ(Pixel(Back(), 22, 11), Native({0, 255, 0}));

  // A pattern the picture does not have draws nothing.
  sprite->FrameStart = 1;
  Back().FillSurface(back);
  Engine().DrawAll();
  EXPECT_EQ(Pixel(Back(), 22, 11), back);
  EXPECT_EQ(Pixel(Back(), 23, 12), back);
}

TEST_F(ImageSpriteDisplay, SpriteWithoutPictureDrawsNothing) {
  auto* sprite = new TImageSprite(&Engine());
  sprite->Width = 10;
  sprite->Height = 10;
  // PixelExact is set only to show that it does not bring a picture into play when drawing.
  sprite->PixelExact = true;
  Back().FillSurface(0x1234);
  Engine().DrawAll();
  // The 12 × 12 scan reaches past the 10 × 10 box, so no stray pixels are drawn nearby either.
  EXPECT_EQ(Engine().DrawnCount(), 1) << "it lies on the surface, so its Render runs";
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x)
      ASSERT_EQ(Pixel(Back(), x, y), 0x1234);
}

// Sized from its picture, a sprite's box is exactly one pattern: the picture is drawn
// at the sprite's position, with no centring offset, and ImageRect is the box.
TEST_F(ImageSpriteDisplay, SizedFromItsPictureTheBoxIsOnePattern) {
  TPictureCollectionItem& picture = AddPicture(TwoPatterns(), 4, 3);
  auto* sprite = new TImageSprite(&Engine());
  sprite->X = 30;
  sprite->Y = 7;
  // SetImage both stores the picture and resizes the box to one pattern; a plain assignment to
  // Image, as in the other tests, leaves the size alone.
  sprite->SetImage(&picture);
  EXPECT_EQ(sprite->Image, &picture);
  EXPECT_EQ(sprite->Width, 4) << "the pattern's width, not the picture's 8";
  EXPECT_EQ(sprite->Height, 3);
  // The box equals the pattern size, so the centring shift is (0, 0).
  EXPECT_EQ(sprite->ImageRect(), Bounds(30, 7, 4, 3));

  const uint16_t back = 0x0841;
  Back().FillSurface(back);
  Engine().DrawAll();
  EXPECT_EQ(Pixel(Back(), 30, 7), back) << "the colour key is left out";
  EXPECT_EQ(Pixel(Back(), 31, 7), Native({255, 0, 0}));
  EXPECT_EQ(Pixel(Back(), 33, 9), Native({255, 0, 0}));
  EXPECT_EQ(Pixel(Back(), 34, 9), back);
  EXPECT_EQ(Pixel(Back(), 33, 10), back);

  // Without a picture the size is left alone; SizeFromImage follows a new pattern size.
  sprite->SetImage(nullptr);
  EXPECT_EQ(sprite->Width, 4);
  EXPECT_EQ(sprite->Height, 3);
  // Only the pattern width becomes 0 here; the pattern height stays 3.
  picture.SetPatternWidth(0);
  sprite->Image = &picture;
  sprite->SizeFromImage();
  EXPECT_EQ(sprite->Width, 8) << "a pattern width of 0 is the whole picture";
  EXPECT_EQ(sprite->Height, 3);
}

// --- Hit test --------------------------------------------------------------------

// Two 4 x 4 patterns, all fuchsia except: pattern 0 opaque down its left column,
// pattern 1 opaque in its bottom-right pixel only.
TRasterImage BarAndDot() {
  // Pattern 1's bottom-right pixel is image pixel (7, 3). Every other pixel outside column 0 keeps
  // the key.
  TRasterImage image = TRasterImage::Rgb(8, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x)
      image.SetColor(x, y, kFuchsia);
  for (int32_t y = 0; y < 4; ++y)
    image.SetColor(0, y, {0, 0, 255});
  image.SetColor(7, 3, {0, 0, 255});
  return image;
}

struct TOffsetCase {
  const char* name;
  int32_t dx, dy; // where the dot's pattern goes, the bar's being at (0, 0)
  bool hit;
};

// The dot's only opaque pixel lies at (dx + 3, dy + 3) from the bar's corner, and the bar is
// opaque at x 0, rows 0 to 3. So (−3, 0) meets it at (0, 3) and (−3, −3) at (0, 0). The miss cases
// put it at (1, 3), (3, 3), (0, 4) below the bar, and (−1, 3) with boxes that only touch.
const TOffsetCase kOffsets[] = {
    {"SharedOpaquePixelAtTheBottom", -3, 0, true},
    {"SharedOpaquePixelAtTheTop", -3, -3, true},
    {"OverlapOfTransparentPixelsOnly", -2, 0, false},
    {"SamePlace", 0, 0, false},
    {"DotBelowTheBar", -3, 1, false},
    {"PatternsOnlyTouch", -4, 0, false},
};

std::ostream& operator<<(std::ostream& os, const TOffsetCase& c) {
  return os << c.name;
}

// Whether both sprites show patterns of one picture, and so of one surface.
enum class TLayout { SharedSurface, SeparateSurfaces };

std::ostream& operator<<(std::ostream& os, TLayout layout) {
  return os << (layout == TLayout::SharedSurface ? "Shared" : "Separate");
}

class ImageSpritePixelTest
    : public SpriteDisplay,
      public ::testing::WithParamInterface<std::tuple<TLayout, TOffsetCase>> {
protected:
  // The bar sprite at (bx, by) and the dot sprite at (bx + dx, by + dy); the
  // bar asks for the pixel test.
  void Place(TLayout layout, int32_t dx, int32_t dy) {
    TPictureCollectionItem& first = AddPicture(BarAndDot(), 4, 4);
    TPictureCollectionItem& second =
        layout == TLayout::SharedSurface ? first : AddPicture(BarAndDot(), 4, 4);
    bar = new TImageSprite(&Engine());
    bar->Image = &first;
    bar->X = 100;
    bar->Y = 50;
    dot = new TImageSprite(&Engine());
    dot->Image = &second;
    // FrameStart 1 makes the dot show pattern 1, the single-pixel dot.
    dot->FrameStart = 1;
    dot->X = 100 + dx;
    dot->Y = 50 + dy;
    for (TImageSprite* s : {bar, dot})
      s->Width = s->Height = 4;
    bar->PixelExact = true;
    firstSurface = first.GetPatternSurface(0);
    secondSurface = second.GetPatternSurface(1);
    ASSERT_EQ(firstSurface == secondSurface, layout == TLayout::SharedSurface);
  }

  TImageSprite* bar = nullptr;
  TImageSprite* dot = nullptr;
  TDirectDrawSurface* firstSurface = nullptr;
  TDirectDrawSurface* secondSurface = nullptr;
};

TEST_P(ImageSpritePixelTest, HitsOnlyWhereBothAreOpaque) {
  const auto& [layout, c] = GetParam();
  Place(layout, c.dx, c.dy);
  EXPECT_EQ(bar->HitTest(dot), c.hit);
  // After HitTest returns, neither surface may still be locked, in either layout.
  EXPECT_FALSE(firstSurface->Locked());
  EXPECT_FALSE(secondSurface->Locked());
  // This is expected in every offset case, even when the boxes only touch. A sprite without
  // PixelExact answers true whatever the placement.
  EXPECT_TRUE(dot->HitTest(bar)) << "the dot does not ask for the pixel test";
}

// Combine gives 2 × 6 = 12 instances, named by the layout followed by the case name, for example
// "SharedSamePlace".
INSTANTIATE_TEST_SUITE_P(Cases, ImageSpritePixelTest,
                         ::testing::Combine(::testing::Values(TLayout::SharedSurface,
                                                              TLayout::SeparateSurfaces),
                                            ::testing::ValuesIn(kOffsets)),
                         [](const auto& info) {
                           std::ostringstream name;
                           name << std::get<0>(info.param) << std::get<1>(info.param);
                           return name.str();
                         });

using ImageSpritePixelFailures = ImageSpritePixelTest;

TEST_F(ImageSpritePixelFailures, FailedLockAnswersNoHitAndLeavesNothingLocked) {
  Place(TLayout::SeparateSurfaces, -3, 0);
  TSurfaceLock held;
  // Holding the dot's surface locked makes the bar's second lock fail, even though this placement
  // shares an opaque pixel.
  ASSERT_TRUE(secondSurface->Lock(nullptr, held));
  EXPECT_FALSE(bar->HitTest(dot));
  EXPECT_FALSE(firstSurface->Locked()) << "the first lock is released when the second fails";
  secondSurface->Unlock();

  ASSERT_TRUE(firstSurface->Lock(nullptr, held));
  EXPECT_FALSE(bar->HitTest(dot));
  firstSurface->Unlock();

  // With both locks released, the same placement hits, so both false answers came from the failed
  // locks.
  EXPECT_TRUE(bar->HitTest(dot));
}

TEST_F(ImageSpritePixelFailures, SharedSurfaceIsLockedOnce) {
  // A second lock of a locked surface fails, so a hit here means one lock served both.
  Place(TLayout::SharedSurface, -3, -3);
  EXPECT_TRUE(bar->HitTest(dot));
  EXPECT_FALSE(firstSurface->Locked());
  TSurfaceLock held;
  ASSERT_TRUE(firstSurface->Lock(nullptr, held));
  // With the shared surface already locked, even its first lock fails, and the test answers no
  // hit.
  EXPECT_FALSE(bar->HitTest(dot));
  firstSurface->Unlock();
}

TEST_F(ImageSpritePixelFailures, MissingPatternCountsAsAPointAtItsCorner) {
  // Pattern 5 does not exist: the answer is whether the dot's corner lies strictly
  // inside the bar's pattern.
  Place(TLayout::SharedSurface, 2, 2);
  dot->FrameStart = 5;
  // The dot's corner is at (102, 52), strictly inside the bar's 100 to 104 by 50 to 54 rectangle.
  // It is a hit even though the bar's pixel there is transparent, so the bar's pixels are not
  // consulted.
  EXPECT_TRUE(bar->HitTest(dot));
  dot->X = 104; // on the bar's right edge
  EXPECT_FALSE(bar->HitTest(dot));
  dot->Image = nullptr;
  dot->X = 101;
  EXPECT_TRUE(bar->HitTest(dot)) << "a sprite without picture counts the same way";
}

TEST_F(ImageSpritePixelFailures, OnlyImageSpritesArePixelTested) {
  // The dot's opaque pixel falls at (1, 3), beside the bar's column, so the pixel test misses.
  Place(TLayout::SharedSurface, -2, 0); // no shared opaque pixel
  auto* background = new TBackgroundSprite(&Engine());
  auto* plain = new TSprite(&Engine());
  EXPECT_FALSE(bar->HitTest(dot));
  // The two new sprites are not image sprites, so the bar's PixelExact does not apply to them and
  // it answers true.
  EXPECT_TRUE(bar->HitTest(background));
  EXPECT_TRUE(bar->HitTest(plain));
  bar->PixelExact = false;
  EXPECT_TRUE(bar->HitTest(dot));
}

TEST_F(ImageSpritePixelFailures, CollisionWalkAsksTheColliderFirst) {
  Place(TLayout::SeparateSurfaces, -2, 0);
  // When the bar collides, its pixel test rejects the dot, so no hit is counted.
  EXPECT_EQ(bar->CheckCollisions(), 0) << "overlapping boxes, no shared opaque pixel";
  // When the dot starts the walk, its own HitTest would answer true, so the 0 shows that the bar's
  // pixel test is consulted too.
  EXPECT_EQ(dot->CheckCollisions(), 0) << "the bar's own test is asked as well";
  // X 97 is dx −3, which shares the opaque pixel at the bottom.
  dot->X = 97;
  EXPECT_EQ(bar->CheckCollisions(), 1);
  EXPECT_EQ(dot->CheckCollisions(), 1);
}

// --- Pixel reads by bit count -----------------------------------------------------

// A w x 1 surface of the given bit count holding raw pixel values.
std::unique_ptr<TDirectDrawSurface> RowSurface(TDirectDraw& dd, const std::vector<uint32_t>& row,
                                               uint32_t key) {
  auto surface = std::make_unique<TDirectDrawSurface>(&dd);
  EXPECT_TRUE(surface->SetSize(static_cast<int32_t>(row.size()), 1));
  // This assumes a bit count that is a multiple of 8; each pixel takes bytes consecutive bytes.
  const int bytes = dd.BitCount() / 8;
  for (size_t x = 0; x < row.size(); ++x)
    for (int i = 0; i < bytes; ++i)
      surface->Pixels()[x * bytes + i] = static_cast<uint8_t>(row[x] >> (8 * i));
  surface->SetSourceKey(key);
  return surface;
}

struct TDepthCase {
  const char* name;
  int bitCount;
  uint32_t key;
  uint32_t pixel; // the middle pixel of three; its neighbours are the other kind
  bool opaque;
};

std::ostream& operator<<(std::ostream& os, const TDepthCase& c) {
  return os << c.name;
}

// Pixels are written low byte first and read back as one value, so a byte-swapped pixel is a
// different value from the key. At 32 bits, 0xFF123456 matches the key 0x00123456 because only the
// low 24 bits are compared.
const TDepthCase kDepths[] = {
    {"Bits8Key", 8, 0x05, 0x05, false},
    {"Bits8Other", 8, 0x05, 0x06, true},
    {"Bits16Key", 16, 0x1234, 0x1234, false},
    {"Bits16BytesSwapped", 16, 0x1234, 0x3412, true},
    {"Bits24Key", 24, 0x123456, 0x123456, false},
    {"Bits24BytesSwapped", 24, 0x123456, 0x563412, true},
    {"Bits32TopByteIgnored", 32, 0x00123456, 0xFF123456, false},
    {"Bits32Other", 32, 0x00123456, 0x00123457, true},
    // The key is compared as the lock reports it, against the pixel's low 24 bits.
    {"Bits32KeyWithTopByteNeverMatches", 32, 0xFF123456, 0xFF123456, true},
};

class PixelsOverlapDepth : public ::testing::TestWithParam<TDepthCase> {};

TEST_P(PixelsOverlapDepth, ReadsPixelsInPlace) {
  const TDepthCase& c = GetParam();
  TDirectDraw dd(c.bitCount);
  // The neighbours are of the opposite kind to the middle pixel, so a read one pixel off flips the
  // answer.
  const uint32_t other = c.opaque ? c.key : c.key ^ 0x01;
  auto tested = RowSurface(dd, {other, c.pixel, other}, c.key);
  // Every pixel is 0x02 against key 0x01, so this surface is opaque throughout.
  auto opaque = RowSurface(dd, {0x02, 0x02, 0x02}, 0x01);
  const TRect middle{1, 0, 2, 1};
  // Both one-pixel regions are placed at (7, 9) and overlap exactly, so the answer is whether the
  // tested middle pixel is opaque. The next line swaps the argument order and expects the same
  // answer.
  EXPECT_EQ(PixelsOverlap(tested.get(), opaque.get(), middle, middle, {7, 9}, {7, 9}), c.opaque);
  EXPECT_EQ(PixelsOverlap(opaque.get(), tested.get(), middle, middle, {7, 9}, {7, 9}), c.opaque);
  EXPECT_FALSE(tested->Locked());
  EXPECT_FALSE(opaque->Locked());
}

INSTANTIATE_TEST_SUITE_P(Cases, PixelsOverlapDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

class PixelsOverlapSharedSurface : public ::testing::TestWithParam<int> {};

TEST_P(PixelsOverlapSharedSurface, ReadsEachRegionAtItsOwnPlace) {
  // One row: opaque, five transparent, opaque. Every byte of the key is the same, so a
  // read at any wrong byte offset inside the transparent run sees the key.
  TDirectDraw dd(GetParam());
  const uint32_t key = GetParam() == 8 ? 0x11 : GetParam() == 16 ? 0x1111 : 0x111111;
  auto row = RowSurface(dd, {0x22, key, key, key, key, key, 0x33}, key);
  const TRect first{0, 0, 1, 1};
  // Both regions are placed at (0, 0) and overlap. Pixel 0 against pixel 6 is opaque on both
  // sides, while pixel 5 holds the key.
  EXPECT_TRUE(PixelsOverlap(row.get(), row.get(), first, {6, 0, 7, 1}, {0, 0}, {0, 0}));
  EXPECT_FALSE(PixelsOverlap(row.get(), row.get(), first, {5, 0, 6, 1}, {0, 0}, {0, 0}));
  EXPECT_FALSE(row->Locked());
}

INSTANTIATE_TEST_SUITE_P(BitCounts, PixelsOverlapSharedSurface, ::testing::Values(8, 16, 24, 32),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

TEST(PixelsOverlap, DifferentBitCountsHitWheneverThePatternsOverlap) {
  TDirectDraw display(16);
  TDirectDraw wide(32);
  // Every pixel transparent: only the bit counts can make the hit.
  auto a = RowSurface(display, {0x01, 0x01}, 0x01);
  auto b = RowSurface(wide, {0x01, 0x01}, 0x01);
  const TRect whole{0, 0, 2, 1};
  // Offsetting b by 1 overlaps a's second pixel with b's first. An offset of 2 only touches.
  EXPECT_TRUE(PixelsOverlap(a.get(), b.get(), whole, whole, {0, 0}, {1, 0}));
  EXPECT_FALSE(PixelsOverlap(a.get(), b.get(), whole, whole, {0, 0}, {2, 0})) << "only touching";
  EXPECT_FALSE(a->Locked());
  EXPECT_FALSE(b->Locked());
}

TEST(PixelsOverlap, WithoutSurfacesAnswersByThePlacedRectangles) {
  const TRect area{10, 10, 14, 14};
  // Each rectangle's top-left goes to its offset: 0 to 4 against 3 to 7 overlap, and an offset of
  // 4 only touches.
  EXPECT_TRUE(PixelsOverlap(nullptr, nullptr, area, area, {0, 0}, {3, 3}));
  EXPECT_FALSE(PixelsOverlap(nullptr, nullptr, area, area, {0, 0}, {4, 0}));
  // The empty region counts as a point. (2, 2) lies strictly inside 0 to 4, while (0, 2) lies on
  // the left edge and misses.
  EXPECT_TRUE(PixelsOverlap(nullptr, nullptr, area, TRect{}, {0, 0}, {2, 2}));
  EXPECT_FALSE(PixelsOverlap(nullptr, nullptr, area, TRect{}, {0, 0}, {0, 2}));
}

} // namespace
