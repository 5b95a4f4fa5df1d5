// make_seeds: writes the seed corpora of the fuzz targets.
//
//   make_seeds GFX.tfx CORPUS_DIR
//
// CORPUS_DIR/fuzz_dib          bitmaps as "TDIB" picture data holds them: one per bit
//                              depth, header kind, row order, compression, mask and
//                              colour-table size; RLE streams written by hand with
//                              the records the writer never writes; a few of the
//                              demo's pictures cut small.
// CORPUS_DIR/fuzz_bitmap_file  the same bitmaps as bitmap files.
// CORPUS_DIR/fuzz_archive      one archive per bitmap above, each with other item
//                              settings; every picture of GFX.tfx cut small in one
//                              archive; one archive that spells its values with the
//                              tags the writer never uses.
// CORPUS_DIR/fuzz_pack         tfxpack's folders: an archive.json, a zero byte and a
//                              PNG (plain, with the 5-6-5 sBIT, interlaced grey with
//                              alpha); manifests with every field, colour names,
//                              items without pictures.
// CORPUS_DIR/fuzz_wave         wave files: 8 and 16 bits, mono and stereo, at the
//                              output rate and others, an extensible format, extra
//                              and odd-sized chunks, a partial last frame, a
//                              streamed file (sizes 0xFFFFFFFF), a RIFF size below
//                              4, a low rate stretched, 96 and 192 kHz filtered.
// CORPUS_DIR/fuzz_music        Ogg Vorbis files encoded here with libvorbisenc: mono,
//                              stereo and six channels, low and high rates and
//                              qualities, a piece shorter than one block, one cut in
//                              its audio pages.
// CORPUS_DIR/fuzz_session      session recordings: one record of every kind, and 30
//                              ticks of clock, keys, game pad, focus and frame checks.
//
// Each directory is emptied of its files first, so that the same inputs always give
// the same corpus.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "byte_sink.h"
#include "dib.h"
#include "dib_writer.h"
#include "ogg_bytes.h"
#include "png_write.h"
#include "property_writer.h"
#include "raster_image.h"
#include "session/session_journal.h"
#include "wave_bytes.h"
#include <tobrix/pictures/picture_collection.h>

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

constexpr uint32_t kFuchsia = 0xFF00FF;

// One bitmap layout with the picture it is written with.
struct TSeedBitmap {
  std::string Name;
  TRasterImage Image;
  TDibOptions Options;
};

// A palette picture whose pixels run through the first count colours of a small
// palette, so that every colour is used and rows differ.
TRasterImage Indexed(int32_t width, int32_t height, int count) {
  std::vector<TRgb> palette;
  for (int i = 0; i < count; ++i)
    palette.push_back(i == 1
                          ? TRgb{0xFF, 0x00, 0xFF}
                          : TRgb{static_cast<uint8_t>(i * 40), static_cast<uint8_t>(200 - i * 20),
                                 static_cast<uint8_t>(i * 13)});
  TRasterImage image = TRasterImage::Indexed(width, height, palette);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetIndex(x, y, static_cast<uint8_t>((x + 2 * y) % count));
  return image;
}

// A true-colour picture, every pixel different, with one fuchsia pixel.
TRasterImage Gradient(int32_t width, int32_t height) {
  TRasterImage image = TRasterImage::Rgb(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetColor(x, y, TRgb{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50), 0x40});
  image.SetColor(1, 1, TRgb{0xFF, 0x00, 0xFF});
  return image;
}

TDibOptions Options(int bitsPerPixel) {
  TDibOptions options;
  options.BitsPerPixel = bitsPerPixel;
  return options;
}

