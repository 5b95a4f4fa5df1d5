// Fuzzes tfxpack's whole pack step on a folder held in memory. The input is the
// folder's archive.json, then a zero byte, then the bytes that every file the
// manifest names holds (a PNG, or anything else); without a zero byte no file can be
// read. The manifest is parsed (a "file" that would lead out of the folder is refused
// there), each named file is held to tfxpack's size bound for pictures and read as a
// PNG and encoded, the archive is written and then loaded back into the pictures of a
// started offscreen display, where every picture must hold the pixels it was given.
//
// EPackError is the packer's answer to bad input. Anything else (another exception,
// a crash, a sanitizer report, a leak) is a finding; so is an archive that the
// packer writes but the program would not load as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_packer.h"
#include "manifest_reader.h"
#include "offscreen_pictures.h"
#include "pack_error.h"
#include "pack_folder.h"
#include <tobrix/pictures/picture_collection.h>

using namespace tobrix;

namespace {

// Pictures of more pixels are refused here: encoding them several ways in this
// instrumented build takes longer than the run's time limit allows, and the limits
// of the PNG reader itself are tested apart.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 16;

TOffscreenPictures& Display() {
  // Never destroyed: see fuzz_archive.
  static TOffscreenPictures* display = new TOffscreenPictures("fuzz_pack");
  return *display;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* end = data + size;
  const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const std::string_view text(reinterpret_cast<const char*>(data),
                              static_cast<size_t>((zero ? zero : end) - data));
  const bool haveFile = zero != nullptr;
  const std::vector<uint8_t> file =
      haveFile ? std::vector<uint8_t>(zero + 1, end) : std::vector<uint8_t>();

  TArchivePacker packer([&](const std::string& name) -> std::vector<uint8_t> {
    if (!haveFile)
      throw EPackError("cannot read " + name);
    // The manifest reader lets only names inside the folder through.
    if (TPackFolder::NameProblem(name))
      std::abort();
    TPackFolder::CheckSize(name, static_cast<int64_t>(file.size()),
                           TPackFolder::kMaxPictureFileBytes);
    // The size of a PNG's picture, from its header chunk.
    if (file.size() >= 24 &&
        (uint64_t{BigEndian32(&file[16])} * BigEndian32(&file[20])) > kMaxFuzzPixels)
      throw EPackError(name + " is larger than the fuzz run packs");
    return file;
  });
  std::vector<uint8_t> archive;
  try {
    archive = packer.Pack(TManifestReader::Parse(text, "archive.json"));
  } catch (const EPackError&) {
    return 0;
  }
  TPictureCollection& pictures = Display().Pictures();
  try {
    packer.Verify(archive, pictures);
  } catch (const EPackError&) {
    std::abort(); // written, but not what the program reads back
  }
  pictures.Clear();
  return 0;
}
