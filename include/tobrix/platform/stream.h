#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>

namespace tobrix {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A byte stream with sequential reads and seeks. Read() may return fewer bytes than
// asked at the end of the stream; ReadBuffer() demands them all.
class TOBRIX_API TStream : public TObject {
public:
  const char* ClassName() const override { return "TStream"; }

  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  int64_t Size();
  // Bytes between the current position and the end; never negative.
  int64_t Remaining();

  // Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
};

// A stream over bytes held in memory. It either owns a copy of the bytes or views
// bytes that the caller keeps alive for the stream's whole life.
class TOBRIX_API TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes);
  // Views [data, data + size) without copying; the caller keeps the bytes alive.
  TMemoryStream(const uint8_t* data, int64_t size);
  const char* ClassName() const override { return "TMemoryStream"; }

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  const uint8_t* Data() const { return data_; }
  int64_t DataSize() const { return size_; }

private:
  std::vector<uint8_t> owned_;
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

// A file opened for reading, other writers denied while it is open (an advisory
// shared lock). Raises EFOpenError "Cannot open file %s" when it cannot be opened.
class TOBRIX_API TFileStream : public TStream {
public:
  explicit TFileStream(const std::string& fileName);
  ~TFileStream() override;
  const char* ClassName() const override { return "TFileStream"; }

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
  int fd_ = -1;
};

} // namespace tobrix
