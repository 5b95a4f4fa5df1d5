#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "manifest.h"

namespace tobrix {
class TPictureCollection;
} // namespace tobrix

// Gives the bytes of a file named in the manifest (relative to its folder), or raises
// EPackError saying why it cannot be read.
using TFileLoader = std::function<std::vector<uint8_t>(const std::string& file)>;

// Makes an archive from a manifest and the PNGs it names.
//
// Per item with a file: the PNG is read (TPngReader); pixels that the PNG makes fully
// transparent become the item's transparent colour, which the program leaves out when
// drawing (an error when the item is not transparent, and for pixels only partly
// transparent, since the archive has no other transparency); the bitmap is encoded
// as TEncodingChooser decides. Items without a file get no picture, or an empty
// bitmap when the manifest says so. The archive then has the item properties of the
// manifest, the component name, and an all-zero colour table.
//
// The colour key: the program draws a transparent picture's pixels at 16 bits per
// pixel (5-6-5) and leaves out those equal to its transparent colour there. A pixel
// of another colour that becomes that same 5-6-5 value would vanish too: a warning
// names the item and the first such pixel, or, when strict, an error.
class TArchivePacker {
public:
  explicit TArchivePacker(TFileLoader loader, bool strict = false)
      : loader_(std::move(loader)), strict_(strict) {}

  // The archive's bytes. Raises EPackError for the first item that cannot be packed.
  std::vector<uint8_t> Pack(const TManifest& manifest);

  // The warnings of the last Pack, one line each.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // Loads bytes into pictures (a collection bound to a started display, as the
  // program's) and checks that every item holds the pixels Pack gave it: the archive
  // as the program will read it. Raises EPackError with the reader's message when
  // the program would not load it.
  void Verify(const std::vector<uint8_t>& bytes, tobrix::TPictureCollection& pictures) const;

private:
  TFileLoader loader_;
  bool strict_;
  std::vector<std::string> warnings_;
  // Per item, the CRC-32 of its pixels as 8-bit RGB (0 without a picture).
  std::vector<uint32_t> crcs_;
};
