/*
 * Turns presented surfaces into image files. ToRgb reads the surface into rgb_, a packed 8-bit RGB
 * buffer of width_ by height_. Write then hands that same buffer to WritePng for one file per tick
 * and to WriteGifFrame for one more frame of a single animation. The GIF's state lives in TGif: it
 * is opened at the first frame and finished by Close, which the destructor also calls. PNG and GIF
 * support are each chosen at build time, and a build without one reports an error whenever that
 * format is asked for.
 */
#include "frame_writer.h"

#include <cstdio>
#include <filesystem>

#include "pixel_format.h"
#include <tobrix/platform/direct_draw_surface.h>

#if defined(TOBRIX_HAVE_PNG)
#include <png.h>
#endif
#if defined(TOBRIX_HAVE_GIF)
#include <gif_lib.h>
#endif

namespace tobrix {

// Keeps the open GIF and the per-frame work buffers from one frame to the next, so their memory is
// reused; without giflib only the started flag remains.
struct TFrameWriter::TGif {
#if defined(TOBRIX_HAVE_GIF)
  GifFileType* file = nullptr;
  std::vector<uint8_t> r, g, b, indices;
#endif
  bool started = false;
};

TFrameWriter::TFrameWriter(std::string pngFolder, std::string gifFile)
    : pngFolder_(std::move(pngFolder)), gifFile_(std::move(gifFile)),
      gif_(std::make_unique<TGif>()) {}

TFrameWriter::~TFrameWriter() {
  std::string ignored;
  Close(ignored);
}

bool TFrameWriter::ToRgb(const TDirectDrawSurface& surface, std::string& error) {
  const int w = surface.Width();
  const int h = surface.Height();
  if (w <= 0 || h <= 0 || (surface.BitCount() != 16 && surface.BitCount() != 32)) {
    error = "frames of " + std::to_string(surface.BitCount()) + " bits per pixel cannot be written";
    return false;
  }
  // The size may change freely until the GIF has its first frame, because the screen descriptor
  // fixes it for the whole animation; output of PNG files alone never refuses a new size.
  if (width_ != 0 && (w != width_ || h != height_) && gif_->started) {
    error = "the frame size changed during the animation";
    return false;
  }
  width_ = w;
  height_ = h;
  rgb_.resize(static_cast<size_t>(w) * h * 3);
  // Read back as the surface's own colours: the conversion every read of a pixel uses.
  const int bytes = surface.BitCount() / 8;
  const uint8_t* pixels = surface.Pixels();
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * surface.Pitch();
    uint8_t* out = rgb_.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, out += 3) {
      uint32_t raw = 0;
      for (int i = 0; i < bytes; ++i)
        raw |= static_cast<uint32_t>(row[x * bytes + i]) << (8 * i);
      NativeToRGB(surface.BitCount(), raw, out[0], out[1], out[2]);
    }
  }
  return true;
}

bool TFrameWriter::Write(const TDirectDrawSurface& surface, uint64_t tick, uint32_t delayMs,
                         std::string& error) {
  if (!ToRgb(surface, error))
    return false;
  if (!pngFolder_.empty()) {
    char name[32];
    // Tick 123 gives tick-000123.png, with the number zero-padded to six digits.
    std::snprintf(name, sizeof name, "tick-%06llu.png", static_cast<unsigned long long>(tick));
    if (!WritePng((std::filesystem::path(pngFolder_) / name).string(), error))
      return false;
  }
  // A failed PNG has already returned, so that tick adds no GIF frame.
  if (!gifFile_.empty() && !WriteGifFrame(delayMs, error))
    return false;
  return true;
}