std::vector<TSeedBitmap> WrittenBitmaps() {
  std::vector<TSeedBitmap> seeds;
  const auto add = [&seeds](std::string name, TRasterImage image, TDibOptions options) {
    seeds.push_back(TSeedBitmap{std::move(name), std::move(image), options});
  };
  const auto picture = [](int bitsPerPixel) {
    return bitsPerPixel <= 8 ? Indexed(7, 5,
                                       bitsPerPixel == 1   ? 2
                                       : bitsPerPixel == 4 ? 6
                                                           : 10)
                             : Gradient(7, 5);
  };
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    add("info_" + std::to_string(bpp) + "bpp", picture(bpp), Options(bpp));
    TDibOptions topDown = Options(bpp);
    topDown.TopDown = true;
    add("info_" + std::to_string(bpp) + "bpp_top_down", picture(bpp), topDown);
    TDibOptions core = Options(bpp);
    core.Header = TDibHeader::Core;
    add("core_" + std::to_string(bpp) + "bpp", picture(bpp), core);
  }
  add("info_1bpp_33_wide", Indexed(33, 2, 2), Options(1));
  for (int bpp : {16, 32}) {
    TDibOptions masks = Options(bpp);
    masks.Masks = true;
    add("masks_" + std::to_string(bpp) + "bpp", Gradient(7, 5), masks);
  }
  TDibOptions rle8 = Options(8);
  rle8.Compression = TDibCompression::Rle8;
  add("rle8", Indexed(9, 5, 10), rle8);
  TDibOptions rle4 = Options(4);
  rle4.Compression = TDibCompression::Rle4;
  add("rle4", Indexed(9, 5, 6), rle4);
  TDibOptions fewColors = Options(8);
  fewColors.ColorsUsed = 16;
  add("info_8bpp_16_colors", Indexed(7, 5, 10), fewColors);
  TDibOptions tableBeforeRgb = Options(24);
  tableBeforeRgb.ColorsUsed = 16;
  add("info_24bpp_16_colors", Gradient(7, 5), tableBeforeRgb);
  return seeds;
}

// An info header for a bitmap written by hand, with its colour table.
TBytes InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression,
                  uint32_t imageSize, uint32_t colors) {
  TBytes bytes;
  TByteSink sink(bytes);
  sink.U32(40);
  sink.I32(width);
  sink.I32(height);
  sink.U16(1); // planes
  sink.U16(static_cast<uint16_t>(bitCount));
  sink.U32(compression);
  sink.U32(imageSize);
  sink.I32(0); // resolutions
  sink.I32(0);
  sink.U32(colors);
  sink.U32(0); // colours important
  for (uint32_t i = 0; i < colors; ++i) {
    sink.U8(static_cast<uint8_t>(i * 16)); // blue, green, red, 0
    sink.U8(static_cast<uint8_t>(255 - i * 16));
    sink.U8(static_cast<uint8_t>(i * 7));
    sink.U8(0);
  }
  return bytes;
}

