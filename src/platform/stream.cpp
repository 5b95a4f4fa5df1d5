/*
 * Provides byte streams. TStream builds Size, Remaining and ReadBuffer on the Read and Seek each
 * subclass supplies. TMemoryStream reads from a byte block it owns or borrows, and TFileStream
 * reads a file through a read-only descriptor. Opening a file also tells the session layer, so a
 * recording notes the file and a replay checks it.
 */
#include <tobrix/platform/stream.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <tobrix/platform/exceptions.h>

#include "session/session_state.h"

namespace tobrix {

int64_t TStream::Size() {
  // Seeks to the end and back again, so the position is unchanged afterwards, but the stream must
  // support seeking.
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

int64_t TStream::Remaining() {
  const int64_t pos = Position();
  // Clamped at zero because a memory stream may sit past its end.
  return std::max<int64_t>(Size() - pos, 0);
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A negative count or a short read throws; a count of zero returns without reading.
  if (count < 0 || (count > 0 && Read(buffer, count) != count))
    throw EReadError("Stream read error");
}

TMemoryStream::TMemoryStream(std::vector<uint8_t> bytes)
    : owned_(std::move(bytes)), data_(owned_.data()), size_(static_cast<int64_t>(owned_.size())) {}

TMemoryStream::TMemoryStream(const uint8_t* data, int64_t size) : data_(data), size_(size) {}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || pos_ >= size_) return 0;
  const int64_t n = std::min(count, size_ - pos_);
  std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = pos_;
  if (origin == TSeekOrigin::soEnd) base = size_;
  // Only negative positions are clamped. Seeking past the end is allowed, and Read then returns 0.
  pos_ = std::max<int64_t>(base + offset, 0);
  return pos_;
}

TFileStream::TFileStream(const std::string& fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EFOpenError(Format("Cannot open file %s", {fileName}));
  // Other processes that also take the lock cannot write while the file is read.
  (void)::flock(fd_, LOCK_SH | LOCK_NB);
  // A recorded session notes the file's name, size and checksum; a replay checks them.
  session::DataFileOpened(fileName, fd_);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t total = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (total < count) {
    const ssize_t n = ::read(fd_, out + total, static_cast<size_t>(count - total));
    // read returns 0 at end of file and -1 on error; both stop the loop, so the caller gets only
    // the bytes read so far.
    if (n <= 0) break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  if (origin == TSeekOrigin::soEnd) whence = SEEK_END;
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // A failed lseek reports position 0 instead of an error.
  return r < 0 ? 0 : static_cast<int64_t>(r);
}

} // namespace tobrix
