#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit RGB picture (rows top to bottom, 3 bytes per pixel, no padding) as
// a PNG file. Returns false when the file cannot be written.
bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb);

// The same with an alpha channel: 4 bytes per pixel, red, green, blue, alpha.
bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba);
