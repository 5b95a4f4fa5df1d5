/*
 * Encodes a session as a byte stream and decodes it back. The writer appends a fixed head (magic,
 * format version, check interval, seed, engine text), then one kind byte per record followed by
 * that record's fields, buffering the bytes and folding unchanged clock reads into counts. The
 * reader checks the same head and hands records out one at a time through Next, refusing any field
 * outside its bounds. Both sides keep running clock totals, so clock records carry only the change
 * since the previous read, and both totals must start from zero together.
 */
#include "session_journal.h"

#include <cerrno>
#include <cstring>

namespace tobrix {

namespace {

// These are the first eight bytes of every file; ReadHeader refuses a file whose start differs.
constexpr char kMagic[8] = {'T', 'O', 'B', 'R', 'I', 'X', 'S', '\x1a'};
// Bounds on what a file may claim, so that a damaged one cannot ask for much memory.
constexpr size_t kMaxText = 4096;
// Caps the screen-mode list: the writer writes at most this many, and the reader refuses a larger
// count, so one record never allocates more than 256 modes.
constexpr uint64_t kMaxModes = 256;
// The largest check interval ReadHeader accepts; it refuses zero as well.
constexpr uint32_t kMaxCheckEvery = 1000000;

// Maps signed to unsigned so that small magnitudes stay short as varints: 0 gives 0, -1 gives 1, 1
// gives 2 and -2 gives 3. The arithmetic shift v >> 63 yields all ones for negative values.
uint64_t Zigzag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
// Inverse of Zigzag: the low bit selects the sign, so 3 gives 1 ^ -1 = -2.
int64_t Unzigzag(uint64_t v) {
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Formats only the low byte, which is used to name an unknown record kind.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", value & 0xFFu);
  return text;
}

} // namespace

// --- Writing ---

bool TSessionWriter::Open(const std::string& path, const TSessionHeader& header,
                          std::string& error) {
  // Closing first flushes and releases any file still open, so a second Open does not lose the
  // tail of the earlier recording.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Every running total is reset, so the first Clock and FineClock write absolute values, matching
  // the reader, whose totals also start at zero.
  good_ = true;
  used_ = 0;
  clockRead_ = false;
  repeats_ = 0;
  lastUs_ = 0;
  lastKeys_.fill(false);
  // The head is 8 magic bytes, a 2-byte version, a 4-byte check interval, an 8-byte seed, then the
  // engine text.
  for (char c : kMagic)
    Byte(static_cast<uint8_t>(c));
  Fixed(TSessionHeader::kVersion, 2);
  Fixed(header.checkEvery, 4);
  Fixed(header.seed, 8);
  Text(header.engine);
  return true;
}

void TSessionWriter::Close() {
  if (!file_)
    return;
  Flush();
  if (std::fclose(file_) != 0)
    good_ = false;
  file_ = nullptr;
}

void TSessionWriter::Flush() {
  if (!file_)
    return;
  // Pending repeats go into the buffer first so that they reach the file in this flush. Once a
  // write has failed, later data is dropped, but the buffer is still emptied.
  FlushRepeats();
  if (used_ > 0 && good_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_)
    good_ = false;
  used_ = 0;
  if (good_ && std::fflush(file_) != 0)
    good_ = false;
}

void TSessionWriter::Byte(uint8_t b) {
  // A full 64 KiB buffer is written out before the new byte is stored; after a failed write the
  // bytes are dropped, so memory use stays fixed.
  if (used_ == buffer_.size()) {
    if (good_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_)
      good_ = false;
    used_ = 0;
  }
  buffer_[used_++] = b;
}

void TSessionWriter::Fixed(uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    Byte(static_cast<uint8_t>(v >> (8 * i)));
}

void TSessionWriter::Varint(uint64_t v) {
  // Seven bits go in each byte, lowest group first, with the high bit set on every byte except the
  // last: 300 becomes 0xAC 0x02.
  while (v >= 0x80) {
    Byte(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  Byte(static_cast<uint8_t>(v));
}

void TSessionWriter::Signed(int64_t v) {
  Varint(Zigzag(v));
}

void TSessionWriter::Text(const std::string& s) {
  // Longer strings are cut to kMaxText bytes, so the length always fits its 2-byte field.
  const size_t n = std::min(s.size(), kMaxText);
  Fixed(n, 2);
  for (size_t i = 0; i < n; ++i)
    Byte(static_cast<uint8_t>(s[i]));
}

void TSessionWriter::FlushRepeats() {
  // A zero count writes nothing, which lets Kind call this before every record.
  if (repeats_ == 0)
    return;
  Byte(static_cast<uint8_t>(TSessionRecord::ClockRepeat));
  Varint(repeats_);
  repeats_ = 0;
}

void TSessionWriter::Kind(TSessionRecord kind) {
  // Any pending repeat count goes out before the new record, so the file keeps the order in which
  // the reads happened.
  FlushRepeats();
  Byte(static_cast<uint8_t>(kind));
}

void TSessionWriter::Identity(const std::string& title, const std::string& caption) {
  Kind(TSessionRecord::Identity);
  Text(title);
  Text(caption);
}

void TSessionWriter::DataFile(const std::string& name, uint64_t size, uint64_t checksum) {
  Kind(TSessionRecord::DataFile);
  Text(name);
  Fixed(size, 8);
  Fixed(checksum, 8);
}

void TSessionWriter::Seed(uint64_t seed) {
  Kind(TSessionRecord::Seed);
  Fixed(seed, 8);
}

void TSessionWriter::Event(const TBackendEvent& event) {
  Kind(TSessionRecord::Event);
  Byte(static_cast<uint8_t>(event.kind));
  Fixed(event.key, 2);
  Byte(event.shift);
  Byte(static_cast<uint8_t>(event.button));
  Signed(event.x);
  Signed(event.y);
}

void TSessionWriter::Clock(uint32_t ms) {
  // A program that waits for its next tick reads the clock many times per millisecond:
  // unchanged reads are counted, not written one by one.
  if (clockRead_ && ms == lastMs_) {
    ++repeats_;
    return;
  }
  Kind(TSessionRecord::Clock);
  // After the first read, the change is taken modulo 2^32 and read as a signed 32-bit value, so a
  // wrap stays small. Going from 4294967290 to 5 is written as 11, and the reader's 32-bit
  // addition lands back on 5.
  Signed(clockRead_ ? static_cast<int32_t>(ms - lastMs_) : static_cast<int64_t>(ms));
  clockRead_ = true;
  lastMs_ = ms;
}

void TSessionWriter::FineClock(uint64_t us) {
  Kind(TSessionRecord::FineClock);
  // Unsigned subtraction followed by a signed cast, so a clock that goes backwards is written as a
  // negative change.
  Signed(static_cast<int64_t>(us - lastUs_));
  lastUs_ = us;
}

void TSessionWriter::Keyboard(const std::array<bool, 256>& down) {
  Kind(TSessionRecord::Keyboard);
  // Key code 0 is no key: at most 255 keys change, which a byte counts.
  uint8_t changed = 0;
  // Only differences from the previous read are written. If key 65 was down and now 65 and 66 are,
  // the record holds the count 1, then key 66.
  for (size_t k = 1; k < down.size(); ++k)
    changed += down[k] != lastKeys_[k] ? 1 : 0;
  Byte(changed);
  for (size_t k = 1; k < down.size(); ++k)
    if (down[k] != lastKeys_[k])
      Byte(static_cast<uint8_t>(k));
  lastKeys_ = down;
  // Slot 0 is kept false so that it never shows up as a change.
  lastKeys_[0] = false;
}

void TSessionWriter::KeyPresses(const std::array<bool, 256>& pressed) {
  Kind(TSessionRecord::KeyPresses);
  uint8_t n = 0;
  // Unlike Keyboard, this lists every pressed key, not the changes.
  for (size_t k = 1; k < pressed.size(); ++k)
    n += pressed[k] ? 1 : 0;
  Byte(n);
  for (size_t k = 1; k < pressed.size(); ++k)
    if (pressed[k])
      Byte(static_cast<uint8_t>(k));
}

void TSessionWriter::Joystick(int id, bool present, const TJoystickState& state) {
  Kind(TSessionRecord::Joystick);
  // Only the low byte of id is kept. An absent pad writes no axes or buttons, and the reader then
  // hands out a zeroed state.
  Byte(static_cast<uint8_t>(id));
  Byte(present ? 1 : 0);
  if (!present)
    return;
  Signed(state.X);
  Signed(state.Y);
  Signed(state.Z);
  Fixed(state.Buttons, 4);
}

void TSessionWriter::Focus(bool focus) {
  Kind(TSessionRecord::Focus);
  Byte(focus ? 1 : 0);
}

void TSessionWriter::DisplayModes(const std::vector<TVideoMode>& modes) {
  Kind(TSessionRecord::DisplayModes);
  // At most kMaxModes entries are written, matching the reader's bound. Width and height keep only
  // their low 16 bits, and the bit count keeps its low byte.
  const size_t n = std::min<size_t>(modes.size(), kMaxModes);
  Varint(n);
  for (size_t i = 0; i < n; ++i) {
    Fixed(static_cast<uint16_t>(modes[i].Width), 2);
    Fixed(static_cast<uint16_t>(modes[i].Height), 2);
    Byte(static_cast<uint8_t>(modes[i].BitCount));
  }
}

void TSessionWriter::SetMode(const TVideoMode& mode, bool accepted) {
  Kind(TSessionRecord::SetMode);
  Fixed(static_cast<uint16_t>(mode.Width), 2);
  Fixed(static_cast<uint16_t>(mode.Height), 2);
  Byte(static_cast<uint8_t>(mode.BitCount));
  Byte(accepted ? 1 : 0);
}

void TSessionWriter::Window(bool made, const std::string& reason) {
  Kind(TSessionRecord::Window);
  Byte(made ? 1 : 0);
  Text(reason);
}

void TSessionWriter::Audio(bool opened) {
  Kind(TSessionRecord::Audio);
  Byte(opened ? 1 : 0);
}

void TSessionWriter::Present(bool checked, uint64_t checksum) {
  // A checked present is its own kind and carries the 8-byte frame checksum; an unchecked one is
  // the kind byte alone.
  Kind(checked ? TSessionRecord::PresentChecked : TSessionRecord::Present);
  if (checked)
    Fixed(checksum, 8);
}

void TSessionWriter::Value(int64_t value) {
  Kind(TSessionRecord::Value);
  Signed(value);
}

void TSessionWriter::End() {
  Kind(TSessionRecord::End);
}

// --- Reading ---

TSessionReader::~TSessionReader() {
  // Only file mode holds a handle; in memory mode the data belongs to the caller.
  if (file_)
    std::fclose(file_);
}

bool TSessionReader::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return ReadHeader(error);
}

bool TSessionReader::OpenMemory(const uint8_t* data, size_t size, std::string& error) {
  data_ = data;
  size_ = size;
  return ReadHeader(error);
}

int TSessionReader::Get() {
  // Both modes advance offset_, which Fail and Offset report. getc's end of file and the end of
  // the memory block both become -1.
  int c = -1;
  if (file_)
    c = std::getc(file_);
  else if (offset_ < size_)
    c = data_[offset_];
  if (c >= 0)
    ++offset_;
  return c < 0 ? -1 : c;
}

bool TSessionReader::Bytes(uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int c = Get();
    if (c < 0)
      return false;
    out[i] = static_cast<uint8_t>(c);
  }
  return true;
}

bool TSessionReader::Fixed(uint64_t& v, int bytes) {
  v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int c = Get();
    if (c < 0)
      return false;
    v |= static_cast<uint64_t>(c) << (8 * i);
  }
  return true;
}