TBytes HandRle(int32_t width, int32_t height, int bitCount, const TBytes& data) {
  TBytes bytes = InfoHeader(width, height, bitCount, bitCount == 8 ? 1 : 2,
                            static_cast<uint32_t>(data.size()), 16);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// RLE streams with what the writer leaves out: deltas, odd absolute runs and their
// padding, runs over the end of a row, data without an end mark.
std::vector<std::pair<std::string, TBytes>> HandBitmaps() {
  return {
      {"rle8_delta", HandRle(8, 4, 8,
                             {
                                 0x04, 0x01,             // four pixels of 1
                                 0x00, 0x02, 0x02, 0x01, // delta: 2 right, 1 up
                                 0x02, 0x05,             // two pixels of 5
                                 0x00, 0x00,             // end of line
                                 0x00, 0x03, 7, 8, 9, 0, // absolute run of three, padding
                                 0x00, 0x01,             // end of bitmap
                             })},
      {"rle8_overrun", HandRle(8, 4, 8,
                               {
                                   0x0C, 0x03,                   // a run over the end of the row
                                   0x00, 0x02, 0x09, 0x02,       // a delta past the right edge
                                   0x00, 0x05, 1, 2, 3, 4, 5, 0, // absolute run of five
                                   0xFF, 0x06,                   // a run over the top
                               })},
      {"rle4_absolute", HandRle(8, 4, 4,
                                {
                                    0x05, 0xAB,                   // A, B, A, B, A
                                    0x00, 0x00,                   // end of line
                                    0x00, 0x05, 0x12, 0x34, 0x50, // absolute run of five
                                    0x00,                         // padding
                                    0x00, 0x02, 0x01, 0x01,       // delta: 1 right, 1 up
                                    0x03, 0xC0,                   // C, 0, C
                                    0x00, 0x01,                   // end of bitmap
                                })},
  };
}

// --- The demo's pictures, cut small -------------------------------------------

constexpr int32_t kCutSide = 12;
constexpr int kCutPatterns = 2;

struct TDemoCut {
  TArchiveItem Item;
  TSeedBitmap Bitmap;
};

// The index or colour of every pixel of a picture, rows top first.
class TPictureReader {
public:
  explicit TPictureReader(const TDIB& dib) {
    drawable_.Assign(dib);
    drawable_.MakeDrawable();
  }
  const TDIBSharedImage& Image() const { return drawable_.Image(); }
  uint8_t IndexAt(int32_t x, int32_t y) const {
    uint8_t index = 0;
    Image().RowToIndexes(Image().Height() - 1 - y, x, x + 1, &index);
    return index;
  }
  TRgb ColorAt(int32_t x, int32_t y) const {
    uint8_t rgb[3];
    Image().RowToRGB(Image().Height() - 1 - y, x, x + 1, rgb);
    return TRgb{rgb[0], rgb[1], rgb[2]};
  }

private:
  TDIB drawable_;
};

// The middle kCutSide x kCutSide of the item's first patterns, side by side, stored
// as the item stores its picture.
TDemoCut CutSmall(const TPictureCollectionItem& item, const TDIB& dib) {
  const TPictureReader reader(dib);
  const int32_t cellW = item.CellWidth(), cellH = item.CellHeight();
  const int columns = std::max(1, dib.Width() / std::max(1, cellW));
  const int patterns = std::min(columns, kCutPatterns);
  const int32_t cutW = std::min(cellW, kCutSide), cutH = std::min(cellH, kCutSide);
  const int bpp = dib.BitsPerPixel();

  std::vector<TRgb> palette;
  int used = 1;
  if (bpp <= 8) {
    for (int p = 0; p < patterns; ++p)
      for (int32_t y = 0; y < cutH; ++y)
        for (int32_t x = 0; x < cutW; ++x)
          used = std::max(
              used, 1 + reader.IndexAt(p * cellW + (cellW - cutW) / 2 + x, (cellH - cutH) / 2 + y));
    for (int i = 0; i < used; ++i) {
      const TRGBQuad& c = dib.Colors()[static_cast<size_t>(i)];
      palette.push_back(TRgb{c.Red, c.Green, c.Blue});
    }
  }
  TRasterImage image = bpp <= 8 ? TRasterImage::Indexed(cutW * patterns, cutH, palette)
                                : TRasterImage::Rgb(cutW * patterns, cutH);
  for (int p = 0; p < patterns; ++p)
    for (int32_t y = 0; y < cutH; ++y)
      for (int32_t x = 0; x < cutW; ++x) {
        const int32_t sx = p * cellW + (cellW - cutW) / 2 + x, sy = (cellH - cutH) / 2 + y;
        if (bpp <= 8)
          image.SetIndex(p * cutW + x, y, reader.IndexAt(sx, sy));
        else
          image.SetColor(p * cutW + x, y, reader.ColorAt(sx, sy));
      }

  TDibOptions options = Options(bpp);
  if (dib.Compressed())
    options.Compression = bpp == 8 ? TDibCompression::Rle8 : TDibCompression::Rle4;
  options.Masks = bpp == 16 && dib.PixelLayout().GreenWidth == 6;
  if (bpp <= 8 && used < (1 << bpp))
    options.ColorsUsed = static_cast<uint32_t>(used);

  TDemoCut cut;
  cut.Item.Name = item.Name();
  cut.Item.PatternWidth = item.PatternWidth() > 0 ? cutW : 0;
  cut.Item.PatternHeight = item.PatternHeight() > 0 ? cutH : 0;
  cut.Item.SystemMemory = item.SystemMemory();
  cut.Item.Transparent = item.Transparent();
  cut.Item.TransparentColor = item.TransparentColor();
  cut.Item.Picture = TPictureData::Dib(image, options);
  cut.Bitmap = TSeedBitmap{"demo_" + item.Name(), std::move(image), options};
  return cut;
}

std::vector<TDemoCut> DemoCuts(const std::string& gfxPath) {
  TPictureCollection pictures;
  pictures.LoadFromFile(gfxPath);
  std::vector<TDemoCut> cuts;
  for (int i = 0; i < pictures.Count(); ++i) {
    const TPictureCollectionItem& item = *pictures.Items(i);
    const auto* dib = dynamic_cast<const TDIB*>(item.Picture().Graphic());
    if (!dib || dib->Empty())
      throw std::runtime_error("picture '" + item.Name() + "' holds no bitmap");
    cuts.push_back(CutSmall(item, *dib));
  }
  return cuts;
}

// --- Archives -----------------------------------------------------------------

// Item settings that differ from one seed archive to the next.
TArchiveItem ItemFor(const TSeedBitmap& bitmap, size_t n) {
  static constexpr uint32_t kColors[] = {kFuchsia, 0x80000005, 0x123456, 0x1FFFFFFF};
  TArchiveItem item;
  item.Name = bitmap.Name;
  item.PatternWidth = n % 3 == 0 ? 0 : 3;
  item.PatternHeight = n % 3 == 0 ? 0 : 2;
  item.SkipWidth = n % 3 == 2 ? 1 : 0;
  item.SkipHeight = n % 3 == 2 ? 1 : 0;
  item.SystemMemory = n % 2 == 1;
  item.Transparent = n % 4 != 3;
  item.TransparentColor = kColors[n % 4];
  item.Picture = TPictureData::Dib(bitmap.Image, bitmap.Options);
  return item;
}

TBytes Archive(std::vector<TArchiveItem> items) {
  TArchiveWriter writer;
  writer.SetResourceName("GFX");
  for (TArchiveItem& item : items)
    writer.Add(std::move(item));
  return writer.Write();
}

// An archive whose values take the tags and forms the writer never writes: the
// prefix byte, a component name, a long colour table, order numbers before items,
// names as long, wide and UTF-8 strings, booleans as identifiers, integers of every
// width, a system colour, an unknown graphic class, an empty bitmap and a bitmap
// stored as a bitmap file.
TBytes ValuesArchive(const TBytes& smallDib, const TBytes& smallBitmapFile) {
  TBytes stream;
  TByteSink sink(stream);
  TPropertyWriter w(stream);
  const auto tagged = [&](uint8_t tag, uint32_t length, const TBytes& payload) {
    w.Tag(tag);
    sink.U32(length);
    sink.Bytes(payload);
  };
  const auto block = [](const std::string& className, const TBytes& data) {
    TBytes bytes{static_cast<uint8_t>(className.size())};
    bytes.insert(bytes.end(), className.begin(), className.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  };

  sink.Text("TPF0");
  w.Tag(0xF2); // prefix with an integer after it
  w.Integer(5);
  w.ShortString("TPictureCollectionComponent");
  w.ShortString("Pictures1");
  w.ShortString("List.ColorTable");
  w.Binary(TBytes(1030, 0x5A));
  w.ShortString("List");
  w.Tag(TPropertyWriter::kCollection);

  w.Integer(0); // order number
  w.Tag(TPropertyWriter::kListStart);
  w.ShortString("name");
  tagged(18, 4, {'w', 0, 'i', 0, 0xE9, 0, 0x20, 0x20}); // "wi", e acute, dagger
  w.ShortString("PatternWidth");
  w.Tag(TPropertyWriter::kInt32);
  sink.I32(4);
  w.ShortString("PATTERNHEIGHT");
  w.Tag(TPropertyWriter::kInt16);
  sink.I16(3);
  w.ShortString("SkipWidth");
  w.Integer(1);
  w.ShortString("SkipHeight");
  w.Integer(0);
  w.ShortString("Picture.Data");
  w.Binary(block("TDIB", smallDib));
  w.ShortString("SystemMemory");
  w.Identifier("TRUE");
  w.ShortString("Transparent");
  w.Identifier("false");
  w.ShortString("TransparentColor");
  w.Tag(TPropertyWriter::kInt32);
  sink.U32(0x80000005);
  w.Tag(TPropertyWriter::kEndOfList);

  w.Tag(TPropertyWriter::kInt16);
  sink.I16(1);
  w.Tag(TPropertyWriter::kListStart);
  w.ShortString("Name");
  tagged(20, 4, {'u', 't', 0xC3, 0xA9}); // UTF-8
  w.ShortString("Picture.Data");
  w.Binary(block("tdib", smallDib)); // not a registered class
  w.ShortString("TransparentColor");
  w.Identifier("CLFUCHSIA");
  w.Tag(TPropertyWriter::kEndOfList);

  w.Tag(TPropertyWriter::kListStart);
  w.ShortString("Name");
  tagged(12, 4, {'l', 'o', 'n', 'g'});
  w.ShortString("Picture.Data");
  w.Binary(block("TDIB", {})); // the empty bitmap
  w.Tag(TPropertyWriter::kEndOfList);

  w.Tag(TPropertyWriter::kListStart);
  w.ShortString("Name");
  w.String("file");
  w.ShortString("Picture.Data");
  TBytes file;
  TByteSink(file).U32(static_cast<uint32_t>(smallBitmapFile.size()));
  file.insert(file.end(), smallBitmapFile.begin(), smallBitmapFile.end());
  w.Binary(block("TBitmap", file));
  w.Tag(TPropertyWriter::kEndOfList);

  w.Tag(TPropertyWriter::kEndOfList); // end of the collection
  w.Tag(TPropertyWriter::kEndOfList); // end of the holder's properties
  w.Tag(TPropertyWriter::kEndOfList); // no child components

  TBytes archive;
  TByteSink header(archive);
  header.U8(0xFF);
  header.U16(10);
  header.Text("VALUES");
  header.U8(0);
  header.U16(0x1030);
  header.U32(static_cast<uint32_t>(stream.size()));
  archive.insert(archive.end(), stream.begin(), stream.end());
  return archive;
}

// --- tfxpack's folders ------------------------------------------------------------

TBytes ReadFileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return TBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// An 8-bit RGB PNG of the picture, through the tools' PNG writer.
TBytes Png(const TRasterImage& image, const std::optional<TSignificantBits>& bits,
           const fs::path& scratch) {
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      rgb.insert(rgb.end(), {c.R, c.G, c.B});
    }
  if (!WriteRgbPng(scratch.string(), image.Width(), image.Height(), rgb.data(), bits))
    throw std::runtime_error("cannot write " + scratch.string());
  TBytes bytes = ReadFileBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

// A grey and alpha PNG, interlaced, written by hand: IHDR, one IDAT of stored
// (uncompressed) zlib blocks, IEND.
TBytes GreyAlphaPng() {
  TBytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&png](const char* type, const TBytes& data) {
    TBytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    const auto u32 = [&png](uint32_t v) {
      png.insert(png.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                             static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    };
    u32(static_cast<uint32_t>(data.size()));
    png.insert(png.end(), body.begin(), body.end());
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : body) {
      crc ^= b;
      for (int k = 0; k < 8; ++k)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    u32(~crc);
  };
  chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 4, 0, 0, 1}); // 1 x 1, grey + alpha, Adam7
  // zlib: header, one final stored block of 3 bytes (filter 0, grey, alpha), Adler-32.
  const TBytes raw{0, 0x80, 0x00};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = (b << 16) | a;
  TBytes idat{0x78, 0x01, 0x01, 0x03, 0x00, 0xFC, 0xFF};
  idat.insert(idat.end(), raw.begin(), raw.end());
  idat.insert(idat.end(), {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                           static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)});
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
}

