#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrix {

class TStream;

// A read cursor over the rest of a stream, read through a buffer of 4096 bytes.
// It learns how many bytes the stream has left when it is made and checks every
// read against that, so a length or count taken from the data is refused before
// anything is allocated for it. A short read raises EReadError "Stream read error".
// Numbers are little-endian.
//
// The stream must outlive the cursor and must not be read by anyone else meanwhile.
// When the cursor goes away it seeks the stream back over the bytes it buffered but
// did not hand out, so the stream stands right after the last byte read.
class TStreamCursor {
public:
  static constexpr size_t kBufferSize = 4096;

  explicit TStreamCursor(TStream& stream);
  ~TStreamCursor();
  TStreamCursor(const TStreamCursor&) = delete;
  TStreamCursor& operator=(const TStreamCursor&) = delete;

  // Bytes that can still be read.
  uint64_t Remaining() const { return (end_ - pos_) + streamLeft_; }

  // The next byte without reading it.
  uint8_t PeekU8();
  uint8_t ReadU8();
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  int16_t ReadI16();
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  uint32_t ReadU32();
  void Read(void* out, size_t count);
  // count bytes as a new vector or string.
  std::vector<uint8_t> ReadBlock(uint64_t count);
  std::string ReadText(uint64_t count);

private:
  // Checks that count bytes are left.
  void Need(uint64_t count) const;
  // Refills the empty buffer from the stream.
  void Fill();
  [[noreturn]] static void Fail();

  TStream& stream_;
  std::array<uint8_t, kBufferSize> buffer_{};
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t streamLeft_ = 0; // bytes of the stream not yet in the buffer
};

} // namespace tobrix
