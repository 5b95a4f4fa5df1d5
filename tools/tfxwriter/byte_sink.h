#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Appends little-endian numbers and raw bytes to a byte vector that the caller owns
// and keeps alive while the sink is used.
class TByteSink {
public:
  explicit TByteSink(std::vector<uint8_t>& out) : out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(std::span<const uint8_t> bytes);
  void Text(std::string_view text);
  // Overwrites four bytes written earlier at offset.
  void PatchU32(size_t offset, uint32_t v);

  size_t Size() const { return out_.size(); }

private:
  std::vector<uint8_t>& out_;
};
