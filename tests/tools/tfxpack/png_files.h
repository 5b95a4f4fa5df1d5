#pragma once
// PNG files of every kind the packer takes, written with libpng for the tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "png_write.h"
#include "raster_image.h"

struct TPngContent {
  int ColorType = 2; // PNG_COLOR_TYPE_RGB; 0 grey, 3 palette, 4 grey+alpha, 6 RGBA
  int BitDepth = 8;
  int32_t Width = 0;
  int32_t Height = 0;
  // Samples in the PNG's own layout, rows top first, each row's samples packed as
  // libpng takes them (for 16 bits: big-endian pairs).
  std::vector<uint8_t> Rows = {};
  std::vector<TRgb> Palette = {};         // palette pictures
  std::vector<uint8_t> PaletteAlpha = {}; // tRNS of a palette picture
  std::optional<TSignificantBits> SignificantBits = std::nullopt;
  bool Interlaced = false;
};

std::vector<uint8_t> MakePng(const TPngContent& content);
// An 8-bit RGB PNG of the picture.
std::vector<uint8_t> MakeRgbPng(const TRasterImage& image,
                                const std::optional<TSignificantBits>& bits = std::nullopt);
// A PNG of only a header claiming width x height, and no pixel data.
std::vector<uint8_t> MakePngHeaderOnly(uint32_t width, uint32_t height);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& path);
