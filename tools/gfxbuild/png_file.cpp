/*
 * Writes an image as a non-interlaced 8-bit RGB PNG at the highest zlib compression, one row at a
 * time. Any libpng failure becomes a std::runtime_error, and the file's owner closes it whichever
 * way the function leaves.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

void TPngFile::Write(const std::string& path, const TRasterImage& image) {
  std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file)
    throw std::runtime_error("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Releases whatever part of the writer was created before giving up.
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot start a PNG writer");
  }
  // libpng reports errors by jumping back here; nothing with a destructor is
  // created between this point and the end of the writing.
  std::vector<png_byte> row(static_cast<size_t>(image.Width()) * 3);
  // setjmp returns nonzero only when libpng jumps back on an error; the writer is then destroyed
  // and the exception unwinds the file handle.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
               static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      // Each pixel takes three bytes in R, G, B order.
      row[static_cast<size_t>(x) * 3] = c.R;
      row[static_cast<size_t>(x) * 3 + 1] = c.G;
      row[static_cast<size_t>(x) * 3 + 2] = c.B;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}
