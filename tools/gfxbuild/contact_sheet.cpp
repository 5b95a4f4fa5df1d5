/*
 * Builds two review images from the picture book. Sheet lays every picture out in rows, enlarged
 * kZoom times with its name above and gaps between its patterns. It places every entry first, then
 * sizes the image from the last row, fills it grey and draws. Scene assembles one 800 x 600 frame
 * from pictures looked up by name. Both skip the key colour in pictures marked transparent.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "bitmap_font.h"
#include "palette.h"

namespace {

constexpr int kZoom = 3;
constexpr int kMargin = 24;
constexpr int kPatternGap = 6;
constexpr int kLabelScale = 3;
constexpr int kLabelHeight = TBitmapFont::kGlyphHeight * kLabelScale + 8;
constexpr int kSheetWidth = 800 * kZoom + 2 * kMargin;
constexpr TRgb kBackground{118, 118, 122};
constexpr TRgb kLabelColor{236, 236, 240};

const TBookPicture& Find(const std::vector<TBookPicture>& book, const std::string& name) {
  for (const TBookPicture& p : book)
    if (p.Name == name)
      return p;
  // Scene needs its pictures by name, so a missing one stops the build with this error.
  throw std::runtime_error("no picture " + name);
}

int Columns(const TBookPicture& p) {
  // PatternWidth 0 means one cell. Otherwise, a 240-wide picture with 80-wide patterns has 3
  // columns.
  return p.PatternWidth > 0 ? p.Image.Width() / p.PatternWidth : 1;
}
int CellWidth(const TBookPicture& p) {
  return p.PatternWidth > 0 ? p.PatternWidth : p.Image.Width();
}

// The drawn size of one entry of the sheet.
int EntryWidth(const TBookPicture& p) {
  const int patterns = Columns(p);
  // An entry is as wide as its enlarged patterns plus the gaps between them, or as its label if
  // that is longer. For example, 3 patterns of 80 give 3 * 80 * 3 + 2 * 6 = 732.
  return std::max(patterns * CellWidth(p) * kZoom + (patterns - 1) * kPatternGap,
                  TBitmapFont::TextWidth(p.Name, kLabelScale));
}
int EntryHeight(const TBookPicture& p) {
  return kLabelHeight + p.Image.Height() * kZoom;
}

void DrawEntry(TRasterImage& sheet, const TBookPicture& p, int left, int top) {
  TBitmapFont::Draw(sheet, left, top, p.Name, kLabelScale, kLabelColor);
  const int cellWidth = CellWidth(p);
  for (int y = 0; y < p.Image.Height(); ++y)
    for (int x = 0; x < p.Image.Width(); ++x) {
      const TRgb c = p.Image.ColorAt(x, y);
      if (p.Transparent && c == TPalette::kKeyColor)
        continue;
      // x / cellWidth picks the pixel's pattern, and each earlier pattern shifts it right by one
      // kPatternGap, which opens the gaps.
      const int pattern = x / cellWidth;
      const int sx = left + x * kZoom + pattern * kPatternGap;
      const int sy = top + kLabelHeight + y * kZoom;
      for (int dy = 0; dy < kZoom; ++dy)
        for (int dx = 0; dx < kZoom; ++dx)
          sheet.SetColor(sx + dx, sy + dy, c);
    }
}

// Draws a picture at (x, y) of a frame, leaving out its transparent pixels.
void Blit(TRasterImage& frame, const TBookPicture& p, int left, int top, int sourceLeft,
          int width) {
  for (int y = 0; y < p.Image.Height(); ++y)
    for (int x = 0; x < width; ++x) {
      const int fx = left + x, fy = top + y;
      if (fx < 0 || fy < 0 || fx >= frame.Width() || fy >= frame.Height())
        continue;
      const TRgb c = p.Image.ColorAt(sourceLeft + x, y);
      if (!p.Transparent || !(c == TPalette::kKeyColor))
        frame.SetColor(fx, fy, c);
    }
}

} // namespace

TRasterImage TContactSheet::Sheet(const std::vector<TBookPicture>& book) {
  // Lay the entries out in rows, left to right, in book order.
  struct TPlace {
    const TBookPicture* picture;
    int left, top;
  };
  std::vector<TPlace> places;
  int x = kMargin, y = kMargin, rowHeight = 0;
  for (const TBookPicture& p : book) {
    // Wraps when the entry would cross the right margin, but not for the first entry of a row, so
    // an over-wide entry still gets a row of its own.
    if (x > kMargin && x + EntryWidth(p) > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    places.push_back({&p, x, y});
    x += EntryWidth(p) + 2 * kMargin;
    rowHeight = std::max(rowHeight, EntryHeight(p));
  }
  TRasterImage sheet = TRasterImage::Rgb(kSheetWidth, y + rowHeight + kMargin);
  for (int sy = 0; sy < sheet.Height(); ++sy)
    for (int sx = 0; sx < sheet.Width(); ++sx)
      sheet.SetColor(sx, sy, kBackground);
  for (const TPlace& place : places)
    DrawEntry(sheet, *place.picture, place.left, place.top);
  return sheet;
}

TRasterImage TContactSheet::Scene(const std::vector<TBookPicture>& book, int heroX) {
  constexpr int kScreenWidth = 800, kScreenHeight = 600;
  constexpr int kHeroY = 430;
  TRasterImage frame = TRasterImage::Rgb(kScreenWidth, kScreenHeight); // cleared to black
  // Moves the world so the hero is centred: the hero is drawn at view + heroX = 400 - kHeroWidth /
  // 2 whatever heroX is.
  const int view = kScreenWidth / 2 - heroX - TPictureBook::kHeroWidth / 2;

  const TBookPicture& sky = Find(book, "background_sky");
  for (int i = 0; i < 5; ++i)
    Blit(frame, sky, view + i * sky.Image.Width(), 0, 0, sky.Image.Width());
  const struct {
    const char* name;
    int x, y;
  } layers[] = {{"iso_ground2", -40, 340}, {"iso_ground", 0, 360}};
  for (const auto& layer : layers) {
    const TBookPicture& ground = Find(book, layer.name);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 51; ++col)
        Blit(frame, ground, view + layer.x + col * ground.Image.Width(),
             layer.y + row * ground.Image.Height(), 0, ground.Image.Width());
  }
  Blit(frame, Find(book, "stones01"), view + 150, 360, 0, Find(book, "stones01").Image.Width());
  const TBookPicture& tree = Find(book, "tree01");
  // Drawn from the rightmost tree leftwards, so where trees overlap, the left one ends up on top.
  for (int i = 32; i >= 0; --i)
    Blit(frame, tree, view + 262 + i * tree.Image.Width(), 237, 0, tree.Image.Width());
  const TBookPicture& hero = Find(book, TPictureBook::HeroPictureName(2, true));
  // Copies only the third cell of the hero picture, source columns 2 * kHeroWidth up to 3 *
  // kHeroWidth.
  Blit(frame, hero, view + heroX, kHeroY, 2 * TPictureBook::kHeroWidth, TPictureBook::kHeroWidth);
  return frame;
}
