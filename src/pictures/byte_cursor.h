#pragma once
#include <cstddef>
#include <cstdint>

namespace tobrix {

// A read cursor over a span of bytes that checks every read against what is left.
// The Read functions raise EReadError "Stream read error" on a short span; the Try
// functions report it instead, for decoders whose data may simply stop.
// Numbers are little-endian. The bytes are not owned and must outlive the cursor.
class TByteCursor {
public:
  TByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Offset() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }

  uint8_t ReadU8() {
    Need(1);
    return data_[pos_++];
  }
  uint16_t ReadU16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t ReadU32() {
    Need(4);
    const uint32_t v =
        static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
        static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  void Skip(size_t count) {
    Need(count);
    pos_ += count;
  }

  // Reads one byte into value; false, with nothing read, at the end of the span.
  bool TryReadU8(uint8_t& value) {
    if (pos_ >= size_)
      return false;
    value = data_[pos_++];
    return true;
  }
  // Points view at the next count bytes and steps over them; false, with nothing
  // read, when fewer are left. view lives as long as the span.
  bool TryView(size_t count, const uint8_t*& view) {
    if (count > size_ - pos_)
      return false;
    view = data_ + pos_;
    pos_ += count;
    return true;
  }
  // Skips one byte if there is one.
  void SkipIfAny() {
    if (pos_ < size_)
      ++pos_;
  }

private:
  void Need(size_t count) const {
    if (count > size_ - pos_)
      Fail();
  }
  [[noreturn]] static void Fail();

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

} // namespace tobrix
