#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>

namespace tobrix {

/// What the offset of TStream::Seek counts from: the first byte (soBeginning), the
/// current position (soCurrent) or the end, one past the last byte (soEnd).
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

/// A byte stream with sequential reads and seeks. Read() may return fewer bytes than
/// asked at the end of the stream; ReadBuffer() demands them all.
class TOBRIX_API TStream : public TObject {
public:
  const char* ClassName() const override { return "TStream"; }

  /// Copies up to count bytes from the position into buffer and moves past them;
  /// returns how many were copied, 0 at the end or for a count of 0 or less.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  /// Moves the position to offset bytes from origin and returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  /// The position in bytes from the beginning.
  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  /// Moves the position to pos bytes from the beginning.
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  /// The length of the stream in bytes; leaves the position as it was.
  int64_t Size();
  /// Bytes between the current position and the end; never negative.
  int64_t Remaining();

  /// Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
};

/// A stream over bytes held in memory. It either owns a copy of the bytes or views
/// bytes that the caller keeps alive for the stream's whole life.
class TOBRIX_API TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  /// Owns bytes; the position starts at 0.
  explicit TMemoryStream(std::vector<uint8_t> bytes);
  /// Views [data, data + size) without copying; the caller keeps the bytes alive.
  TMemoryStream(const uint8_t* data, int64_t size);
  const char* ClassName() const override { return "TMemoryStream"; }

  int64_t Read(void* buffer, int64_t count) override;
  /// As TStream::Seek; a position before the beginning becomes 0, one past the end
  /// is kept (reads there return 0).
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  /// The first byte: the stream's own copy or the caller's bytes; valid as long as
  /// the stream.
  const uint8_t* Data() const { return data_; }
  /// The number of bytes held.
  int64_t DataSize() const { return size_; }

private:
  std::vector<uint8_t> owned_;
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

/// A file opened for reading, other writers denied while it is open (an advisory
/// shared lock). Raises EFOpenError "Cannot open file %s" when it cannot be opened.
class TOBRIX_API TFileStream : public TStream {
public:
  /// Opens fileName for reading, at position 0.
  explicit TFileStream(const std::string& fileName);
  /// Closes the file, which ends the lock.
  ~TFileStream() override;
  const char* ClassName() const override { return "TFileStream"; }

  int64_t Read(void* buffer, int64_t count) override;
  /// As TStream::Seek; a seek the file refuses (before its beginning) answers 0.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
  int fd_ = -1;
};

} // namespace tobrix
