/*
 * Turns a TRasterImage into device-independent bitmap bytes. Build checks the options and converts
 * pixels to palette indexes for depths up to 8 bits. It then produces the pixel data, either
 * padded rows or bottom-up indexes passed through TRleEncoder. Only after that does it write the
 * header, the optional masks and the colour table, because the header's image-size field depends
 * on the length of the pixel data. Write returns those bytes, and WriteBitmapFile adds a 14-byte
 * file header in front using the pixel offset that Build records.
 */
#include "dib_writer.h"

#include <map>
#include <stdexcept>

#include "byte_sink.h"
#include "rle_encoder.h"

namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionMasks = 3;
constexpr int32_t kPixelsPerMetre = 2835; // 72 dots per inch

// Rejects every option combination the writer cannot express before any work starts; each check
// throws std::invalid_argument with its reason.
void CheckOptions(const TRasterImage& image, const TDibOptions& o) {
  const int bpp = o.BitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    throw std::invalid_argument("bits per pixel must be 1, 4, 8, 16, 24 or 32");
  if (o.Compression == TDibCompression::Rle8 && bpp != 8)
    throw std::invalid_argument("RLE8 needs 8 bits per pixel");
  if (o.Compression == TDibCompression::Rle4 && bpp != 4)
    throw std::invalid_argument("RLE4 needs 4 bits per pixel");
  if (o.Compression != TDibCompression::None && o.TopDown)
    throw std::invalid_argument("compressed bitmaps are stored bottom-up");
  if (o.Masks && bpp != 16 && bpp != 32)
    throw std::invalid_argument("colour masks need 16 or 32 bits per pixel");
  if (o.ColorsUsed > 256)
    throw std::invalid_argument("at most 256 colours");
  // A core header has only u16 width and height and no fields for compression, image size or
  // colour count, so these options would have nowhere to go.
  if (o.Header == TDibHeader::Core) {
    if (o.Compression != TDibCompression::None || o.Masks || o.TopDown || o.ColorsUsed != 0)
      throw std::invalid_argument("a core header has no compression, masks, top-down rows or "
                                  "colour count");
    if (image.Width() > 0xFFFF || image.Height() > 0xFFFF)
      throw std::invalid_argument("a core header holds at most 65535 pixels per side");
  }
  // TRleEncoder also refuses empty images; this reports the case together with the other option
  // errors.
  if (o.Compression != TDibCompression::None && (image.Width() == 0 || image.Height() == 0))
    throw std::invalid_argument("a compressed bitmap needs pixels");
}

// The palette and index of every pixel (top row first) for depths up to 8 bits.
struct TIndexedPixels {
  std::vector<TRgb> palette;
  std::vector<uint8_t> indexes;
};

// For a palette image, the palette is reused as it is and each index is checked against 2^bpp. For
// a true-colour image, a palette is built from the distinct colours in the order they are first
// seen: red, blue, red gives the palette {red, blue} and the indexes 0, 1, 0.
TIndexedPixels ToIndexes(const TRasterImage& image, int bpp) {
  TIndexedPixels result;
  // limit = 2^bpp: 2 at 1 bit, 16 at 4 bits, 256 at 8 bits.
  const size_t limit = size_t{1} << bpp;
  if (image.IsIndexed()) {
    result.palette = image.Palette();
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) {
        const uint8_t index = image.IndexAt(x, y);
        if (index >= limit)
          throw std::invalid_argument("palette index too large for the bit depth");
        result.indexes.push_back(index);
      }
    // Once every index has passed the check above, entries past 2^bpp cannot be referenced, so
    // they are dropped; e.g. a 20-colour palette written at 4 bits keeps 16.
    if (result.palette.size() > limit)
      result.palette.resize(limit);
    return result;
  }
  std::map<uint32_t, uint8_t> known;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      // Packs R, G and B into one 24-bit key, so equal colours share one palette entry.
      const uint32_t key = (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B;
      auto it = known.find(key);
      if (it == known.end()) {
        // The check comes before adding, so at 8 bits the 256th new colour still fits (index 255)
        // and only the 257th throws; the cast below never wraps.
        if (result.palette.size() == limit)
          throw std::invalid_argument("too many colours for the bit depth");
        it = known.emplace(key, static_cast<uint8_t>(result.palette.size())).first;
        result.palette.push_back(c);
      }
      result.indexes.push_back(it->second);
    }
  return result;
}

