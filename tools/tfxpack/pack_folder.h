#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture_limits.h"

// The folder that tfxpack packs. Such folders are downloaded and shared, so their
// archive.json is untrusted: a file it names is read only when it is a regular file
// inside the folder, reached without leaving it, and no larger than a file of its
// kind can usefully be.
//
// A name is checked as text first (NameProblem: relative, no "..", no zero byte),
// then resolved: a symbolic link that leads out of the folder is refused, one that
// stays inside is followed. The file is then opened along its resolved path one
// component at a time without following any link, and without blocking (a named
// pipe would otherwise hang the open), and its type and size are taken from the open
// descriptor before anything is read. What is read is therefore what was checked,
// even if the folder changes in between.
class TPackFolder {
public:
  // archive.json: a few hundred bytes per item; this is room for tens of thousands.
  static constexpr int64_t kMaxManifestBytes = int64_t{64} << 20;
  // A PNG of the largest picture tfxpack takes: at most 8 bytes per pixel (16-bit
  // samples with alpha) and a filter byte per row, stored without compression, plus
  // room for the chunks around the pixels.
  static constexpr int64_t kMaxPictureFileBytes =
      tobrix::kMaxExpandedPixels * 9 + (int64_t{16} << 20);

  // Raises EPackError when dir cannot be read or is not a folder.
  explicit TPackFolder(const std::string& dir);

  // The bytes of DIR/archive.json.
  std::vector<uint8_t> ReadManifest() const;
  // The bytes of a file that the manifest names (relative to the folder).
  std::vector<uint8_t> ReadPicture(const std::string& file) const;

  // Why the text of a manifest's "file" cannot name a file inside the folder: an
  // absolute path, a ".." component, a zero byte. None when it can.
  static std::optional<std::string> NameProblem(std::string_view file);

  // Raises EPackError when a file of size bytes is over the limit for its kind.
  static void CheckSize(const std::string& file, int64_t size, int64_t limit);

private:
  std::vector<uint8_t> Read(const std::string& file, int64_t limit) const;

  std::filesystem::path dir_;  // as given, for messages
  std::filesystem::path real_; // with every link resolved
};
