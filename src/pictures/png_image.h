#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture_limits.h"

namespace tobrix {

// A pixel of a PNG picture whose alpha cannot be kept: pictures are opaque with
// transparency only through a key colour.
struct TPngAlphaFault {
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Alpha = 0;
};

// A PNG file decoded to 8-bit RGB. Every colour type is taken: grey and palette
// pictures become true colour, a palette's or grey picture's transparent colour becomes
// alpha, and 16-bit samples are rounded to 8 bits. Interlaced files are read whole.
class TPngImage {
public:
  // Pixels of the largest picture read, of any shape: as many as the bitmap reader
  // expands from data that does not bound its size, which a PNG's compressed data is
  // too. Checked against the file's header before any pixel memory is taken.
  static constexpr int64_t kMaxPixels = kMaxExpandedPixels;

  // Whether this build reads PNG files at all (the browser build does not).
  static bool Supported();

  // Decodes bytes, the whole file. Raises EInvalidGraphic with a message that starts
  // with label (the file's name): "LABEL is not a PNG file", "LABEL is a damaged PNG:
  // WHY", "LABEL is W x H pixels: larger than the program loads (...)", or, where the
  // build has no PNG reader, "LABEL cannot be read: this build reads no PNG files".
  static TPngImage Decode(std::span<const uint8_t> bytes, const std::string& label);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Three bytes per pixel (red, green, blue), rows top first, no padding.
  const std::vector<uint8_t>& Rgb() const { return rgb_; }
  // One alpha value per pixel, rows top first; empty when the file has no alpha
  // channel and no transparent colour.
  const std::vector<uint8_t>& Alpha() const { return alpha_; }
  // The file's sBIT chunk for red, green and blue, when it has one.
  const std::optional<std::array<uint8_t, 3>>& SignificantBits() const { return significantBits_; }

  // Turns alpha into the key colour, the way pictures keep transparency: a fully
  // transparent pixel takes key (8-bit red, green, blue), an opaque one stays. Returns
  // the first pixel, in row order, that cannot be kept so: partly transparent, or
  // transparent where transparentAllowed is false; the pixels are then only partly
  // converted. Alpha stays as it was.
  std::optional<TPngAlphaFault> KeyTransparentPixels(std::array<uint8_t, 3> key,
                                                     bool transparentAllowed);

private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> rgb_;
  std::vector<uint8_t> alpha_;
  std::optional<std::array<uint8_t, 3>> significantBits_;
};

} // namespace tobrix
