/*
 * Chooses how a raster image is stored as a DIB. Survey makes one pass over the image to count
 * colours and find the first pixels that 5-5-5 and 5-6-5 cannot hold exactly. Choose then encodes
 * each allowed candidate depth and compression with TDibWriter and keeps the smallest output. If
 * no candidate fits, it raises EPackError explaining why.
 */
#include "encoding_chooser.h"

#include <string>
#include <unordered_set>

#include "pack_error.h"

namespace {

// An n-bit channel value widened to 8 bits by repeating its bits.
uint8_t Widen(unsigned c, int n) {
  // For n = 5, c = 31 gives 248 | 7 = 255 and c = 16 gives 128 | 4 = 132.
  return static_cast<uint8_t>((c << (8 - n)) | (c >> (2 * n - 8)));
}

// Whether v is what an n-bit channel widens to.
bool FitsBits(uint8_t v, int n) {
  // Widens the top n bits and compares the result with v: 132 fits 5 bits, but 130 does not,
  // because 130 >> 3 = 16 widens to 132.
  return Widen(v >> (8 - n), n) == v;
}

struct TPixel {
  int32_t x = -1;
  int32_t y = -1;
  TRgb color;
};

// What the encodings need to know of a picture: its number of colours (counted up
// to 257) and the first pixels that 5-5-5 and 5-6-5 cannot hold.
struct TSurvey {
  size_t colors = 0;
  std::optional<TPixel> not555;
  std::optional<TPixel> not565;
};

TSurvey Survey(const TRasterImage& image) {
  TSurvey survey;
  std::unordered_set<uint32_t> seen;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      // Insertion stops once 257 colours are known, which is enough to tell that no palette of 256
      // can hold the picture.
      if (seen.size() <= 256)
        seen.insert((uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B);
      const bool redBlue = FitsBits(c.R, 5) && FitsBits(c.B, 5);
      if (!survey.not555 && !(redBlue && FitsBits(c.G, 5)))
        survey.not555 = TPixel{x, y, c};
      if (!survey.not565 && !(redBlue && FitsBits(c.G, 6)))
        survey.not565 = TPixel{x, y, c};
    }
  survey.colors = seen.size();
  return survey;
}

std::string Hex(TRgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.R, c.G, c.B);
  return text;
}

struct TCandidate {
  int bits;
  bool rle;
};

constexpr TCandidate kCandidates[] = {{1, false}, {4, false},  {4, true},   {8, false},
                                      {8, true},  {16, false}, {24, false}, {32, false}};

} // namespace

TEncodedBitmap TEncodingChooser::Choose(const TRasterImage& image,
                                        const TEncodingRequest& request) {
  const std::optional<int>& wantBits = request.BitsPerPixel;
  const std::optional<bool>& wantRle = request.Compressed;
  // A request for RLE at any depth other than 4 or 8 fails here, before the survey; 16 bits
  // compressed is one example.
  if (wantRle.value_or(false) && wantBits && *wantBits != 4 && *wantBits != 8)
    throw EPackError("RLE compression needs 4 or 8 bits per pixel, not " +
                     std::to_string(*wantBits));

  const TSurvey survey = Survey(image);
  // 16 bits: the remembered layout first, then 5-5-5, then 5-6-5.
  bool green6 = false;
  bool fits16 = true;
  // 16 bits uses 5-5-5 unless the PNG remembers 5-6-5 and the picture fits it, or unless only
  // 5-6-5 fits.
  if (request.SignificantBits == TSignificantBits{5, 6, 5} && !survey.not565)
    green6 = true;
  else if (!survey.not555)
    green6 = false;
  else if (!survey.not565)
    green6 = true;
  else
    fits16 = false;

  std::optional<TEncodedBitmap> best;
  for (const TCandidate& candidate : kCandidates) {
    // With a fixed depth only that depth is tried; otherwise every depth except 32 is, so 24 is
    // the deepest that is chosen automatically.
    if (wantBits ? candidate.bits != *wantBits : candidate.bits == 32)
      continue;
    if (wantRle && candidate.rle != *wantRle)
      continue;
    // Palette depths need at most 2^bits colours: 4 bits holds 16 and 8 bits holds 256.
    if (candidate.bits <= 8 && survey.colors > (size_t{1} << candidate.bits))
      continue;
    if (candidate.bits == 16 && !fits16)
      continue;
    TDibOptions options;
    options.BitsPerPixel = candidate.bits;
    if (candidate.rle)
      options.Compression = candidate.bits == 8 ? TDibCompression::Rle8 : TDibCompression::Rle4;
    options.Masks = candidate.bits == 16 && green6;
    std::vector<uint8_t> bytes = TDibWriter::Write(image, options);
    // The comparison is strict, so on a tie the earlier candidate, which has the lower depth or no
    // compression, is kept.
    if (!best || bytes.size() < best->Bytes.size())
      best = TEncodedBitmap{options, std::move(bytes)};
  }
  if (best)
    return *best;

  // Nothing holds the picture: say why.
  const std::string colors =
      survey.colors > 256 ? "more than 256 colours" : std::to_string(survey.colors) + " colours";
  // What to leave out of the item for tfxpack to find an encoding that holds it.
  const std::string leaveOut = wantRle.value_or(false)
                                   ? "leave out \"bitsPerPixel\" and \"compressed\""
                                   : "leave out \"bitsPerPixel\"";
  // Also reached for depths that are not in the candidate list, since those leave nothing to
  // encode.
  if (wantBits && *wantBits <= 8)
    throw EPackError("the picture has " + colors + ", more than " + std::to_string(*wantBits) +
                     " bits per pixel hold (" + std::to_string(1 << *wantBits) + "); " + leaveOut +
                     " to let tfxpack choose the depth");
  if (wantBits && *wantBits == 16) {
    // fits16 is false only when not565 is set, so this pixel exists.
    const TPixel& p = *survey.not565;
    throw EPackError("pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                     ") has the colour " + Hex(p.color) +
                     ", which 16 bits per pixel cannot hold exactly (5-5-5 or 5-6-5); leave out "
                     "\"bitsPerPixel\" to let tfxpack choose the depth");
  }
  // This is the only failure left, when RLE was requested without a depth and the picture has more
  // than 256 colours.
  throw EPackError("the picture has " + colors +
                   ", more than RLE compression holds (256 at 8 bits per pixel); leave out "
                   "\"compressed\" to store it uncompressed");
}
