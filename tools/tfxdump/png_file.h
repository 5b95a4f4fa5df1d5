#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGB picture (rows top to bottom, 3 bytes per pixel, no padding) as
// a PNG file. Raises EStreamError "Cannot create file %s" when the file cannot be
// written.
void WriteRGBPng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<uint8_t>& rgb);