// A picture whose colours are 5-6-5 colours widened to 8 bits, as a 16-bit bitmap
// with masks reads.
TRasterImage Widened565(int32_t width, int32_t height) {
  const auto widen = [](int c, int n) {
    return static_cast<uint8_t>((c << (8 - n)) | (c >> (2 * n - 8)));
  };
  TRasterImage image = TRasterImage::Rgb(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetColor(x, y, TRgb{widen(x * 4, 5), widen(y * 13 + 1, 6), widen(9, 5)});
  return image;
}

TBytes Folder(const std::string& manifest, const TBytes& png) {
  TBytes bytes(manifest.begin(), manifest.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), png.begin(), png.end());
  return bytes;
}

std::vector<std::pair<std::string, TBytes>> PackSeeds(const fs::path& scratch) {
  const std::string full = R"({
  "componentName": "Pictures1",
  "items": [
    {
      "index": 0,
      "name": "tree01",
      "graphic": "TDIB",
      "file": "000.png",
      "width": 7, "height": 5,
      "bitsPerPixel": 8,
      "compressed": false,
      "patternWidth": 3, "patternHeight": 2,
      "skipWidth": 1, "skipHeight": 0,
      "systemMemory": true,
      "transparent": true,
      "transparentColor": 16711935,
      "cellWidth": 3, "cellHeight": 2,
      "surfaces": [[7, 5]],
      "patterns": [[0, 0, 0, 3, 2], [0, 4, 0, 7, 2]],
      "pixelsCrc32": 123456789
    }
  ]
}
)";
  const std::string named = R"({"items": [
  {"name": "hero", "file": "a.png", "transparentColor": "clFuchsia", "bitsPerPixel": 16},
  {"name": "café", "graphic": "TDIB", "transparentColor": "CLBTNFACE"},
  {"name": "none", "graphic": null, "bitsPerPixel": null, "transparent": false}
]})";
  const std::string rle =
      R"({"items": [{"name": "rle", "file": "r.png", "compressed": true, "skipHeight": -1}]})";
  const std::string automatic = R"({"componentName": "", "items": [{"name": "a", "file": "a"}]})";
  return {
      {"full", Folder(full, Png(Indexed(7, 5, 10), std::nullopt, scratch))},
      {"named_565", Folder(named, Png(Widened565(7, 5), TSignificantBits{5, 6, 5}, scratch))},
      {"rle", Folder(rle, Png(Indexed(9, 5, 6), std::nullopt, scratch))},
      {"grey_alpha", Folder(automatic, GreyAlphaPng())},
      {"no_file", Folder(automatic, {})},
  };
}