// Bytes per stored row, rounded up to a multiple of 4. Width 3 at 24 bits gives (72+31)/32 = 3
// words = 12 bytes; width 5 at 1 bit gives (5+31)/32 = 1 word = 4 bytes.
uint32_t RowBytes(int32_t width, int bpp) {
  return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bpp) + 31) / 32) * 4;
}

// One stored row of an uncompressed bitmap, padded with zeros.
void AppendRow(const TRasterImage& image, const TIndexedPixels& indexed, int32_t y,
               const TDibOptions& o, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  const int bpp = o.BitsPerPixel;
  const int32_t w = image.Width();
  if (bpp <= 8) {
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(w);
    uint32_t acc = 0;
    int bits = 0;
    for (int32_t x = 0; x < w; ++x) {
      // Shifts each index in after the previous one, so the leftmost pixel ends up in the high
      // bits. At 1, 4 and 8 bits the count reaches exactly 8.
      acc = (acc << bpp) | indexed.indexes[base + static_cast<size_t>(x)];
      bits += bpp;
      if (bits == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
    // Handles a partial last byte. Three pixels at 4 bits leave bits = 4, and shifting up by 4
    // puts the lone pixel in the high nibble.
    if (bits > 0)
      out.push_back(static_cast<uint8_t>(acc << (8 - bits))); // leftmost pixel in the high bits
  } else {
    TByteSink sink(out);
    for (int32_t x = 0; x < w; ++x) {
      const TRgb c = image.ColorAt(x, y);
      // Without masks the layout is 5-5-5 with red at bit 10 and the top bit 0. With masks it is
      // 5-6-5, matching the masks written in the header.
      if (bpp == 16) {
        const uint16_t v =
            o.Masks ? static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3))
                    : static_cast<uint16_t>(((c.R >> 3) << 10) | ((c.G >> 3) << 5) | (c.B >> 3));
        sink.U16(v);
      } else {
        // 24- and 32-bit pixels are stored blue, green, red; at 32 bits a zero fourth byte
        // follows.
        sink.U8(c.B);
        sink.U8(c.G);
        sink.U8(c.R);
        if (bpp == 32)
          sink.U8(0);
      }
    }
  }
  // Zero-pads the row to RowBytes; the packed pixels never exceed that rounded size, so this only
  // grows the vector.
  out.resize(start + RowBytes(w, bpp), 0);
}

struct TDibBytes {
  std::vector<uint8_t> bytes;
  size_t pixelOffset = 0; // where the pixel data starts
};

