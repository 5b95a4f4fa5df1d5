/*
 * Keeps the one process-wide record-or-replay session and routes the engine's outside inputs
 * through it. session::Begin picks replay when TOBRIX_REPLAY is set, else recording to a path from
 * TSession::Record or TOBRIX_RECORD, else no session. It returns the backend the application
 * should use: a TReplayBackend answering from the file, a TRecordingBackend wrapping the given
 * backend, or the given backend itself. Generator seeds, data files and outside values pass
 * through here, so they are written while recording and checked or replaced while replaying.
 * session::End finishes the session and, after a replay that is not identical, exits with its
 * status.
 */
#include <tobrix/platform/session.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include <unistd.h>

#include "session_backends.h"
#include "session_journal.h"
#include "session_state.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/random.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#ifndef TOBRIX_ENGINE_VERSION
#define TOBRIX_ENGINE_VERSION "unknown"
#endif

namespace tobrix {

namespace {

// The session of the application that exists now, if it records or replays.
struct TSessionState {
  std::string recordPath; // asked for by TSession::Record, taken by the next Begin
  std::unique_ptr<TSessionWriter> writer;
  std::unique_ptr<TRecordingBackend> recorder;
  std::unique_ptr<TReplayBackend> replay;
};

// Set while the session seeds the engine's generator itself, so that its own seeding
// is not taken for one of the program's.
bool sessionSeeding = false;

// Begin's own seeding goes through this function so that TRandom::Seed does not pass it on to
// session::Seeded; that value is carried by the header, not by a Seed record.
void SeedFromSession(uint64_t seed) {
  sessionSeeding = true;
  Random().Seed(seed);
  sessionSeeding = false;
}

TSessionState& State() {
  static TSessionState state;
  return state;
}

uint64_t Entropy() {
  std::random_device device;
  // Two draws are combined into 64 bits, one of them shifted into the high half.
  return (uint64_t{device()} << 32) ^ device();
}

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// FIRST-LAST, FIRST- or -LAST, ticks counted from 1.
bool ParseTicks(const std::string& text, uint64_t& first, uint64_t& last) {
  // "5-" gives ticks 5 to UINT64_MAX, "-20" gives 1 to 20, and "-" alone gives every tick. "3-2",
  // "0-5", "5x-7" and "a-5" are refused; the last one is refused because stoull throws.
  const size_t dash = text.find('-');
  if (dash == std::string::npos)
    return false;
  first = 1;
  last = UINT64_MAX;
  try {
    size_t used = 0;
    if (dash > 0) {
      first = std::stoull(text.substr(0, dash), &used);
      if (used != dash)
        return false;
    }
    if (dash + 1 < text.size()) {
      last = std::stoull(text.substr(dash + 1), &used);
      if (used != text.size() - dash - 1)
        return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return first >= 1 && first <= last;
}

// Exit status 2 is also what a refused replay returns from End.
[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "replay: %s\n", why.c_str());
  std::exit(2);
}

// own is not wrapped, because a replay answers every backend call from the recording. The engine
// version must match exactly, or the run stops with status 2.
TBackend& BeginReplay(TBackend& own, const std::string& path) {
  (void)own;
  TSessionState& state = State();
  auto reader = std::make_unique<TSessionReader>();
  std::string error;
  if (!reader->Open(path, error))
    Refuse(path + ": " + error);
  const TSessionHeader header = reader->Header();
  if (header.engine != TOBRIX_ENGINE_VERSION)
    Refuse(path + ": the recording was made on engine " + header.engine + ", this is engine " +
           TOBRIX_ENGINE_VERSION);
  state.replay = std::make_unique<TReplayBackend>(std::move(reader), path);
  const char* png = Environment("TOBRIX_REPLAY_PNG");
  const char* gif = Environment("TOBRIX_REPLAY_GIF");
  if (png || gif) {
    uint64_t first = 1, last = UINT64_MAX;
    if (const char* ticks = Environment("TOBRIX_REPLAY_TICKS"))
      if (!ParseTicks(ticks, first, last))
        Refuse(std::string("TOBRIX_REPLAY_TICKS is \"") + ticks +
               "\", not FIRST-LAST (ticks from 1)");
    if (png) {
      std::error_code ec;
      std::filesystem::create_directories(png, ec);
      if (ec)
        Refuse(std::string("cannot make ") + png + ": " + ec.message());
    }
    // Frames are written only when a PNG folder or a GIF file is named, and the tick range limits
    // which presented ticks are written.
    state.replay->SetFrameOutput(png ? png : "", gif ? gif : "", first, last);
  }
  // Seeding comes last and uses the recorded seed, so the program starts from the recording's
  // random numbers.
  SeedFromSession(header.seed);
  return *state.replay;
}

} // namespace

TRandom& Random() {
  static TRandom random(Entropy());
  return random;
}

void TRandom::Seed(uint64_t seed) {
  // Only the global generator is tied to the session: while recording its seed is written, and
  // while replaying it is replaced by the recorded one. Other TRandom objects seed as asked.
  if (this == &Random() && !sessionSeeding)
    seed = session::Seeded(seed);
  Start(seed);
}

namespace session {

TBackend& Begin(TBackend& own) {
  TSessionState& state = State();
  // A session left over from an application that was not destroyed ends here.
  state.recorder.reset();
  state.writer.reset();
  state.replay.reset();
  if (const char* replay = Environment("TOBRIX_REPLAY"))
    return BeginReplay(own, replay);
  std::string path = std::move(state.recordPath);
  state.recordPath.clear();
  if (path.empty())
    if (const char* record = Environment("TOBRIX_RECORD"))
      path = record;
  const uint64_t seed = Entropy();
  if (path.empty()) {
    SeedFromSession(seed);
    return own;
  }
  TSessionHeader header;
  header.engine = TOBRIX_ENGINE_VERSION;
  header.seed = seed;
  // Only a whole decimal number from 1 to 1000000 is accepted; anything else leaves the header's
  // default.
  if (const char* every = Environment("TOBRIX_RECORD_CHECK_EVERY")) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(every, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 1000000)
      header.checkEvery = static_cast<uint32_t>(n);
  }
  auto writer = std::make_unique<TSessionWriter>();
  std::string error;
  if (!writer->Open(path, header, error)) {
    // The program runs on without a recording rather than not at all.
    std::fprintf(stderr, "tobrix: no recording: %s\n", error.c_str());
    SeedFromSession(seed);
    return own;
  }
  state.writer = std::move(writer);
  // The recorder holds a reference to the writer, which is why End and Begin reset the recorder
  // before the writer.
  state.recorder = std::make_unique<TRecordingBackend>(own, *state.writer, header.checkEvery);
  SeedFromSession(seed); // the head holds it
  return *state.recorder;
}

void End() {
  TSessionState& state = State();
  if (state.writer) {
    // The end record goes in before Close, so a replay of a complete run finds it and reports no
    // early stop.
    state.writer->End();
    state.writer->Close();
    if (!state.writer->Good())
      std::fprintf(stderr, "tobrix: the recording could not be written in full\n");
    state.recorder.reset();
    state.writer.reset();
  }
  if (state.replay) {
    int status = 0;
    const std::string report = state.replay->Finish(status);
    state.replay.reset();
    // "identical" is the replay's result; anything else is an error.
    std::fprintf(status == 0 ? stdout : stderr, "%s\n", report.c_str());
    std::fflush(stdout);
    // Exits with the replay's status: 1 when the run differs, 2 when it was refused.
    if (status != 0)
      std::exit(status);
  }
}

bool Flush() {
  TSessionState& state = State();
  if (!state.writer)
    return false;
  state.writer->Flush();
  return true;
}

void DataFileOpened(const std::string& path, int fd) {
  TSessionState& state = State();
  if (!state.writer && !state.replay)
    return;
  // The name without its folder: the same file may lie elsewhere on another machine.
  const std::string name = std::filesystem::path(path).filename().string();
  uint64_t size = 0;
  XXH3_state_t hash;
  XXH3_64bits_reset(&hash);
  // Read through the stream's own descriptor, at its own offsets: what is checked is
  // what the program reads.
  unsigned char block[16384];
  ssize_t n = 0;
  // pread reads at explicit offsets and leaves the descriptor's file position where it was, so the
  // program's own later reads start unchanged. The loop ends at end of file (0) or on a read error
  // (-1).
  while ((n = ::pread(fd, block, sizeof block, static_cast<off_t>(size))) > 0) {
    XXH3_64bits_update(&hash, block, static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  const uint64_t checksum = XXH3_64bits_digest(&hash);
  if (state.writer)
    state.writer->DataFile(name, size, checksum);
  else
    state.replay->DataFileOpened(name, size, checksum);
}

uint64_t Seeded(uint64_t seed) {
  TSessionState& state = State();
  if (state.writer)
    state.writer->Seed(seed);
  else if (state.replay)
    return state.replay->Seeded(seed);
  return seed;
}

} // namespace session

bool TSession::Recording() {
  return State().writer != nullptr;
}

bool TSession::Replaying() {
  return State().replay != nullptr;
}

int64_t TSession::Value(int64_t value) {
  TSessionState& state = State();
  if (state.writer)
    state.writer->Value(value);
  else if (state.replay)
    return state.replay->Value(value);
  return value;
}

uint64_t TSession::FrameChecksum(const TDirectDrawSurface& surface) {
  // For 640 pixels at 16 bits a row is 1280 bytes; only those bytes are hashed, never the padding
  // a wider pitch adds, so the checksum depends on the pixels alone.
  const size_t rowBytes = static_cast<size_t>(surface.Width()) * surface.BitCount() / 8;
  const uint8_t* pixels = surface.Pixels();
  // Without padding the rows form one block and are hashed in one call; streaming the same bytes
  // row by row gives the same digest.
  if (static_cast<size_t>(surface.Pitch()) == rowBytes)
    return XXH3_64bits(pixels, rowBytes * static_cast<size_t>(surface.Height()));
  XXH3_state_t hash;
  XXH3_64bits_reset(&hash);
  for (int32_t y = 0; y < surface.Height(); ++y)
    XXH3_64bits_update(&hash, pixels + static_cast<size_t>(y) * surface.Pitch(), rowBytes);
  return XXH3_64bits_digest(&hash);
}

bool TSession::Record(const std::string& path, std::string& error) {
  // Made here at once, so that a path that cannot be written is reported now.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  std::fclose(file);
  State().recordPath = path;
  return true;
}

} // namespace tobrix
