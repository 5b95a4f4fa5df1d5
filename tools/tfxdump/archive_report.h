#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tobrix {
class TGraphic;
class TPictureCollection;
} // namespace tobrix

// The picture of a graphic as 8-bit RGB: rows top to bottom, red, green and blue
// per pixel, no padding. None for a graphic whose pixels this tool cannot read.
std::optional<std::vector<uint8_t>> GraphicRGB(const tobrix::TGraphic& graphic);

// The JSON report of a loaded collection: the holder's component name, then every
// item with its settings, graphic, surfaces, patterns and the CRC-32 of its RGB
// pixels. Strings are written as UTF-8 from the names' single-byte code page.
// files[i], when given and not empty, is written as item i's "file", the name of
// the PNG that holds its picture.
std::string ArchiveReport(const std::string& componentName,
                          const tobrix::TPictureCollection& pictures,
                          const std::vector<std::string>& files = {});
