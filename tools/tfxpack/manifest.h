#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_writer.h"

// One picture as archive.json describes it. Names are single-byte (Windows-1252)
// text, as the archive stores them.
struct TManifestItem {
  int Index = 0; // position in "items", for messages
  // The name and the stored properties, as the archive gets them; no picture yet.
  TArchiveItem Settings;
  // The PNG, relative to the manifest's folder; empty when the item has no picture.
  std::string File;
  // Without a file: whether the item holds an empty bitmap (its "graphic" is
  // "TDIB") rather than no picture at all.
  bool EmptyBitmap = false;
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
