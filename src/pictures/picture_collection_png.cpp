// TPictureCollection: pictures added from PNG files.
#include <tobrix/pictures/picture_collection.h>

#include <vector>

#include "dib.h"
#include "pixel_format.h"
#include "png_image.h"
#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

// The build fails if the collection's PNG pixel limit and the decoder's differ.
static_assert(TPictureCollection::kMaxPngPixels == TPngImage::kMaxPixels);

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Little-endian, low byte first: PutLE(out, 40, 4) appends 40, 0, 0, 0.
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The picture as a 24-bit bitmap for the bitmap reader:
//
//   offset  size  field
//        0     4  header size, 40
//        4     4  width
//        8     4  height, positive: rows bottom first
//       12     2  planes, 1
//       14     2  bits per pixel, 24
//       16     4  compression, 0 (plain rows)
//       20    20  image size, resolutions and colour counts, all 0
//       40        rows bottom first, blue-green-red per pixel, each row padded to a
//                 multiple of 4 bytes
std::vector<uint8_t> BitmapOf(const TPngImage& png) {
  const size_t width = static_cast<size_t>(png.Width());
  // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const size_t rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out;
  out.reserve(40 + rowBytes * static_cast<size_t>(png.Height()));
  PutLE(out, 40, 4);
  PutLE(out, static_cast<uint32_t>(png.Width()), 4);
  PutLE(out, static_cast<uint32_t>(png.Height()), 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  // Zero-fills bytes 16 to 39: the compression field and the five 4-byte fields after it.
  out.resize(40, 0);
  // A positive height means bottom row first, so the PNG's rows, stored top first, are written
  // from the last.
  for (int32_t y = png.Height() - 1; y >= 0; --y) {
    // Rgb() holds rows top first, 3 bytes per pixel with red first, and no padding.
    const uint8_t* rgb = png.Rgb().data() + static_cast<size_t>(y) * width * 3;
    for (size_t x = 0; x < width; ++x, rgb += 3)
      out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
    out.resize(out.size() + (rowBytes - width * 3), 0);
  }
  return out;
}

} // namespace

TPictureCollectionItem* TPictureCollection::AddFromPngFile(std::string_view name,
                                                           const std::string& path,
                                                           TColor transparentColor) {
  TFileStream file(path);
  // The size is checked before the buffer is allocated, so an oversized file is refused without
  // reading it.
  const int64_t size = file.Size();
  if (size > kMaxPngFileBytes)
    throw EInvalidGraphic(path + " is " + std::to_string(size) +
                          " bytes: larger than the program loads (at most " +
                          std::to_string(kMaxPngFileBytes) + " bytes)");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.ReadBuffer(bytes.data(), size);
  // The path serves as the label in error messages.
  return AddFromPngMemory(name, bytes, path, transparentColor);
}

TPictureCollectionItem* TPictureCollection::AddFromPngMemory(std::string_view name,
                                                             std::span<const uint8_t> bytes,
                                                             const std::string& label,
                                                             TColor transparentColor) {
  // The name is checked first, ignoring case, so a duplicate is refused before any decoding.
  if (IndexOfName(name) != -1)
    throw EPictureCollectionError(Format("Image '%s' already exists", {std::string(name)}));
  // Checked again here for callers that pass bytes directly.
  if (static_cast<uint64_t>(bytes.size()) > static_cast<uint64_t>(kMaxPngFileBytes))
    throw EInvalidGraphic(label + " is " + std::to_string(bytes.size()) +
                          " bytes: larger than the program loads (at most " +
                          std::to_string(kMaxPngFileBytes) + " bytes)");
  TPngImage png = TPngImage::Decode(bytes, label);
  const uint32_t key = ColorToRGB(transparentColor);
  // Fully transparent pixels take the key colour, its low byte as red; the first partly
  // transparent pixel is reported with its position and alpha, and the picture is refused.
  if (const auto fault =
          png.KeyTransparentPixels({static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                                    static_cast<uint8_t>(key >> 16)},
                                   true))
    throw EInvalidGraphic(label + ": pixel (" + std::to_string(fault->X) + ", " +
                          std::to_string(fault->Y) + ") is partly transparent (alpha " +
                          std::to_string(fault->Alpha) +
                          "); a picture's pixels are opaque or fully transparent");

  auto dib = std::make_unique<TDIB>();
  {
    // The bitmap and the stream over it live only in this block, until the DIB has read the image.
    const std::vector<uint8_t> bitmap = BitmapOf(png);
    TMemoryStream stream(bitmap.data(), static_cast<int64_t>(bitmap.size()));
    dib->ReadImage(stream);
  }

  // Every failure above throws before this point, so a bad PNG adds no item. The cast relies on
  // Add making items through NewItem, which here makes TPictureCollectionItem.
  auto* item = static_cast<TPictureCollectionItem*>(Add());
  item->SetName(std::string(name));
  item->SetTransparent(true);
  item->SetTransparentColor(transparentColor);
  item->Picture().SetGraphic(std::move(dib));
  // RebuildSurfaces also activates the item when the collection is active; otherwise its surfaces
  // wait for a later Activate and RebuildSurfaces.
  if (IsActive())
    item->RebuildSurfaces();
  return item;
}

} // namespace tobrix