TDibBytes Build(const TRasterImage& image, const TDibOptions& o) {
  CheckOptions(image, o);
  const int bpp = o.BitsPerPixel;
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  TIndexedPixels indexed;
  // Both uncompressed rows of 8 bits and less and RLE need indexes, and CheckOptions limits RLE to
  // 4 and 8 bits.
  if (bpp <= 8)
    indexed = ToIndexes(image, bpp);

  // Pixel data first: RLE data decides the image size field.
  std::vector<uint8_t> pixels;
  if (o.Compression == TDibCompression::None) {
    // Unless TopDown is set, image row h-1 is stored first.
    for (int32_t row = 0; row < h; ++row)
      AppendRow(image, indexed, o.TopDown ? row : h - 1 - row, o, pixels);
  } else {
    // The encoder takes unpadded index rows already in stored order, bottom row first.
    std::vector<uint8_t> bottomUp;
    bottomUp.reserve(indexed.indexes.size());
    for (int32_t row = h - 1; row >= 0; --row) {
      const auto first = indexed.indexes.begin() + static_cast<ptrdiff_t>(row) * w;
      bottomUp.insert(bottomUp.end(), first, first + w);
    }
    pixels = o.Compression == TDibCompression::Rle8 ? TRleEncoder::EncodeRle8(bottomUp, w, h)
                                                    : TRleEncoder::EncodeRle4(bottomUp, w, h);
  }

  // ColorsUsed 0 means a full table of 2^bpp entries up to 8 bits and no table above that. A
  // nonzero ColorsUsed sets the table size at any depth.
  uint32_t tableEntries = o.ColorsUsed;
  if (tableEntries == 0 && bpp <= 8)
    tableEntries = 1u << bpp;
  // A shorter explicit table must still cover every pixel; e.g. ColorsUsed 4 at 8 bits with a
  // pixel of index 5 throws.
  if (bpp <= 8 && o.ColorsUsed != 0)
    for (uint8_t index : indexed.indexes)
      if (index >= tableEntries)
        throw std::invalid_argument("a pixel uses a colour beyond the colours used");
  // At 16 bits and more, table entries come from the image's own palette, which a true-colour
  // image leaves empty, so those entries are written black.
  const std::vector<TRgb>& palette = bpp <= 8 ? indexed.palette : image.Palette();

  TDibBytes result;
  TByteSink sink(result.bytes);
  if (o.Header == TDibHeader::Core) {
    sink.U32(12);
    sink.U16(static_cast<uint16_t>(w));
    sink.U16(static_cast<uint16_t>(h));
    sink.U16(1);
    sink.U16(static_cast<uint16_t>(bpp));
  } else {
    uint32_t compression = kCompressionNone;
    if (o.Compression == TDibCompression::Rle8)
      compression = kCompressionRle8;
    else if (o.Compression == TDibCompression::Rle4)
      compression = kCompressionRle4;
    else if (o.Masks)
      compression = kCompressionMasks;
    sink.U32(40);
    sink.I32(w);
    // A negative height marks rows stored top row first.
    sink.I32(o.TopDown ? -h : h);
    sink.U16(1);
    sink.U16(static_cast<uint16_t>(bpp));
    sink.U32(compression);
    // The image size includes any RLE output, which is why the pixels were built first.
    sink.U32(static_cast<uint32_t>(pixels.size()));
    sink.I32(kPixelsPerMetre);
    sink.I32(kPixelsPerMetre);
    sink.U32(o.ColorsUsed);
    sink.U32(0);
    // The masks follow the 40-byte header directly, before the colour table.
    if (o.Masks) {
      if (bpp == 16) {
        sink.U32(0xF800);
        sink.U32(0x07E0);
        sink.U32(0x001F);
      } else {
        sink.U32(0xFF0000);
        sink.U32(0x00FF00);
        sink.U32(0x0000FF);
      }
    }
  }
  for (uint32_t i = 0; i < tableEntries; ++i) {
    // Entries beyond the palette are written black; e.g. a 3-colour image at 4 bits gets 13 black
    // entries.
    const TRgb c = i < palette.size() ? palette[i] : TRgb{};
    sink.U8(c.B);
    sink.U8(c.G);
    sink.U8(c.R);
    // Core tables use 3 bytes per entry and info tables 4.
    if (o.Header == TDibHeader::Info)
      sink.U8(0);
  }
  // Recorded so WriteBitmapFile can place the pixel-data offset in the file header.
  result.pixelOffset = result.bytes.size();
  sink.Bytes(pixels);
  return result;
}

} // namespace

std::vector<uint8_t> TDibWriter::Write(const TRasterImage& image, const TDibOptions& options) {
  return Build(image, options).bytes;
}

std::vector<uint8_t> TDibWriter::WriteBitmapFile(const TRasterImage& image,
                                                 const TDibOptions& options) {
  constexpr uint32_t kFileHeaderSize = 14;
  const TDibBytes dib = Build(image, options);
  std::vector<uint8_t> out;
  TByteSink sink(out);
  sink.Text("BM");
  // File size = 14 + the bitmap bytes.
  sink.U32(static_cast<uint32_t>(kFileHeaderSize + dib.bytes.size()));
  sink.U32(0); // two reserved 16-bit fields
  // A 40-byte header with a 16-entry table gives 14 + 40 + 64 = 118.
  sink.U32(static_cast<uint32_t>(kFileHeaderSize + dib.pixelOffset));
  sink.Bytes(dib.bytes);
  return out;
}
