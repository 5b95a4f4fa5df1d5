#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One picture as archive.json describes it. Names are single-byte (Windows-1252)
// text, as the archive stores them.
struct TManifestItem {
  int Index = 0; // position in "items", for messages
  std::string Name;
  // The PNG, relative to the manifest's folder; empty when the item has no picture.
  std::string File;
  // Without a file: whether the item holds an empty bitmap (its "graphic" is
  // "TDIB") rather than no picture at all.
  bool EmptyBitmap = false;
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  int32_t SkipWidth = 0;
  int32_t SkipHeight = 0;
  bool SystemMemory = false;
  bool Transparent = true;
  uint32_t TransparentColor = 0;
  std::optional<int> BitsPerPixel; // chosen by tfxpack when absent
  std::optional<bool> Compressed;  // likewise

  // "item 3 "hero"", or "item 3" while the name is not known yet.
  std::string Label() const;
};

// The whole of archive.json.
struct TManifest {
  std::string ComponentName;
  std::vector<TManifestItem> Items;
};
