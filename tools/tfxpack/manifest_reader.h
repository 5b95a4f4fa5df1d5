#pragma once
#include <string>
#include <string_view>

#include "manifest.h"

// Reads archive.json, the form `tfxdump --export` writes:
//
//   { "componentName": "", "items": [ { "name": "tree01", "file": "000.png", ... } ] }
//
// Per item: "name" (required, not empty, unique without regard to letter case),
// "file" (a name relative to the folder that does not lead out of it: not absolute,
// no ".." component), "patternWidth", "patternHeight", "skipWidth", "skipHeight" (32-bit
// integers, default 0), "systemMemory" (default false), "transparent" (default true),
// "transparentColor" (an unsigned 32-bit number or a colour name such as
// "clFuchsia", default 0), "bitsPerPixel" (1, 4, 8, 16, 24 or 32) and "compressed"
// (both optional; null counts as absent). What the reader of an archive computes
// ("index", "graphic", "width", "height", "cellWidth", "cellHeight", "surfaces",
// "patterns", "pixelsCrc32") is accepted and ignored, except that an item without a
// file whose "graphic" is "TDIB" holds an empty bitmap. Any other field, a field
// given twice, or a value of the wrong type is an error.
class TManifestReader {
public:
  // Raises EPackError; source names the document in messages (its path). Malformed
  // JSON is reported with its line and column.
  static TManifest Parse(std::string_view text, const std::string& source);
};
