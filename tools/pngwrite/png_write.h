#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Bits that carry information in each of red, green and blue, written as the PNG's
// sBIT chunk: a picture that came from 5-6-5 pixels says {5, 6, 5}, so that a reader
// can store it in that layout again.
using TSignificantBits = std::array<uint8_t, 3>;

// Writes an 8-bit RGB picture (rows top to bottom, 3 bytes per pixel, no padding) as
// a PNG file. Returns false when the file cannot be written.
bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb,
                 const std::optional<TSignificantBits>& significantBits = std::nullopt);

// The same with an alpha channel: 4 bytes per pixel, red, green, blue, alpha. Alpha
// counts all its 8 bits in the sBIT chunk.
bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba,
                  const std::optional<TSignificantBits>& significantBits = std::nullopt);
