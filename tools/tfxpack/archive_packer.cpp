/*
 * Packs a manifest into archive bytes and can check the result by loading it as the program does.
 * Pack reads each item's PNG through the loader and applies its alpha as the colour key. It warns
 * about, or rejects, colours that would merge with the key at 5-6-5, picks an encoding and adds
 * the item to a TArchiveWriter. It also records one CRC per item in crcs_. Verify relies on those
 * CRCs from the last Pack: it loads the bytes into a collection and compares each item's RGB
 * pixels with them.
 */
#include "archive_packer.h"

#include <zlib.h>

#include <array>
#include <cstdio>

#include "archive_writer.h"
#include "dib.h"
#include "encoding_chooser.h"
#include "pack_error.h"
#include "pixel_format.h"
#include "png_reader.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

std::string At(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The argument is packed red lowest, so 0x0000FF prints as #FF0000.
std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return text;
}

uint32_t Packed(TRgb c) {
  return c.R | (uint32_t{c.G} << 8) | (uint32_t{c.B} << 16);
}

uint16_t Native565(uint32_t rgb) {
  return static_cast<uint16_t>(RGBToNative(16, static_cast<uint8_t>(rgb),
                                           static_cast<uint8_t>(rgb >> 8),
                                           static_cast<uint8_t>(rgb >> 16)));
}

// Fully transparent pixels take the item's transparent colour; other alpha values
// cannot be stored.
void ApplyAlpha(TPngPicture& png, const TManifestItem& item, const std::string& where) {
  if (png.Alpha.empty())
    return;
  // The key is packed red lowest, so byte 0 is red, byte 1 green and byte 2 blue.
  const uint32_t key = ColorToRGB(item.Settings.TransparentColor);
  const std::array<uint8_t, 3> keyColor{static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                                        static_cast<uint8_t>(key >> 16)};
  // A returned fault names the first pixel that cannot be stored. A non-zero alpha means the pixel
  // is partly transparent; zero alpha means it is transparent while the item is not.
  if (const auto fault = png.Decoded.KeyTransparentPixels(keyColor, item.Settings.Transparent)) {
    if (fault->Alpha != 0)
      throw EPackError(where + ": pixel " + At(fault->X, fault->Y) +
                       " is partly transparent (alpha " + std::to_string(fault->Alpha) +
                       "); a picture's pixels are opaque or fully transparent");
    throw EPackError(where + ": pixel " + At(fault->X, fault->Y) +
                     " is transparent, but the item is not (\"transparent\": false)");
  }
  // Image is rebuilt from Decoded only after the check passes, so it carries what
  // KeyTransparentPixels made of the fully transparent pixels.
  png.Image = TPngReader::ImageOf(png.Decoded);
}

// The first pixel of another colour than the key that becomes the key at 5-6-5.
std::optional<std::string> VanishingPixel(const TRasterImage& image, uint32_t transparentColor) {
  const uint32_t key = ColorToRGB(transparentColor);
  const uint16_t native = Native565(key);
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const uint32_t rgb = Packed(image.ColorAt(x, y));
      // Pixels already equal to the key are skipped; only a different colour that reaches the same
      // 16-bit value is reported, the first found in row order.
      if (rgb != key && Native565(rgb) == native)
        return "pixel " + At(x, y) + " (" + Hex(rgb) + ") becomes the transparent colour " +
               Hex(key) + " at 16 bits per pixel and will not be drawn";
    }
  return std::nullopt;
}

uint32_t Crc(const std::vector<uint8_t>& rgb) {
  return static_cast<uint32_t>(
      crc32(crc32(0, nullptr, 0), rgb.data(), static_cast<uInt>(rgb.size())));
}

std::vector<uint8_t> Rgb(const TRasterImage& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 3);
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      rgb.insert(rgb.end(), {c.R, c.G, c.B});
    }
  return rgb;
}

} // namespace

std::vector<uint8_t> TArchivePacker::Pack(const TManifest& manifest) {
  // Both lists are cleared, so Warnings and a later Verify refer only to this call.
  warnings_.clear();
  crcs_.clear();
  TArchiveWriter writer;
  writer.SetComponentName(manifest.ComponentName);
  for (const TManifestItem& item : manifest.Items) {
    TArchiveItem out = item.Settings;
    // Items without a file, including empty-bitmap items, keep CRC 0, which Verify expects from
    // any item that has no TDIB.
    uint32_t crc = 0;
    if (!item.File.empty()) {
      const std::string where = item.Label() + " (" + item.File + ")";
      TPngPicture png;
      try {
        png = TPngReader::Read(loader_(item.File), item.File);
      } catch (const EPackError& e) {
        // Loader and reader errors are rethrown with the item's label, so the message says which
        // item failed.
        throw EPackError(item.Label() + ": " + e.what());
      }
      ApplyAlpha(png, item, where);
      if (item.Settings.Transparent) {
        if (const auto pixel = VanishingPixel(png.Image, item.Settings.TransparentColor)) {
          // In strict mode the collision is an error; otherwise it is recorded and packing goes
          // on.
          if (strict_)
            throw EPackError(where + ": " + *pixel);
          warnings_.push_back(where + ": " + *pixel);
        }
      }
      TEncodedBitmap bitmap;
      try {
        bitmap = TEncodingChooser::Choose(
            png.Image, TEncodingRequest{item.BitsPerPixel, item.Compressed, png.SignificantBits});
      } catch (const EPackError& e) {
        throw EPackError(where + ": " + e.what());
      }
      out.Picture = TPictureData{"TDIB", std::move(bitmap.Bytes), false};
      // The CRC is taken after the alpha has been applied, so keyed pixels count as the key
      // colour, which is what RGBPixels returns after reloading.
      crc = Crc(Rgb(png.Image));
    } else if (item.EmptyBitmap) {
      out.Picture = TPictureData{"TDIB", {}, false};
    }
    // crcs_ gets exactly one entry per manifest item, in order, which is what allows Verify to
    // index by item.
    crcs_.push_back(crc);
    writer.Add(std::move(out));
  }
  return writer.Write();
}

void TArchivePacker::Verify(const std::vector<uint8_t>& bytes, TPictureCollection& pictures) const {
  TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    pictures.LoadFromStream(stream);
  } catch (const EDirectDrawSurfaceError& e) {
    throw EPackError("the program would not load the archive: " + e.Message() +
                     " (its pictures need more surface memory than the program's display has)");
  } catch (const Exception& e) {
    throw EPackError("the program would not load the archive: " + e.Message());
  }
  // Verify must follow a Pack of the same manifest, because it compares against crcs_ from that
  // call.
  if (static_cast<size_t>(pictures.Count()) != crcs_.size())
    throw EPackError("the archive reads back with " + std::to_string(pictures.Count()) +
                     " pictures instead of " + std::to_string(crcs_.size()));
  for (int i = 0; i < pictures.Count(); ++i) {
    const auto* dib = dynamic_cast<const TDIB*>(pictures.Items(i)->Picture().Graphic());
    // An item whose graphic is not a TDIB counts as CRC 0, matching what Pack recorded for items
    // without a picture.
    const uint32_t crc = dib ? Crc(dib->RGBPixels()) : 0;
    if (crc != crcs_[static_cast<size_t>(i)])
      throw EPackError("item " + std::to_string(i) + " reads back with other pixels");
  }
}
