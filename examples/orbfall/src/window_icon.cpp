/*
 * Decodes the embedded PNG into 8-bit RGBA with libpng's simplified API, setting size and pixels
 * only after the whole read succeeds.
 */
#include "window_icon.h"

#include <png.h>

bool TWindowIcon::Decode() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, Png, PngSize))
    return false;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  rgba_ = std::move(pixels);
  return true;
}