// --- Wave files -----------------------------------------------------------------

std::vector<std::pair<std::string, TBytes>> WaveSeeds() {
  using namespace wave_bytes;
  // A short ramp of 16-bit samples and its 8-bit form.
  std::vector<int> ramp;
  TBytes ramp8;
  for (int i = 0; i < 24; ++i) {
    ramp.push_back(i * 2500 - 30000);
    ramp8.push_back(static_cast<uint8_t>(i * 10));
  }
  auto samples16 = [](const std::vector<int>& values) {
    TBytes out;
    for (int v : values)
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    return out;
  };
  TChunk extensible = FormatChunk({.tag = 0xFFFE, .channels = 2});
  Put16(extensible.body, 22); // extension size
  Put16(extensible.body, 16); // valid bits
  Put32(extensible.body, 3);  // channel mask: left, right
  Put16(extensible.body, 1);  // sub-format GUID: PCM, then the rest of it
  extensible.body.resize(40, 0);
  extensible.declaredSize = 40;
  TBytes partial = samples16({1, 2, 3, 4});
  partial.push_back(5);
  // Sizes at 0xFFFFFFFF, as a writer that cannot seek back leaves them.
  auto withRiffSize = [](TBytes file, uint32_t size) {
    for (int i = 0; i < 4; ++i)
      file[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    return file;
  };
  const TBytes streamed = withRiffSize(
      RiffFile({FormatChunk({.channels = 2}), TChunk{"data", 0xFFFFFFFFu, partial}}), 0xFFFFFFFFu);
  return {
      {"mono16_44100", WaveFile({.channels = 1}, samples16(ramp))},
      {"stereo16_44100", WaveFile({.channels = 2}, samples16(ramp))},
      {"mono8_8000", WaveFile({.channels = 1, .rate = 8000, .bits = 8}, ramp8)},
      {"stereo8_11025", WaveFile({.channels = 2, .rate = 11025, .bits = 8}, ramp8)},
      {"mono16_22050", WaveFile({.channels = 1, .rate = 22050}, samples16(ramp))},
      {"stereo16_48000", WaveFile({.channels = 2, .rate = 48000}, samples16(ramp))},
      {"extensible", RiffFile({extensible, DataChunk(samples16(ramp))})},
      {"chunks_odd_and_partial",
       RiffFile({TChunk{"LIST", 5, {'I', 'N', 'F', 'O', 0}}, FormatChunk({.channels = 2}),
                 TChunk{"fact", 4, {2, 0, 0, 0}}, DataChunk(partial)})},
      {"streamed_sizes_unknown", streamed},
      {"riff_size_below_4", withRiffSize(WaveFile({}, samples16(ramp)), 2)},
      // Converted size: a low rate stretches few bytes into many samples.
      {"mono8_4000_stretched", WaveFile({.channels = 1, .rate = 4000, .bits = 8}, ramp8)},
      // Downsampled by more than two, through the low-pass filter.
      {"stereo16_96000", WaveFile({.channels = 2, .rate = 96000}, samples16(ramp))},
      {"mono16_192000", WaveFile({.channels = 1, .rate = 192000}, samples16(ramp))},
  };
}

// Short pieces, so that each input decodes in a few milliseconds.
std::vector<std::pair<std::string, TBytes>> MusicSeeds() {
  using ogg_bytes::OggFile;
  using ogg_bytes::Sine;
  std::vector<std::pair<std::string, TBytes>> seeds = {
      {"mono_8000", OggFile(Sine(1600, 1, 8000, 440, 0.5), 1, 8000)},
      {"stereo_22050", OggFile(Sine(4410, 2, 22050, 880, 0.5), 2, 22050)},
      {"stereo_44100_low", OggFile(Sine(8820, 2, 44100, 1000, 0.7), 2, 44100, -0.1f)},
      {"stereo_44100_high", OggFile(Sine(8820, 2, 44100, 1000, 0.7), 2, 44100, 1.0f)},
      {"mono_48000", OggFile(Sine(9600, 1, 48000, 3000, 0.9), 1, 48000)},
      {"stereo_96000", OggFile(Sine(9600, 2, 96000, 5000, 0.4), 2, 96000)},
      {"six_channels", OggFile(Sine(4410, 6, 44100, 220, 0.5), 6, 44100)},
      {"shorter_than_a_block", OggFile(Sine(100, 2, 44100, 1000, 0.5), 2, 44100)},
  };
  TBytes cut = OggFile(Sine(22050, 2, 44100, 600, 0.5), 2, 44100);
  cut.resize(cut.size() * 2 / 3);
  seeds.emplace_back("cut_in_its_audio", cut);
  return seeds;
}

// --- Output -------------------------------------------------------------------

fs::path EmptyDirectory(const fs::path& dir) {
  fs::create_directories(dir);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file())
      fs::remove(entry.path());
  return dir;
}

