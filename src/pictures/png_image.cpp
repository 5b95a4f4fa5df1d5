#include "png_image.h"

#include <cstring>

#include <tobrix/platform/exceptions.h>

#if TOBRIX_HAVE_PNG
#include <png.h>
#endif

namespace tobrix {

#if TOBRIX_HAVE_PNG

namespace {

constexpr size_t kSignatureBytes = 8;

// The file in memory, read through libpng's read callback.
struct TSource {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<TSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->offset)
    png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

// libpng's errors end the decoding with a jump back into Decode; the message is kept
// here, since nothing with a destructor may be made between the jump's two ends.
struct TErrorState {
  char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<TErrorState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message, sizeof state->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// What the header says; the pixels go to memory the caller gave.
struct THeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool alpha = false;
  bool haveSignificantBits = false;
  png_color_8 significantBits{};
  bool tooLarge = false;
};

// Stage one reads the header (pixels == nullptr); stage two the pixels. Returns false
// on a libpng error with state.message set. Plain C style: no objects with
// destructors live across setjmp.
bool DecodeStage(TSource& source, TErrorState& state, THeader& header, uint8_t* pixels,
                 png_bytep* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, &OnError, &OnWarning);
  if (!png) {
    std::strcpy(state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::strcpy(state.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, &ReadFromSource);
  // The picture's size is checked below, against the pixel count only: either side
  // alone may be as long as a PNG allows (a strip one pixel high), where libpng's
  // own default stops at a million.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, 8 << 20);
  png_read_info(png, info);

  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  if (int64_t{header.width} * header.height > TPngImage::kMaxPixels) {
    header.tooLarge = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  const png_byte colorType = png_get_color_type(png, info);
  png_color_8p sBit = nullptr;
  if ((colorType & PNG_COLOR_MASK_COLOR) && png_get_sBIT(png, info, &sBit) && sBit) {
    header.haveSignificantBits = true;
    header.significantBits = *sBit;
  }
  header.alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  if (!pixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }

  png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if (!header.alpha)
    png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t channels = header.alpha ? 4 : 3;
  if (png_get_rowbytes(png, info) != header.width * channels)
    png_error(png, "unexpected row size");
  for (png_uint_32 y = 0; y < header.height; ++y)
    rows[y] = pixels + static_cast<size_t>(y) * header.width * channels;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

} // namespace

bool TPngImage::Supported() {
  return true;
}

TPngImage TPngImage::Decode(std::span<const uint8_t> bytes, const std::string& label) {
  if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0)
    throw EInvalidGraphic(label + " is not a PNG file");

  TErrorState state;
  THeader header;
  TSource source{bytes, 0};
  if (!DecodeStage(source, state, header, nullptr, nullptr))
    throw EInvalidGraphic(label + " is a damaged PNG: " + state.message);
  if (header.tooLarge)
    throw EInvalidGraphic(label + " is " + std::to_string(header.width) + " x " +
                          std::to_string(header.height) +
                          " pixels: larger than the program loads (at most " +
                          std::to_string(kMaxPixels) + " pixels in all)");
  if (header.width == 0 || header.height == 0)
    throw EInvalidGraphic(label + " is a damaged PNG: it has no pixels");

  const size_t channels = header.alpha ? 4 : 3;
  const size_t count = size_t{header.width} * header.height;
  std::vector<uint8_t> pixels(count * channels);
  std::vector<png_bytep> rows(header.height);
  source.offset = 0;
  if (!DecodeStage(source, state, header, pixels.data(), rows.data()))
    throw EInvalidGraphic(label + " is a damaged PNG: " + state.message);

  TPngImage image;
  image.width_ = static_cast<int32_t>(header.width);
  image.height_ = static_cast<int32_t>(header.height);
  if (header.alpha) {
    image.rgb_.resize(count * 3);
    image.alpha_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      std::memcpy(&image.rgb_[i * 3], &pixels[i * 4], 3);
      image.alpha_[i] = pixels[i * 4 + 3];
    }
  } else {
    image.rgb_ = std::move(pixels);
  }
  if (header.haveSignificantBits)
    image.significantBits_ = std::array<uint8_t, 3>{
        header.significantBits.red, header.significantBits.green, header.significantBits.blue};
  return image;
}

#else

bool TPngImage::Supported() {
  return false;
}

TPngImage TPngImage::Decode(std::span<const uint8_t>, const std::string& label) {
  throw EInvalidGraphic(label + " cannot be read: this build reads no PNG files");
}

#endif

std::optional<TPngAlphaFault> TPngImage::KeyTransparentPixels(std::array<uint8_t, 3> key,
                                                              bool transparentAllowed) {
  constexpr uint8_t kOpaque = 255;
  if (alpha_.empty())
    return std::nullopt;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + x;
      const uint8_t alpha = alpha_[i];
      if (alpha == kOpaque)
        continue;
      if (alpha != 0 || !transparentAllowed)
        return TPngAlphaFault{x, y, alpha};
      std::memcpy(&rgb_[i * 3], key.data(), 3);
    }
  return std::nullopt;
}

} // namespace tobrix
