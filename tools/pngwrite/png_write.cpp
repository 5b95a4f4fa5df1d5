#include "png_write.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng's own handlers print to standard error; a failure here is reported by the
// return value alone, and the caller says what could not be written.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Writes rows of `channels` bytes per pixel in libpng's colour type `colorType`, with
// an sBIT chunk when `significantBits` is given.
bool WritePng(const std::string& path, int32_t width, int32_t height, const uint8_t* pixels,
              int colorType, size_t channels,
              const std::optional<TSignificantBits>& significantBits) {
  if (width <= 0 || height <= 0)
    return false;
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports its errors by jumping back here; nothing with a destructor is made
  // between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_8 sBit{};
  if (significantBits) {
    sBit.red = (*significantBits)[0];
    sBit.green = (*significantBits)[1];
    sBit.blue = (*significantBits)[2];
    sBit.alpha = 8;
    png_set_sBIT(png, info, &sBit);
  }
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * channels);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

} // namespace

bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb,
                 const std::optional<TSignificantBits>& significantBits) {
  return WritePng(path, width, height, rgb, PNG_COLOR_TYPE_RGB, 3, significantBits);
}

bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba,
                  const std::optional<TSignificantBits>& significantBits) {
  return WritePng(path, width, height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 4, significantBits);
}