bool TSessionReader::Varint(uint64_t& v) {
  v = 0;
  // A 64-bit value takes at most ten bytes. The tenth byte, at shift 63, may only add bit 0, so
  // any higher bit, or one more continuation byte, makes the number invalid instead of silently
  // cutting it.
  for (int shift = 0; shift < 64; shift += 7) {
    const int c = Get();
    if (c < 0)
      return false;
    v |= static_cast<uint64_t>(c & 0x7F) << shift;
    if ((c & 0x80) == 0)
      return shift < 63 || (c & 0x7E) == 0; // no bits beyond the 64th
  }
  return false; // longer than any 64-bit number
}

bool TSessionReader::Signed(int64_t& v) {
  uint64_t u = 0;
  if (!Varint(u))
    return false;
  v = Unzigzag(u);
  return true;
}

bool TSessionReader::Text(std::string& s, size_t limit) {
  uint64_t n = 0;
  if (!Fixed(n, 2))
    return false;
  // The length is checked before resize, so a damaged count cannot cause a large allocation; the
  // reason is kept in tooLong_ for Fail.
  if (n > limit) {
    tooLong_ = "a text of " + std::to_string(n) + " bytes, more than " + std::to_string(limit);
    return false;
  }
  s.resize(n);
  return Bytes(reinterpret_cast<uint8_t*>(s.data()), n);
}

