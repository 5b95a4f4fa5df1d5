/*
 * Writes 8-bit RGB pixels to a PNG file through libpng, reporting any failure as EStreamError
 * "Cannot create file". The FILE is owned by a unique_ptr that closes it on every exit. libpng's
 * setjmp error path frees the write structures before throwing.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "exceptions.h"

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void CannotCreate(const std::string& path) {
  throw EStreamError(Format("Cannot create file %s", {path}));
}

} // namespace

void WriteRGBPng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<uint8_t>& rgb) {
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) CannotCreate(path);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // If png is null, info stays null too, so one test covers both allocation failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    CannotCreate(path);
  }
  // libpng reports its errors by jumping back here; nothing with a destructor is
  // made between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    // This is reached by libpng's longjmp when any later png_* call fails; the structures are
    // freed here before the throw, and the file is closed by its unique_ptr as the stack unwinds.
    png_destroy_write_struct(&png, &info);
    CannotCreate(path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing surfaces a buffered write error that libpng would not see.
  if (std::fflush(file.get()) != 0) CannotCreate(path);
}
