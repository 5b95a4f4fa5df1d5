/*
 * Builds PNG files for the tests: MakePng drives libpng's writer with its output sent into a
 * vector through Append, MakeRgbPng flattens a raster image into 8-bit RGB rows for MakePng, and
 * MakePngHeaderOnly assembles the signature, an IHDR, an empty IDAT and IEND by hand with zlib
 * CRCs. WriteBytes and ReadText move bytes to and from files.
 */
#include "png_files.h"

#include <png.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// libpng's write callback: the io pointer is the output vector passed at png_set_write_fn, so each
// block libpng emits is appended in order.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes straight into memory, so there is nothing to flush.
void Flush(png_structp) {}

// PNG lengths and CRCs are big-endian: 13 becomes 00 00 00 0D.
void U32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                         static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

} // namespace

std::vector<uint8_t> MakePng(const TPngContent& content) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports write errors by jumping back here; the structs are released before the
  // exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test picture");
  }
  png_set_write_fn(png, &out, &Append, &Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(content.Width),
               static_cast<png_uint_32>(content.Height), content.BitDepth, content.ColorType,
               content.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const TRgb& c : content.Palette)
    palette.push_back(png_color{c.R, c.G, c.B});
  // PLTE and tRNS are written only when the content has them; PaletteAlpha holds one alpha per
  // palette entry from index 0.
  if (!palette.empty())
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!content.PaletteAlpha.empty())
    png_set_tRNS(png, info, content.PaletteAlpha.data(),
                 static_cast<int>(content.PaletteAlpha.size()), nullptr);
  png_color_8 bits{};
  // Without SignificantBits no sBIT chunk is written, so a reader sees none.
  if (content.SignificantBits) {
    bits.red = (*content.SignificantBits)[0];
    bits.green = (*content.SignificantBits)[1];
    bits.blue = (*content.SignificantBits)[2];
    png_set_sBIT(png, info, &bits);
  }
  // The header chunks must go out before any row.
  png_write_info(png, info);
  // Rows must hold Height rows of equal length: a 3 x 1 8-bit RGB picture has 9 bytes, so 9 bytes
  // a row.
  const size_t rowBytes = content.Rows.size() / static_cast<size_t>(content.Height);
  std::vector<png_bytep> rows;
  for (int32_t y = 0; y < content.Height; ++y)
    rows.push_back(const_cast<png_bytep>(content.Rows.data() + static_cast<size_t>(y) * rowBytes));
  // png_write_image makes the Adam7 passes itself when interlacing was set in the header.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> MakeRgbPng(const TRasterImage& image,
                                const std::optional<TSignificantBits>& bits) {
  TPngContent content;
  content.Width = image.Width();
  content.Height = image.Height();
  content.SignificantBits = bits;
  // Three bytes per pixel, rows top first, matching TPngContent's defaults of colour type 2 and
  // depth 8.
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      content.Rows.insert(content.Rows.end(), {c.R, c.G, c.B});
    }
  return MakePng(content);
}

std::vector<uint8_t> MakePngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  U32(chunk, width);
  U32(chunk, height);
  chunk.insert(chunk.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, not interlaced
  // The length counts only IHDR's 13 data bytes, while the CRC covers type and data, which is why
  // chunk begins with the type.
  U32(out, 13);
  out.insert(out.end(), chunk.begin(), chunk.end());
  U32(out, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  // An empty IDAT: the reader stops at it, before any pixel data.
  const uint8_t idat[] = {'I', 'D', 'A', 'T'};
  // Each empty chunk is a zero length, its type, and the CRC of the type alone.
  U32(out, 0);
  out.insert(out.end(), idat, idat + 4);
  U32(out, static_cast<uint32_t>(crc32(0, idat, 4)));
  const uint8_t end[] = {'I', 'E', 'N', 'D'};
  U32(out, 0);
  out.insert(out.end(), end, end + 4);
  U32(out, static_cast<uint32_t>(crc32(0, end, 4)));
  return out;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
