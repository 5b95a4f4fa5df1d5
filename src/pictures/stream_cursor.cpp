/*
 * Hands out little-endian numbers and byte blocks from a stream through a 4096-byte buffer. Fill
 * refills the buffer, while Read copies out of it or, when the buffer is empty and the request is
 * large, reads straight into the destination. Need checks each count against Remaining first. The
 * destructor gives back the bytes that were buffered but not read.
 */
#include "stream_cursor.h"

#include <algorithm>
#include <cstring>

#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

namespace tobrix {

TStreamCursor::TStreamCursor(TStream& stream)
    : stream_(stream), streamLeft_(static_cast<uint64_t>(stream.Remaining())) {}

TStreamCursor::~TStreamCursor() {
  // Without this seek back, the stream would stand at the end of the last fill rather than after
  // the last byte handed out.
  if (end_ > pos_) stream_.Seek(-static_cast<int64_t>(end_ - pos_), TSeekOrigin::soCurrent);
}

void TStreamCursor::Fail() {
  throw EReadError("Stream read error");
}

void TStreamCursor::Need(uint64_t count) const {
  if (count > Remaining()) Fail();
}

void TStreamCursor::Fill() {
  // A fill never asks for more than the stream reported: a 10000-byte stream fills 4096, 4096,
  // then 1808 bytes.
  const auto want = static_cast<int64_t>(std::min<uint64_t>(kBufferSize, streamLeft_));
  const int64_t got = want > 0 ? stream_.Read(buffer_.data(), want) : 0;
  if (got <= 0) {
    // The stream ended before the size it reported: nothing more will come.
    streamLeft_ = 0;
    Fail();
  }
  pos_ = 0;
  end_ = static_cast<size_t>(got);
  streamLeft_ -= static_cast<uint64_t>(got);
}

uint8_t TStreamCursor::PeekU8() {
  if (pos_ == end_) Fill();
  return buffer_[pos_];
}

uint8_t TStreamCursor::ReadU8() {
  if (pos_ == end_) Fill();
  return buffer_[pos_++];
}

int16_t TStreamCursor::ReadI16() {
  uint8_t b[2];
  Read(b, 2);
  // Low byte first, so 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1 after the cast.
  return static_cast<int16_t>(b[0] | b[1] << 8);
}

uint32_t TStreamCursor::ReadU32() {
  uint8_t b[4];
  Read(b, 4);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void TStreamCursor::Read(void* out, size_t count) {
  Need(count);
  auto* dst = static_cast<uint8_t*>(out);
  while (count > 0) {
    if (pos_ == end_) {
      // Large reads go straight to the destination instead of through the buffer.
      if (count >= kBufferSize) {
        const int64_t got = stream_.Read(dst, static_cast<int64_t>(count));
        // The min keeps streamLeft_ from wrapping below zero if the stream returns more than it
        // reported.
        if (got > 0) streamLeft_ -= std::min<uint64_t>(static_cast<uint64_t>(got), streamLeft_);
        if (got != static_cast<int64_t>(count)) {
          streamLeft_ = 0;
          Fail();
        }
        return;
      }
      Fill();
    }
    const size_t n = std::min(count, end_ - pos_);
    std::memcpy(dst, buffer_.data() + pos_, n);
    pos_ += n;
    dst += n;
    count -= n;
  }
}

std::vector<uint8_t> TStreamCursor::ReadBlock(uint64_t count) {
  // Need runs before the vector is made, so a count above Remaining raises EReadError without
  // allocating anything.
  Need(count);
  std::vector<uint8_t> block(static_cast<size_t>(count));
  Read(block.data(), block.size());
  return block;
}

std::string TStreamCursor::ReadText(uint64_t count) {
  Need(count);
  std::string text(static_cast<size_t>(count), '\0');
  Read(text.data(), text.size());
  return text;
}

} // namespace tobrix