void WriteSeed(const fs::path& path, const TBytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file)
    throw std::runtime_error("cannot write " + path.string());
}

// A file name from a picture name: letters, digits and underscores only.
std::string FileName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return out;
}

// Session recordings written with the engine's own writer: one record of every kind,
// and a short game of ticks with input, checks and a reseeding.
void WriteSessionSeeds(const fs::path& dir) {
  TSessionHeader header;
  header.engine = "1.0.03";
  header.seed = 99;
  std::string error;
  {
    TSessionWriter writer;
    if (!writer.Open((dir / "every_record.rec").string(), header, error))
      throw std::runtime_error(error);
    writer.Window(true, {});
    writer.Identity("Game", "Window");
    writer.DataFile("gfx.tfx", 1000, 0xABCDEF);
    writer.Seed(7);
    TBackendEvent event;
    event.kind = TBackendEvent::Kind::MouseMove;
    event.x = 320;
    event.y = -2;
    writer.Event(event);
    writer.Clock(5);
    writer.Clock(5);
    writer.FineClock(5000);
    std::array<bool, 256> keys{};
    keys[0x25] = true;
    writer.Keyboard(keys);
    writer.KeyPresses(keys);
    writer.Joystick(0, true, {10, -10, 0, 3});
    writer.Focus(true);
    writer.DisplayModes({{800, 600, 16}});
    writer.SetMode({800, 600, 16}, false);
    writer.Audio(false);
    writer.Present(true, 1);
    writer.Value(-3);
    writer.End();
  }
  header.checkEvery = 2;
  TSessionWriter writer;
  if (!writer.Open((dir / "ticks.rec").string(), header, error))
    throw std::runtime_error(error);
  std::array<bool, 256> keys{};
  for (uint32_t tick = 0; tick < 30; ++tick) {
    TBackendEvent event;
    event.key = static_cast<uint16_t>(0x25 + tick % 4);
    if (tick % 5 == 0)
      writer.Event(event);
    writer.Clock(tick * 16);
    writer.Clock(tick * 16);
    writer.FineClock(tick * 16667);
    keys[0x25 + tick % 4] = !keys[0x25 + tick % 4];
    writer.KeyPresses(keys);
    writer.Keyboard(keys);
    writer.Joystick(0, tick % 3 == 0, {});
    writer.Focus(tick != 7);
    writer.Present(tick % 2 == 1, tick);
  }
  writer.End();
}