bool TSessionReader::Fail(std::string& error, const std::string& what) const {
  // The position given is the start of the record being read, not of the faulty field. A stored
  // too-long reason takes the place of what.
  error = "byte " + std::to_string(recordStart_) + ": " + (tooLong_.empty() ? what : tooLong_);
  return false;
}

bool TSessionReader::Flag(uint64_t value, bool& flag, std::string& error) const {
  if (value > 1)
    return Fail(error, "a yes-or-no field holding " + std::to_string(value));
  flag = value == 1;
  return true;
}

bool TSessionReader::ReadHeader(std::string& error) {
  uint8_t magic[8];
  // A file shorter than the magic and a file with the wrong magic give the same error.
  if (!Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
    error = "not a session recording";
    return false;
  }
  uint64_t version = 0, every = 0, seed = 0;
  // Here the engine text is bounded at 256 bytes.
  if (!Fixed(version, 2) || !Fixed(every, 4) || !Fixed(seed, 8) || !Text(header_.engine, 256)) {
    error = "the recording's head is cut short";
    return false;
  }
  if (version != TSessionHeader::kVersion) {
    error = "the recording has format version " + std::to_string(version) +
            ", this engine reads version " + std::to_string(TSessionHeader::kVersion);
    return false;
  }
  if (every < 1 || every > kMaxCheckEvery) {
    error = "the recording checks its frames every " + std::to_string(every) +
            " ticks, which is not 1 to " + std::to_string(kMaxCheckEvery);
    return false;
  }
  header_.checkEvery = static_cast<uint32_t>(every);
  header_.seed = seed;
  return true;
}

