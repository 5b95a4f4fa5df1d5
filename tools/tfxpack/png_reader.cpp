/*
 * Decodes a PNG with the engine's decoder and turns the result into the packer's forms: a
 * true-colour raster, per-pixel alpha, and the sBIT depths for red, green and blue.
 */
#include "png_reader.h"

#include <tobrix/platform/exceptions.h>

#include "pack_error.h"

TPngPicture TPngReader::Read(std::span<const uint8_t> bytes, const std::string& label) {
  TPngPicture picture;
  try {
    picture.Decoded = tobrix::TPngImage::Decode(bytes, label);
  } catch (const tobrix::EInvalidGraphic& e) {
    // Decoder errors become EPackError with the same message.
    throw EPackError(e.Message());
  }
  picture.Image = ImageOf(picture.Decoded);
  picture.Alpha = picture.Decoded.Alpha();
  if (const auto& bits = picture.Decoded.SignificantBits())
    picture.SignificantBits = TSignificantBits{(*bits)[0], (*bits)[1], (*bits)[2]};
  return picture;
}

TRasterImage TPngReader::ImageOf(const tobrix::TPngImage& png) {
  TRasterImage image = TRasterImage::Rgb(png.Width(), png.Height());
  // Rgb() is walked three bytes per pixel, rows top first.
  const uint8_t* p = png.Rgb().data();
  for (int32_t y = 0; y < png.Height(); ++y)
    for (int32_t x = 0; x < png.Width(); ++x, p += 3)
      image.SetColor(x, y, TRgb{p[0], p[1], p[2]});
  return image;
}
