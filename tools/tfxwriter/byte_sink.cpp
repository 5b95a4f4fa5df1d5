/*
 * Serialises numbers into the caller's vector low byte first, and lets a four-byte placeholder be
 * filled in once the bytes written after it are known.
 */
#include "byte_sink.h"

#include <stdexcept>

void TByteSink::U16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v));
  out_.push_back(static_cast<uint8_t>(v >> 8));
}

void TByteSink::U32(uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out_.push_back(static_cast<uint8_t>(v >> shift));
}

void TByteSink::Bytes(std::span<const uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void TByteSink::Text(std::string_view text) {
  out_.insert(out_.end(), text.begin(), text.end());
}

// The bounds check throws before any byte changes, so a failed patch leaves the vector as it was.
void TByteSink::PatchU32(size_t offset, uint32_t v) {
  if (offset + 4 > out_.size())
    throw std::out_of_range("patch outside the written bytes");
  for (int i = 0; i < 4; ++i)
    out_[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