bool TSessionReader::Next(TSessionItem& item, std::string& error) {
  // error is cleared first, so a false return with an empty error means the file ended exactly at
  // a record boundary.
  error.clear();
  // The kind byte's offset is kept so that errors point at the record's start. Fields a record
  // does not carry keep whatever earlier records left in item.
  recordStart_ = offset_;
  const int c = Get();
  if (c < 0)
    return false;
  // The byte is cast first and checked by the switch; any value no case matches reaches the error
  // at the end.
  item.kind = static_cast<TSessionRecord>(c);
  const std::string cut = "the record is cut short";
  uint64_t u = 0, v = 0;
  int64_t s = 0;
  switch (item.kind) {
  case TSessionRecord::Identity:
    if (!Text(item.text, kMaxText) || !Text(item.text2, kMaxText))
      return Fail(error, cut);
    return true;
  case TSessionRecord::DataFile:
    if (!Text(item.text, kMaxText) || !Fixed(item.size, 8) || !Fixed(item.checksum, 8))
      return Fail(error, cut);
    return true;
  case TSessionRecord::Seed:
    if (!Fixed(u, 8))
      return Fail(error, cut);
    item.number = static_cast<int64_t>(u);
    return true;
  case TSessionRecord::Event: {
    uint64_t kind = 0, key = 0, shift = 0, button = 0;
    int64_t x = 0, y = 0;
    if (!Fixed(kind, 1) || !Fixed(key, 2) || !Fixed(shift, 1) || !Fixed(button, 1) || !Signed(x) ||
        !Signed(y))
      return Fail(error, cut);
    // Every field is checked against its type's range before item.event is touched.
    if (kind > static_cast<uint64_t>(TBackendEvent::Kind::MouseMove))
      return Fail(error, "an event of unknown kind " + std::to_string(kind));
    if (button > mbMiddle || shift > (ssShift | ssAlt | ssCtrl) || key > 255 || x < INT32_MIN ||
        x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
      return Fail(error, "an event with a field out of range");
    item.event = {};
    item.event.kind = static_cast<TBackendEvent::Kind>(kind);
    item.event.key = static_cast<uint16_t>(key);
    item.event.shift = static_cast<TShiftState>(shift);
    item.event.button = static_cast<TMouseButton>(button);
    item.event.x = static_cast<int32_t>(x);
    item.event.y = static_cast<int32_t>(y);
    return true;
  }
  case TSessionRecord::Clock:
    if (!Signed(s))
      return Fail(error, cut);
    // The running total wraps as a 32-bit value, just as the writer's difference did, and
    // item.number receives the absolute reading.
    lastMs_ += static_cast<uint32_t>(s);
    item.number = lastMs_;
    return true;
  case TSessionRecord::ClockRepeat:
    if (!Varint(u))
      return Fail(error, cut);
    // The writer never emits a zero count, so a zero count is treated as damage.
    if (u == 0)
      return Fail(error, "a clock repeat of 0 reads");
    item.number = lastMs_;
    item.size = u;
    return true;
  case TSessionRecord::FineClock:
    if (!Signed(s))
      return Fail(error, cut);
    lastUs_ += static_cast<uint64_t>(s);
    item.number = static_cast<int64_t>(lastUs_);
    return true;
  case TSessionRecord::Keyboard:
  case TSessionRecord::KeyPresses:
    if (!Fixed(u, 1))
      return Fail(error, cut);
    // The count byte is at most 255 and keys has 256 slots, so Bytes stays within the array.
    item.keyCount = static_cast<uint8_t>(u);
    if (!Bytes(item.keys.data(), item.keyCount))
      return Fail(error, cut);
    return true;
  case TSessionRecord::Joystick: {
    uint64_t id = 0, present = 0;
    if (!Fixed(id, 1) || !Fixed(present, 1))
      return Fail(error, cut);
    if (present > 1)
      return Fail(error, "a game pad record that is neither there nor absent");
    item.id = static_cast<uint8_t>(id);
    item.flag = present == 1;
    // The state is zeroed first, so an absent pad hands out a blank state instead of the previous
    // record's.
    item.joystick = {};
    if (!item.flag)
      return true;
    int64_t x = 0, y = 0, z = 0;
    if (!Signed(x) || !Signed(y) || !Signed(z) || !Fixed(u, 4))
      return Fail(error, cut);
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX || z < INT32_MIN ||
        z > INT32_MAX)
      return Fail(error, "a game pad axis out of range");
    item.joystick = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z),
                     static_cast<uint32_t>(u)};
    return true;
  }
  case TSessionRecord::Focus:
  case TSessionRecord::Audio:
    if (!Fixed(u, 1))
      return Fail(error, cut);
    return Flag(u, item.flag, error);
  case TSessionRecord::DisplayModes:
    if (!Varint(u))
      return Fail(error, cut);
    if (u > kMaxModes)
      return Fail(error, "a list of " + std::to_string(u) + " screen modes");
    // item is reused across calls, so the list is cleared before it is filled.
    item.modes.clear();
    for (uint64_t i = 0; i < u; ++i) {
      uint64_t w = 0, h = 0, bits = 0;
      if (!Fixed(w, 2) || !Fixed(h, 2) || !Fixed(bits, 1))
        return Fail(error, cut);
      item.modes.push_back({static_cast<int>(w), static_cast<int>(h), static_cast<int>(bits)});
    }
    return true;
  case TSessionRecord::SetMode: {
    uint64_t w = 0, h = 0, bits = 0;
    if (!Fixed(w, 2) || !Fixed(h, 2) || !Fixed(bits, 1) || !Fixed(v, 1))
      return Fail(error, cut);
    item.mode = {static_cast<int>(w), static_cast<int>(h), static_cast<int>(bits)};
    return Flag(v, item.flag, error);
  }
  case TSessionRecord::Window:
    if (!Fixed(u, 1) || !Text(item.text, kMaxText))
      return Fail(error, cut);
    return Flag(u, item.flag, error);
  case TSessionRecord::Present:
    return true;
  case TSessionRecord::PresentChecked:
    if (!Fixed(item.checksum, 8))
      return Fail(error, cut);
    return true;
  case TSessionRecord::Value:
    if (!Signed(s))
      return Fail(error, cut);
    item.number = s;
    return true;
  case TSessionRecord::End:
    return true;
  }
  // Reached for any kind byte the switch does not handle; the byte is shown in hex.
  return Fail(error, "a record of unknown kind " + Hex(static_cast<unsigned>(c)));
}

} // namespace tobrix
