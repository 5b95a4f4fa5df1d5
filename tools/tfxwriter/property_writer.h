#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Writes the values of a component stream: a tag byte, then the payload.
//   2/3/4  8-, 16- or 32-bit signed integer      8/9  false / true
//   6      short string (1 length byte)          10   binary block (4-byte length)
//   7      identifier (1 length byte)            12   long string (4-byte length)
//   14     collection (items, then 0)            0    end of a list
// The bytes go to a vector that the caller owns and keeps alive while writing.
class TPropertyWriter {
public:
  static constexpr uint8_t kEndOfList = 0;
  static constexpr uint8_t kListStart = 1;
  static constexpr uint8_t kInt8 = 2;
  static constexpr uint8_t kInt16 = 3;
  static constexpr uint8_t kInt32 = 4;
  static constexpr uint8_t kString = 6;
  static constexpr uint8_t kIdent = 7;
  static constexpr uint8_t kFalse = 8;
  static constexpr uint8_t kTrue = 9;
  static constexpr uint8_t kBinary = 10;
  static constexpr uint8_t kLongString = 12;
  static constexpr uint8_t kCollection = 14;

  explicit TPropertyWriter(std::vector<uint8_t>& out) : out_(out) {}

  // A length byte and the bytes, no tag: property paths, class and component names.
  void ShortString(std::string_view text);
  void Tag(uint8_t tag) { out_.push_back(tag); }

  // In the smallest of tags 2, 3 and 4 that holds the value.
  void Integer(int32_t value);
  // Tag 6, or tag 12 when longer than 255 bytes.
  void String(std::string_view text);
  void Identifier(std::string_view name);
  void Boolean(bool value);
  // Tag 7 with the colour's name when it has one, else an integer.
  void Color(uint32_t value);
  void Binary(std::span<const uint8_t> bytes);

private:
  std::vector<uint8_t>& out_;
};