#if defined(TOBRIX_HAVE_PNG)
bool TFrameWriter::WritePng(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng jumps back here on any error and setjmp then returns non-zero, so a failure during
  // writing lands in the else branch just as a failed create does.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y)
      png_write_row(png, rgb_.data() + static_cast<size_t>(y) * width_ * 3);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  // Each structure is destroyed only if it was made, and the file is closed in every case; a
  // failed close also counts as a failure.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0)
    ok = false;
  if (!ok)
    error = "cannot write " + path;
  return ok;
}
#else
bool TFrameWriter::WritePng(const std::string&, std::string& error) {
  error = "this build of the engine writes no PNG files";
  return false;
}
#endif

#if defined(TOBRIX_HAVE_GIF)
bool TFrameWriter::WriteGifFrame(uint32_t delayMs, std::string& error) {
  TGif& gif = *gif_;
  const size_t n = static_cast<size_t>(width_) * height_;
  if (!gif.started) {
    int code = 0;
    gif.file = EGifOpenFileName(gifFile_.c_str(), false, &code);
    if (!gif.file) {
      error = "cannot write " + gifFile_ + ": " + GifErrorString(code);
      return false;
    }
    // Asks for the 89a format, which the extension blocks written below and with each frame
    // require.
    EGifSetGifVersion(gif.file, true);
    // Colour resolution 8 and no global colour map, because each frame carries its own palette.
    if (EGifPutScreenDesc(gif.file, width_, height_, 8, 0, nullptr) == GIF_ERROR) {
      error = "cannot write " + gifFile_;
      return false;
    }
    // Loop for ever: the application extension that players read.
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.file, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.file, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif.file, 3, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif.file) == GIF_ERROR) {
      error = "cannot write " + gifFile_;
      return false;
    }
    gif.started = true;
  }
  gif.r.resize(n);
  gif.g.resize(n);
  gif.b.resize(n);
  gif.indices.resize(n);
  for (size_t i = 0; i < n; ++i) {
    gif.r[i] = rgb_[3 * i];
    gif.g[i] = rgb_[3 * i + 1];
    gif.b[i] = rgb_[3 * i + 2];
  }
  int colours = 256;
  GifColorType palette[256] = {};
  // The quantizer takes the channels as separate planes, hence the copies above. colours goes in
  // as the limit, palette receives up to 256 entries, and indices receives one entry per pixel.
  if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &colours,
                        gif.r.data(), gif.g.data(), gif.b.data(), gif.indices.data(),
                        palette) == GIF_ERROR) {
    error = "cannot reduce a frame to 256 colours";
    return false;
  }
  ColorMapObject* map = GifMakeMapObject(256, palette);
  GraphicsControlBlock control{};
  // GIF delays are in hundredths of a second, rounded to the nearest with a floor of 2: 33 ms
  // gives 3, 16 ms gives 2 (21/10), and 0 ms also gives 2.
  control.DelayTime = static_cast<int>(std::max<uint32_t>(2, (delayMs + 5) / 10));
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extensionLength = EGifGCBToExtension(&control, extension);
  bool ok = map != nullptr &&
            EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength),
                             extension) != GIF_ERROR &&
            EGifPutImageDesc(gif.file, 0, 0, width_, height_, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < height_; ++y)
    ok = EGifPutLine(gif.file, gif.indices.data() + static_cast<size_t>(y) * width_, width_) !=
         GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok)
    error = "cannot write " + gifFile_;
  return ok;
}
#else
bool TFrameWriter::WriteGifFrame(uint32_t, std::string& error) {
  error = "this build of the engine writes no GIF files";
  return false;
}
#endif

// Clearing file after closing makes a second call, such as the destructor's after an explicit
// Close, do nothing and return true; a GIF that was never started also returns true.
bool TFrameWriter::Close(std::string& error) {
#if defined(TOBRIX_HAVE_GIF)
  if (gif_ && gif_->file) {
    int code = 0;
    const bool ok = EGifCloseFile(gif_->file, &code) != GIF_ERROR;
    gif_->file = nullptr;
    if (!ok) {
      error = "cannot write " + gifFile_;
      return false;
    }
  }
#endif
  (void)error;
  return true;
}

} // namespace tobrix
