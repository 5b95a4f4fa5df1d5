/*
 * Assembles every picture of the demo with its storage format. Build paints the sky and two
 * grounds, renders the tree, the stones and sixteen hero pictures (eight facings, standing and
 * walking), then checks each finished picture for opaque colours that the display would turn
 * transparent. Each model picture follows one path: a blank palette picture, a floor shadow, a
 * shape render styled into pixel art, and a border check that throws when a drawing reaches the
 * edge.
 */
#include "picture_book.h"

#include <stdexcept>
#include <string>

#include "ground_painter.h"
#include "hero_model.h"
#include "palette.h"
#include "pixel_styler.h"
#include "shape_renderer.h"
#include "sky_painter.h"
#include "stones_model.h"
#include "tree_model.h"

namespace {

// Facing must be 0 to 7, since HeroPictureName indexes this array directly.
constexpr const char* kFacingNames[8] = {"up",   "up+right",  "right", "down+right",
                                         "down", "down+left", "left",  "up+left"};

// Where the model origin (the feet, the foot of the trunk) lands in each picture.
constexpr double kHeroFootX = 20, kHeroFootY = 57;
constexpr double kHeroScale = 0.92; // pixels per model unit
constexpr int kTreeWidth = 110, kTreeHeight = 154;
constexpr double kTreeFootX = 55, kTreeFootY = 147;
constexpr int kStonesWidth = 64, kStonesHeight = 40;
constexpr double kStonesFootX = 32, kStonesFootY = 31;

TDibOptions Storage(int bpp, TDibCompression compression = TDibCompression::None,
                    bool topDown = false, bool masks = false, uint32_t colorsUsed = 0) {
  TDibOptions o;
  o.BitsPerPixel = bpp;
  o.Compression = compression;
  o.TopDown = topDown;
  o.Masks = masks;
  o.ColorsUsed = colorsUsed;
  return o;
}

// 8-bit pictures carry the palette up to its last colour, not all 256 entries.
uint32_t PaletteSize() {
  return static_cast<uint32_t>(TPalette::Colors().size());
}

TRasterImage Blank(int width, int height) {
  return TRasterImage::Indexed(width, height, TPalette::Colors());
}

// Renders shapes into the picture at (left, top), throwing when the drawing would
// need the outermost pixels, which its outline must have to itself.
void Render(const std::vector<TShape>& shapes, const TCamera& camera, const TPixelStyle& style,
            int width, int height, TRasterImage& picture, int left, int top,
            const std::string& what) {
  // Uses TLight's defaults. The scan below looks only at the outermost rows and columns, because
  // the styler draws a one-pixel outline just outside every hit pixel and that outline must stay
  // inside the picture.
  const TShadeBuffer shades = TShapeRenderer(camera, TLight{}).Render(shapes, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (shades.At(x, y).Hit && (x == 0 || y == 0 || x == width - 1 || y == height - 1))
        throw std::runtime_error(what + " does not fit its picture: it reaches pixel " +
                                 std::to_string(x) + "," + std::to_string(y));
  TPixelStyler(style).Paint(shades, picture, left, top);
}

TPixelStyle HeroStyle() {
  TPixelStyle style;
  style.PartLineDepth = 2.0;
  return style;
}

TBookPicture HeroPicture(const THeroModel& hero, int facing, bool walking) {
  // A walking picture holds kWalkPatterns patterns side by side, 7 × 40 = 280 pixels wide; a
  // standing one is a single 40 × 64 pattern.
  const int patterns = walking ? TPictureBook::kWalkPatterns : 1;
  TBookPicture picture;
  picture.Name = TPictureBook::HeroPictureName(facing, walking);
  picture.Image = Blank(TPictureBook::kHeroWidth * patterns, TPictureBook::kHeroHeight);
  picture.PatternWidth = TPictureBook::kHeroWidth;
  picture.PatternHeight = TPictureBook::kHeroHeight;
  picture.Transparent = true;
  picture.Storage = Storage(8, TDibCompression::Rle8, false, false, PaletteSize());
  TCamera camera;
  camera.OriginX = kHeroFootX;
  camera.OriginY = kHeroFootY;
  camera.Scale = kHeroScale;
  for (int k = 0; k < patterns; ++k) {
    const int left = k * TPictureBook::kHeroWidth;
    // A small shadow under the feet, every other pixel, darkens whatever floor it
    // falls on.
    TRasterImage cell = Blank(TPictureBook::kHeroWidth, TPictureBook::kHeroHeight);
    // The shadow goes down first and only on key pixels; the figure and its outline, painted
    // afterwards, cover it where they overlap.
    TPixelStyler::FloorShadow(cell, kHeroFootX, kHeroFootY + 1, 10, 3.5);
    Render(walking ? hero.Walking(facing, k) : hero.Standing(facing), camera, HeroStyle(),
           TPictureBook::kHeroWidth, TPictureBook::kHeroHeight, cell, 0, 0, picture.Name);
    // Drawing each pattern in its own cell at (0, 0) lets Render check it against its own 40 × 64
    // box; the cell is then copied to x = k × 40, so pattern 3 starts at x = 120.
    for (int y = 0; y < cell.Height(); ++y)
      for (int x = 0; x < cell.Width(); ++x)
        picture.Image.SetIndex(left + x, y, cell.IndexAt(x, y));
  }
  return picture;
}

TBookPicture TreePicture() {
  // Pattern sizes of 0 make the whole 110 × 154 picture one pattern.
  TBookPicture picture{"tree01", Blank(kTreeWidth, kTreeHeight),
                       0,        0,
                       true,     Storage(8, TDibCompression::Rle8, false, false, PaletteSize())};
  TPixelStyler::FloorShadow(picture.Image, kTreeFootX, kTreeFootY, 30, 5);
  TCamera camera;
  camera.OriginX = kTreeFootX;
  camera.OriginY = kTreeFootY;
  TPixelStyle style;
  // Grain 0.18 shifts each pixel's light by up to ±0.09 before it is cut into shades.
  style.Grain = 0.18;
  style.GrainSeed = 3;
  style.PartLineDepth = 4;
  Render(TTreeModel::Shapes(), camera, style, kTreeWidth, kTreeHeight, picture.Image, 0, 0,
         picture.Name);
  return picture;
}

TBookPicture StonesPicture() {
  TBookPicture picture{"stones01", Blank(kStonesWidth, kStonesHeight),
                       0,          0,
                       true,       Storage(8, TDibCompression::None, true, false, PaletteSize())};
  TPixelStyler::FloorShadow(picture.Image, kStonesFootX, kStonesFootY + 2, 29, 5);
  TCamera camera;
  camera.OriginX = kStonesFootX;
  camera.OriginY = kStonesFootY;
  TPixelStyle style;
  style.Grain = 0.1;
  style.GrainSeed = 5;
  Render(TStonesModel::Shapes(), camera, style, kStonesWidth, kStonesHeight, picture.Image, 0, 0,
         picture.Name);
  return picture;
}

// The ground in true colour, so that the writer can pick the few colours of the
// 4-bit layer itself.
TRasterImage AsRgb(const TRasterImage& indexed) {
  TRasterImage rgb = TRasterImage::Rgb(indexed.Width(), indexed.Height());
  for (int y = 0; y < indexed.Height(); ++y)
    for (int x = 0; x < indexed.Width(); ++x)
      rgb.SetColor(x, y, indexed.ColorAt(x, y));
  return rgb;
}

// The display keeps 5-6-5 bits (or 5-5-5): an opaque colour that reduces to the
// transparent colour's value would vanish when drawn.
void CheckKeyColour(const TBookPicture& picture) {
  const auto reduce = [](TRgb c, int g) {
    // Packs a colour as the display stores it: g = 6 gives 5-6-5, g = 5 gives 5-5-5. The key
    // colour 255,0,255 packs to red 31, green 0, blue 31, so a colour such as 250,2,250 packs the
    // same and is rejected.
    return ((c.R >> 3) << (5 + g)) | ((c.G >> (8 - g)) << 5) | (c.B >> 3);
  };
  for (int y = 0; y < picture.Image.Height(); ++y)
    for (int x = 0; x < picture.Image.Width(); ++x) {
      const TRgb c = picture.Image.ColorAt(x, y);
      if (c == TPalette::kKeyColor)
        continue;
      for (int g : {5, 6})
        if (reduce(c, g) == reduce(TPalette::kKeyColor, g))
          throw std::runtime_error(picture.Name + " has a colour taken for transparent");
    }
}

} // namespace

std::string TPictureBook::HeroPictureName(int facing, bool walking) {
  // Joins a fixed prefix, the facing's name and a state suffix; facing 2 standing ends in
  // "right_stop", facing 1 walking in "up+right_go".
  return std::string("tobrix_see") + kFacingNames[facing] + (walking ? "_go" : "_stop");
}

std::vector<TBookPicture> TPictureBook::Build() {
  std::vector<TBookPicture> book;
  // The push order fixes the archive order: sky, the two grounds, tree, stones, then eight
  // standing heroes and eight walking ones.
  book.push_back({"background_sky", TSkyPainter::Paint(), 0, 0, false, Storage(24)});
  book.push_back({"iso_ground", TGroundPainter::Paint(TRamp::GrassLight, 0x6A0D1, true), 0, 0, true,
                  Storage(16, TDibCompression::None, false, true)});
  // The second ground is painted in the palette but handed over as true colour and stored as 4-bit
  // RLE.
  book.push_back({"iso_ground2", AsRgb(TGroundPainter::Paint(TRamp::GrassDark, 0x6A0D2, false)), 0,
                  0, true, Storage(4, TDibCompression::Rle4)});
  book.push_back(TreePicture());
  book.push_back(StonesPicture());
  const THeroModel hero;
  for (bool walking : {false, true})
    for (int facing = 0; facing < 8; ++facing)
      book.push_back(HeroPicture(hero, facing, walking));
  for (const TBookPicture& picture : book)
    CheckKeyColour(picture);
  return book;
}
