#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tobrix/platform/backend.h>

namespace tobrix {

// The records of a session file, in the order the program made them. The format is
// described in docs/session_format.md; every number is little-endian, "varint" is
// LEB128 of an unsigned number and signed ones are zigzag-coded first.
enum class TSessionRecord : uint8_t {
  Identity = 0x01,       // str title, str caption: the main window was made
  DataFile = 0x02,       // str name, u64 size, u64 checksum
  Seed = 0x03,           // u64: the engine's generator was seeded
  Event = 0x04,          // u8 kind, u16 key, u8 shift, u8 button, svarint x, y
  Clock = 0x05,          // svarint: milliseconds read, as the change from the last read
  ClockRepeat = 0x06,    // varint n: the millisecond clock read n more times, unchanged
  FineClock = 0x07,      // svarint: microseconds read, as the change from the last read
  Keyboard = 0x08,       // u8 n, n keys: the keyboard read; the keys that changed
  KeyPresses = 0x09,     // u8 n, n keys: the presses read
  Joystick = 0x0A,       // u8 id, u8 present, [svarint x, y, z, u32 buttons]
  Focus = 0x0B,          // u8: the focus read
  DisplayModes = 0x0C,   // varint n, n x (u16 width, u16 height, u8 bits)
  SetMode = 0x0D,        // u16 width, u16 height, u8 bits, u8 accepted
  Window = 0x0E,         // u8 made, str reason
  Audio = 0x0F,          // u8 opened
  Present = 0x10,        // a frame was presented: the end of a tick
  PresentChecked = 0x11, // u64 frame checksum: as Present, with the frame's checksum
  Value = 0x12,          // svarint: a value from outside (TSession::Value)
  End = 0x13,            // the program ended its session
};

// What the reader hands out: one record and its fields.
struct TSessionItem {
  TSessionRecord kind = TSessionRecord::End;
  std::string text;      // Identity: title; DataFile: name; Window: reason
  std::string text2;     // Identity: caption
  int64_t number = 0;    // Clock, FineClock, Value deltas/values; ClockRepeat count; Seed
  uint64_t size = 0;     // DataFile
  uint64_t checksum = 0; // DataFile, PresentChecked
  bool flag = false;     // Joystick present, Focus, SetMode accepted, Window made, Audio
  uint8_t id = 0;        // Joystick id
  TBackendEvent event;
  TJoystickState joystick;
  TVideoMode mode;
  std::vector<TVideoMode> modes;
  uint8_t keyCount = 0;
  std::array<uint8_t, 256> keys{};
};

// The head of a session file.
struct TSessionHeader {
  static constexpr uint16_t kVersion = 1;
  std::string engine;      // the engine's version, e.g. "1.0.03"
  uint32_t checkEvery = 1; // a checked present every this many ticks
  uint64_t seed = 0;       // the engine generator's first seed
};

// Writes a session file through a buffer that is made once, so that recording a frame
// allocates nothing; the buffer goes to the file when full, at Flush and at Close.
class TSessionWriter {
public:
  TSessionWriter() = default;
  ~TSessionWriter() { Close(); }
  TSessionWriter(const TSessionWriter&) = delete;
  TSessionWriter& operator=(const TSessionWriter&) = delete;

  bool Open(const std::string& path, const TSessionHeader& header, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();
  void Flush();
  // False once a write has failed (the disk is full): the recording stops there.
  bool Good() const { return good_; }

  void Identity(const std::string& title, const std::string& caption);
  void DataFile(const std::string& name, uint64_t size, uint64_t checksum);
  void Seed(uint64_t seed);
  void Event(const TBackendEvent& event);
  void Clock(uint32_t ms);
  void FineClock(uint64_t us);
  void Keyboard(const std::array<bool, 256>& down);
  void KeyPresses(const std::array<bool, 256>& pressed);
  void Joystick(int id, bool present, const TJoystickState& state);
  void Focus(bool focus);
  void DisplayModes(const std::vector<TVideoMode>& modes);
  void SetMode(const TVideoMode& mode, bool accepted);
  void Window(bool made, const std::string& reason);
  void Audio(bool opened);
  void Present(bool checked, uint64_t checksum);
  void Value(int64_t value);
  void End();

private:
  void Byte(uint8_t b);
  void Fixed(uint64_t v, int bytes);
  void Varint(uint64_t v);
  void Signed(int64_t v);
  void Text(const std::string& s);
  void Kind(TSessionRecord kind);
  void FlushRepeats();

  std::FILE* file_ = nullptr;
  bool good_ = true;
  std::array<uint8_t, 64 * 1024> buffer_{};
  size_t used_ = 0;
  bool clockRead_ = false;
  uint32_t lastMs_ = 0;
  uint64_t repeats_ = 0;
  uint64_t lastUs_ = 0;
  std::array<bool, 256> lastKeys_{};
};

// Reads a session file as untrusted input: every field is checked, strings and lists
// are bounded, and a damaged file gives an error naming the byte where it went wrong.
class TSessionReader {
public:
  TSessionReader() = default;
  ~TSessionReader();
  TSessionReader(const TSessionReader&) = delete;
  TSessionReader& operator=(const TSessionReader&) = delete;

  // Opens a file, or reads from memory (data must outlive the reader).
  bool Open(const std::string& path, std::string& error);
  bool OpenMemory(const uint8_t* data, size_t size, std::string& error);
  const TSessionHeader& Header() const { return header_; }

  // The next record into item; false at the end of the file (error empty) or on a
  // damaged record (error says what and where). Clock records carry the absolute value
  // read; a ClockRepeat carries that value and, in size, how many reads it stands for.
  bool Next(TSessionItem& item, std::string& error);
  // The offset of the next unread byte.
  uint64_t Offset() const { return offset_; }

private:
  bool ReadHeader(std::string& error);
  int Get(); // a byte, or -1 at the end
  bool Bytes(uint8_t* out, size_t n);
  bool Fixed(uint64_t& v, int bytes);
  bool Varint(uint64_t& v);
  bool Signed(int64_t& v);
  bool Text(std::string& s, size_t limit);
  bool Fail(std::string& error, const std::string& what) const;
  // A yes-or-no byte: 0 or 1 into flag; any other value is a damaged record.
  bool Flag(uint64_t value, bool& flag, std::string& error) const;

  std::FILE* file_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint64_t offset_ = 0;
  TSessionHeader header_;
  uint32_t lastMs_ = 0;
  uint64_t lastUs_ = 0;
  uint64_t recordStart_ = 0;
  std::string tooLong_; // why the last text could not be read, when it was too long
};

} // namespace tobrix
