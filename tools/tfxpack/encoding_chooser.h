#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "dib_writer.h"
#include "png_write.h"
#include "raster_image.h"

// What the manifest asks of an item's bitmap; absent parts are chosen.
struct TEncodingRequest {
  std::optional<int> BitsPerPixel = std::nullopt;
  std::optional<bool> Compressed = std::nullopt;
  // The channel layout a 16-bit picture had (the PNG's sBIT), tried first.
  std::optional<TSignificantBits> SignificantBits = std::nullopt;
};

// A bitmap as it will be stored: how, and the bytes.
struct TEncodedBitmap {
  TDibOptions Options;
  std::vector<uint8_t> Bytes;
};

// Chooses how a picture is stored so that it reads back with exactly its colours.
//
// Candidates, in this order: 1 bit (at most 2 colours), 4 bits and RLE4 (at most 16),
// 8 bits and RLE8 (at most 256), 16 bits (every colour a 5-5-5 or a 5-6-5 colour
// widened by bit replication, as a 16-bit bitmap reads), 24 bits, and 32 bits when
// asked for. The request narrows them: a depth keeps that depth's candidates, a
// compression flag those with or without RLE. Of those that hold the picture
// exactly the smallest bitmap wins; with no request that is the smallest encoding of
// all. 16-bit bitmaps take the layout of the request's significant bits when the
// picture fits it, else 5-5-5, else 5-6-5. Every bitmap has an info header and rows
// bottom-up.
class TEncodingChooser {
public:
  // Raises EPackError when no candidate is left that holds the picture; the message
  // says why (too many colours, RLE at a depth without it, a colour that 16 bits
  // cannot hold) and names the first pixel where it matters.
  static TEncodedBitmap Choose(const TRasterImage& image, const TEncodingRequest& request);
};
