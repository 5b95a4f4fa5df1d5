#include "glyph_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "exceptions.h"

namespace {

uint64_t rasterisedCount = 0;

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The 75-dpi Helvetica-style faces are drawn at one pixel size each, equal to the
// point size in their names.
std::string BitmapFacePath(int pixelHeight) {
  static constexpr int kSizes[] = {8, 10, 12, 14, 18, 24};
  if (std::find(std::begin(kSizes), std::end(kSizes), pixelHeight) == std::end(kSizes))
    return {};
  const std::string size = (pixelHeight < 10 ? "0" : "") + std::to_string(pixelHeight);
  for (const char* dir : {"/usr/share/fonts/X11/75dpi/", "/usr/share/fonts/75dpi/"}) {
    for (const char* suffix : {"-ISO8859-1.pcf.gz", ".pcf.gz", "-ISO8859-1.pcf", ".pcf"}) {
      std::string path = std::string(dir) + "helvR" + size + suffix;
      if (IsFile(path))
        return path;
    }
  }
  return {};
}

// The file of fontconfig's scalable sans-serif face; empty when it has none.
std::string MatchScalableSans() {
  using TPatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
  TPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")),
                      &FcPatternDestroy);
  if (!pattern)
    return {};
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  // fontconfig always offers some font, so check that it is what was asked for.
  FcBool scalable = FcFalse;
  FcChar8* file = nullptr;
  if (!match || FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch ||
      !scalable || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    return {};
  return reinterpret_cast<const char*>(file);
}

std::string QueryFontconfig() {
  if (!FcInit())
    return {};
  const std::string path = MatchScalableSans();
  // Nothing else in the program uses fontconfig, and its configuration is only needed
  // for this one question: free it, rather than keep it (and its caches) for the rest
  // of the run.
  FcFini();
  return IsFile(path) ? path : std::string{};
}

// The answer does not change during a run, so it is asked for once.
const std::string& FontconfigSansPath() {
  static const std::string path = QueryFontconfig();
  return path;
}

struct TTtfFontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct TSurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

void InitFontRenderer() {
  // Process-wide and never shut down: the caches keep their fonts until exit.
  static const bool ready = TTF_Init() == 0;
  if (!ready)
    throw EInvalidOperation(std::string("Font renderer cannot be initialized: ") + TTF_GetError());
}

} // namespace

TFaceFile FindSansFace(int pixelHeight) {
  if (std::string path = BitmapFacePath(pixelHeight); !path.empty())
    return {path, true};
  if (const std::string& path = FontconfigSansPath(); !path.empty())
    return {path, false};
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeSans.ttf"}) {
    if (IsFile(path))
      return {path, false};
  }
  throw EInvalidOperation("No sans-serif font found: install the Debian package xfonts-75dpi "
                          "or fonts-dejavu-core");
}

struct TGlyphCache::TFont {
  std::unique_ptr<TTF_Font, TTtfFontCloser> handle;
};

TGlyphCache& TGlyphCache::ForPixelHeight(int pixelHeight) {
  static std::map<int, std::unique_ptr<TGlyphCache>> caches;
  pixelHeight = std::clamp(pixelHeight, 1, 1000);
  auto found = caches.find(pixelHeight);
  if (found != caches.end())
    return *found->second;
  std::unique_ptr<TGlyphCache> cache(new TGlyphCache(pixelHeight, FindSansFace(pixelHeight)));
  return *caches.emplace(pixelHeight, std::move(cache)).first->second;
}

uint64_t TGlyphCache::RasterisedCount() {
  return rasterisedCount;
}

TGlyphCache::TGlyphCache(int pixelHeight, TFaceFile face)
    : face_(std::move(face)), font_(std::make_unique<TFont>()), characterHeight_(pixelHeight) {
  InitFontRenderer();
  // A bitmap face file holds one size, chosen by index 0; a scalable face is asked for
  // its em in points at 72 points per inch, which makes points equal pixels.
  font_->handle.reset(TTF_OpenFont(face_.Path.c_str(), face_.Bitmap ? 0 : pixelHeight));
  if (!font_->handle)
    throw EInvalidOperation("Font '" + face_.Path + "' cannot be opened: " + TTF_GetError());
  TTF_Font* font = font_->handle.get();
  // Text is laid out character by character from the cached glyphs, so pairs must not
  // move each other; mono hinting keeps scalable outlines on whole pixels.
  TTF_SetFontKerning(font, 0);
  if (!face_.Bitmap)
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
  cellHeight_ = TTF_FontHeight(font);
  ascent_ = TTF_FontAscent(font);
}

TGlyphCache::~TGlyphCache() = default;

const TGlyph& TGlyphCache::Glyph(uint8_t ch) {
  std::unique_ptr<TGlyph>& slot = glyphs_[ch];
  if (slot)
    return *slot;
  auto glyph = std::make_unique<TGlyph>();
  TTF_Font* font = font_->handle.get();
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, ch, &minX, &maxX, &minY, &maxY, &advance) == 0)
    glyph->Advance = advance;
  // Solid rendering is FreeType's 1-bit rasteriser: no anti-aliasing, every pixel is
  // ink or not. A character without ink (the blank) gives no surface.
  std::unique_ptr<SDL_Surface, TSurfaceFreer> rendered(
      TTF_RenderGlyph32_Solid(font, ch, SDL_Color{255, 255, 255, 255}));
  ++rasterisedCount;
  if (rendered && rendered->format->BytesPerPixel == 1 && SDL_LockSurface(rendered.get()) == 0) {
    const auto* pixels = static_cast<const uint8_t*>(rendered->pixels);
    const int pitch = rendered->pitch;
    // The rendered surface starts at the cell's top-left corner, widened to the left
    // for ink left of the pen and upwards for ink above the ascent.
    const int originX = std::max(0, -minX);
    const int originY = std::max(0, maxY - ascent_);
    int left = rendered->w, right = -1, top = rendered->h, bottom = -1;
    for (int y = 0; y < rendered->h; ++y) {
      for (int x = 0; x < rendered->w; ++x) {
        if (pixels[y * pitch + x] != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    if (right >= 0) {
      glyph->Left = left - originX;
      glyph->Top = top - originY;
      glyph->Width = right - left + 1;
      glyph->Height = bottom - top + 1;
      glyph->Mask.resize(static_cast<size_t>(glyph->Width) * static_cast<size_t>(glyph->Height));
      for (int y = 0; y < glyph->Height; ++y)
        for (int x = 0; x < glyph->Width; ++x)
          glyph->Mask[static_cast<size_t>(y * glyph->Width + x)] =
              pixels[(top + y) * pitch + left + x] != 0 ? 1 : 0;
    }
    SDL_UnlockSurface(rendered.get());
  }
  slot = std::move(glyph);
  return *slot;
}

int32_t TGlyphCache::TextWidth(const std::string& text) {
  int32_t width = 0;
  for (const char c : text)
    width += Glyph(static_cast<uint8_t>(c)).Advance;
  return width;
}