void WriteCorpora(const std::string& gfxPath, const fs::path& corpus) {
  const fs::path dibs = EmptyDirectory(corpus / "fuzz_dib");
  const fs::path files = EmptyDirectory(corpus / "fuzz_bitmap_file");
  const fs::path archives = EmptyDirectory(corpus / "fuzz_archive");
  const fs::path packs = EmptyDirectory(corpus / "fuzz_pack");
  const fs::path waves = EmptyDirectory(corpus / "fuzz_wave");
  for (const auto& [name, bytes] : WaveSeeds())
    WriteSeed(waves / (name + ".wav"), bytes);
  const fs::path music = EmptyDirectory(corpus / "fuzz_music");
  for (const auto& [name, bytes] : MusicSeeds())
    WriteSeed(music / (name + ".ogg"), bytes);
  const fs::path sessions = EmptyDirectory(corpus / "fuzz_session");
  WriteSessionSeeds(sessions);
  for (const auto& [name, bytes] : PackSeeds(packs / "scratch.png"))
    WriteSeed(packs / (name + ".seed"), bytes);

  const std::vector<TSeedBitmap> written = WrittenBitmaps();
  for (size_t n = 0; n < written.size(); ++n) {
    const TSeedBitmap& bitmap = written[n];
    WriteSeed(dibs / (bitmap.Name + ".dib"), TDibWriter::Write(bitmap.Image, bitmap.Options));
    WriteSeed(files / (bitmap.Name + ".bmp"),
              TDibWriter::WriteBitmapFile(bitmap.Image, bitmap.Options));
    WriteSeed(archives / (bitmap.Name + ".tfx"), Archive({ItemFor(bitmap, n)}));
  }
  for (const auto& [name, bytes] : HandBitmaps()) {
    WriteSeed(dibs / (name + ".dib"), bytes);
    TBytes file{'B', 'M'};
    TByteSink sink(file);
    sink.U32(static_cast<uint32_t>(14 + bytes.size()));
    sink.U32(0);
    sink.U32(14 + 40 + 16 * 4);
    file.insert(file.end(), bytes.begin(), bytes.end());
    WriteSeed(files / (name + ".bmp"), file);
  }

  // The demo's pictures: all of them in one archive; as bitmaps one per storage.
  std::vector<TArchiveItem> demoItems;
  std::map<std::pair<int, bool>, bool> storages;
  for (TDemoCut& cut : DemoCuts(gfxPath)) {
    const std::pair<int, bool> storage{cut.Bitmap.Options.BitsPerPixel,
                                       cut.Bitmap.Options.Compression != TDibCompression::None};
    if (!storages[storage]) {
      storages[storage] = true;
      const std::string name = FileName(cut.Bitmap.Name);
      WriteSeed(dibs / (name + ".dib"), TDibWriter::Write(cut.Bitmap.Image, cut.Bitmap.Options));
      WriteSeed(files / (name + ".bmp"),
                TDibWriter::WriteBitmapFile(cut.Bitmap.Image, cut.Bitmap.Options));
    }
    demoItems.push_back(std::move(cut.Item));
  }
  WriteSeed(archives / "demo_small.tfx", Archive(std::move(demoItems)));

  const TSeedBitmap& small = written.front();
  WriteSeed(archives / "values.tfx",
            ValuesArchive(TDibWriter::Write(small.Image, small.Options),
                          TDibWriter::WriteBitmapFile(small.Image, small.Options)));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds GFX.tfx CORPUS_DIR\n");
    return 2;
  }
  try {
    WriteCorpora(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
