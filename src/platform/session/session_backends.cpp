/*
 * Provides two backends behind one interface. TRecordingBackend forwards each call to the backend
 * it wraps and writes the answer through the session writer. It counts ticks at each present,
 * checksums every checkEvery-th frame and flushes the journal regularly. TReplayBackend has no
 * real backend: each call takes the next record from the reader through Take, which checks the
 * record's kind against what the program asked and yields the recorded answer. The first mismatch,
 * the end of the recording or a refusal settles the outcome through Stop. After that, calls answer
 * from kept state, the next poll delivers a quit, and Finish turns the outcome into a report and
 * an exit status.
 */
#include "session_backends.h"

#include <cinttypes>
#include <cstdio>

#include "frame_writer.h"
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/session.h>

namespace tobrix {

namespace {

// How often the journal goes to the disk while recording, in ticks: a program that
// is killed loses at most this much of its session.
constexpr uint64_t kFlushEvery = 60;

std::string HexChecksum(uint64_t value) {
  char text[20];
  // Sixteen hex digits plus the terminator fit in the 20-byte buffer.
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

const char* EventName(TBackendEvent::Kind kind) {
  switch (kind) {
  case TBackendEvent::Kind::KeyDown:
    return "a key going down";
  case TBackendEvent::Kind::KeyUp:
    return "a key going up";
  case TBackendEvent::Kind::CloseRequest:
    return "a request to close the window";
  case TBackendEvent::Kind::Activate:
    return "the window getting the focus";
  case TBackendEvent::Kind::Deactivate:
    return "the window losing the focus";
  case TBackendEvent::Kind::Quit:
    return "the quit message";
  case TBackendEvent::Kind::MouseDown:
    return "a mouse button going down";
  case TBackendEvent::Kind::MouseUp:
    return "a mouse button going up";
  case TBackendEvent::Kind::MouseMove:
    return "the mouse moving";
  }
  // Reached only for a value outside the enumerators.
  return "an event";
}

} // namespace

// --- Recording ---

void TRecordingBackend::CreateMainWindow(const std::string& caption, int clientWidth,
                                         int clientHeight) {
  try {
    inner_.CreateMainWindow(caption, clientWidth, clientHeight);
  } catch (const Exception& e) {
    // A failure is recorded with its message before being rethrown, so the replay can throw the
    // same message at this point.
    writer_.Window(false, e.Message());
    throw;
  } catch (const std::exception& e) {
    writer_.Window(false, e.what());
    throw;
  }
  writer_.Window(true, {});
  // Identity is written only after a window was made, and the replay checks both the title and the
  // caption against it.
  writer_.Identity(Application ? Application->Title : std::string(), caption);
}

bool TRecordingBackend::HasFocus() {
  const bool focus = inner_.HasFocus();
  writer_.Focus(focus);
  return focus;
}

bool TRecordingBackend::PollEvent(TBackendEvent& event) {
  if (!inner_.PollEvent(event))
    return false;
  // The quit message too: when it arrives after the program's PostQuit (other messages
  // first, an idle call between) is the back end's, and the replay must follow it.
  writer_.Event(event);
  return true;
}

void TRecordingBackend::WaitEvent(TBackendEvent& event) {
  inner_.WaitEvent(event);
  writer_.Event(event);
}

std::vector<TVideoMode> TRecordingBackend::DisplayModes() {
  std::vector<TVideoMode> modes = inner_.DisplayModes();
  writer_.DisplayModes(modes);
  return modes;
}

bool TRecordingBackend::SetDisplayMode(const TVideoMode& mode) {
  const bool accepted = inner_.SetDisplayMode(mode);
  writer_.SetMode(mode, accepted);
  return accepted;
}

void TRecordingBackend::PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) {
  ++ticks_;
  // With checkEvery_ 30, ticks 30, 60 and 90 are checksummed and the rest record a plain present.
  // The checksum is taken before the inner backend presents the surface.
  const bool checked = ticks_ % checkEvery_ == 0;
  writer_.Present(checked, checked ? TSession::FrameChecksum(back) : 0);
  if (ticks_ % kFlushEvery == 0)
    writer_.Flush();
  inner_.PresentFrame(back, waitVBlank);
}

void TRecordingBackend::ReadKeyboard(std::array<bool, 256>& down) {
  inner_.ReadKeyboard(down);
  writer_.Keyboard(down);
}

void TRecordingBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  inner_.ReadKeyPresses(pressed);
  writer_.KeyPresses(pressed);
}

bool TRecordingBackend::ReadJoystick(int id, TJoystickState& state) {
  const bool present = inner_.ReadJoystick(id, state);
  writer_.Joystick(id, present, state);
  return present;
}

uint32_t TRecordingBackend::Milliseconds() {
  const uint32_t ms = inner_.Milliseconds();
  writer_.Clock(ms);
  return ms;
}

uint64_t TRecordingBackend::Microseconds() {
  const uint64_t us = inner_.Microseconds();
  writer_.FineClock(us);
  return us;
}

bool TRecordingBackend::OpenAudio(TAudioSource& source) {
  const bool opened = inner_.OpenAudio(source);
  writer_.Audio(opened);
  return opened;
}

// --- Replay ---

TReplayBackend::TReplayBackend(std::unique_ptr<TSessionReader> reader, std::string fileName)
    : reader_(std::move(reader)), fileName_(std::move(fileName)) {}

TReplayBackend::~TReplayBackend() = default;

void TReplayBackend::SetFrameOutput(std::string pngFolder, std::string gifFile, uint64_t first,
                                    uint64_t last) {
  frames_ = std::make_unique<TFrameWriter>(std::move(pngFolder), std::move(gifFile));
  firstFrame_ = first;
  lastFrame_ = last;
}

// Gives one record of look-ahead: item_ holds it while peeked_ is set, and a caller consumes it by
// clearing peeked_. A clean end of file sets over_ quietly, a read error refuses the replay, and
// an End record also sets ended_, which Finish reports.
bool TReplayBackend::Peek() {
  if (peeked_)
    return true;
  if (over_)
    return false;
  std::string error;
  if (!reader_->Next(item_, error)) {
    over_ = true;
    if (!error.empty())
      Stop(TOutcome::Refused, fileName_ + ": " + error);
    return false;
  }
  if (item_.kind == TSessionRecord::End) {
    over_ = ended_ = true;
    return false;
  }
  peeked_ = true;
  return true;
}

std::string TReplayBackend::Describe(const TSessionItem& item) const {
  switch (item.kind) {
  case TSessionRecord::Identity:
    return "the main window made";
  case TSessionRecord::DataFile:
    return "the data file \"" + item.text + "\" loaded";
  case TSessionRecord::Seed:
    return "the random numbers seeded";
  case TSessionRecord::Event:
    return EventName(item.event.kind);
  case TSessionRecord::Clock:
  case TSessionRecord::ClockRepeat:
    return "the clock read";
  case TSessionRecord::FineClock:
    return "the fine clock read";
  case TSessionRecord::Keyboard:
    return "the keyboard read";
  case TSessionRecord::KeyPresses:
    return "the key presses read";
  case TSessionRecord::Joystick:
    return "the game pad read";
  case TSessionRecord::Focus:
    return "the focus asked for";
  case TSessionRecord::DisplayModes:
    return "the screen modes asked for";
  case TSessionRecord::SetMode:
    return "a screen mode set";
  case TSessionRecord::Window:
    return "the main window made";
  case TSessionRecord::Audio:
    return "the sound output opened";
  case TSessionRecord::Present:
  case TSessionRecord::PresentChecked:
    return "a frame presented";
  case TSessionRecord::Value:
    return "a value taken from outside";
  case TSessionRecord::End:
    return "the end of the session";
  }
  return "a record";
}

void TReplayBackend::Stop(TOutcome outcome, const std::string& why) {
  // The first outcome stays, and later mismatches are ignored.
  if (outcome_ != TOutcome::Running)
    return;
  outcome_ = outcome;
  why_ = why;
  // The program ends at its next message: nothing more of it is compared.
  quitPosted_ = true;
}

std::string TReplayBackend::Due() const {
  return clockRepeats_ > 0 ? std::string("the clock read") : Describe(item_);
}

void TReplayBackend::Differ(const std::string& what) {
  // ticks_ counts the frames already presented, so the tick under way is one more; after 10
  // presents a mismatch is reported at tick 11.
  Stop(TOutcome::Differs, "tick " + std::to_string(ticks_ + 1) + ": " + what);
}

// On true, item_ holds the record of the asked kind for the caller to read; on false, the caller
// falls back to its kept answer.
bool TReplayBackend::Take(TSessionRecord kind, const char* asked) {
  if (outcome_ != TOutcome::Running)
    return false;
  if (clockRepeats_ > 0) {
    // Unchanged reads of the clock are due before anything else.
    if (kind != TSessionRecord::Clock) {
      Differ(std::string("the program ") + asked + " where the recording has " + Due());
      return false;
    }
    --clockRepeats_;
    item_.number = lastMs_;
    return true;
  }
  // A ClockRepeat record stands for size reads of an unchanged clock. The first read is taken here
  // and clockRepeats_ counts the rest, so size 4 leaves 3, each answered from lastMs_ above.
  if (kind == TSessionRecord::Clock && Peek() && item_.kind == TSessionRecord::ClockRepeat) {
    peeked_ = false;
    clockRepeats_ = item_.size - 1;
    return true;
  }
  if (!Peek()) {
    // The recording is over while the program goes on: all it did until here matched.
    if (outcome_ == TOutcome::Running)
      Stop(TOutcome::Identical, {});
    return false;
  }
  if (item_.kind != kind) {
    Differ(std::string("the program ") + asked + " where the recording has " + Due());
    return false;
  }
  peeked_ = false;
  return true;
}

// A recorded failure to make the window is rethrown with the recorded message. A different program
// title or caption refuses the replay rather than marking it different.
void TReplayBackend::CreateMainWindow(const std::string& caption, int, int) {
  if (!Take(TSessionRecord::Window, "made its main window"))
    return;
  if (!item_.flag)
    throw Exception(item_.text);
  if (!Take(TSessionRecord::Identity, "made its main window"))
    return;
  const std::string title = Application ? Application->Title : std::string();
  if (item_.text != title || item_.text2 != caption)
    Stop(TOutcome::Refused, "the recording is of the program \"" + item_.text + "\" (window \"" +
                                item_.text2 + "\"), this is \"" + title + "\" (window \"" +
                                caption + "\")");
}

bool TReplayBackend::HasFocus() {
  if (Take(TSessionRecord::Focus, "asked for the focus"))
    focus_ = item_.flag;
  return focus_;
}

bool TReplayBackend::PollEvent(TBackendEvent& event) {
  // Only an Event record that is next, with no clock reads pending, is delivered. Any other record
  // is left for the call that asks for it, so a mismatch is reported there rather than here.
  if (outcome_ == TOutcome::Running && clockRepeats_ == 0 && Peek() &&
      item_.kind == TSessionRecord::Event) {
    peeked_ = false;
    event = item_.event;
    return true;
  }
  if (outcome_ == TOutcome::Running && over_)
    Stop(TOutcome::Identical, {});
  // A quit posted by Stop is delivered once and then cleared.
  if (quitPosted_) {
    quitPosted_ = false;
    event = {};
    event.kind = TBackendEvent::Kind::Quit;
    return true;
  }
  return false;
}

void TReplayBackend::WaitEvent(TBackendEvent& event) {
  if (PollEvent(event))
    return;
  // The recorded program got a message here; this one waits for what never comes.
  if (outcome_ == TOutcome::Running) {
    if (clockRepeats_ > 0 || Peek())
      Differ("the program waits for a message where the recording has " + Due());
    else
      Stop(TOutcome::Identical, {});
  }
  // Whatever the outcome, a quit is returned and any posted quit is spent, so the program stops
  // instead of waiting.
  quitPosted_ = false;
  event = {};
  event.kind = TBackendEvent::Kind::Quit;
}

std::vector<TVideoMode> TReplayBackend::DisplayModes() {
  if (Take(TSessionRecord::DisplayModes, "asked for the screen modes"))
    return item_.modes;
  return {};
}

bool TReplayBackend::SetDisplayMode(const TVideoMode& mode) {
  if (!Take(TSessionRecord::SetMode, "set a screen mode"))
    return false;
  if (!(item_.mode == mode)) {
    Differ("the program set another screen mode than the recorded one");
    return false;
  }
  // The program gets the recorded acceptance, not a real mode change.
  return item_.flag;
}

void TReplayBackend::PresentFrame(const TDirectDrawSurface& back, bool) {
  if (outcome_ != TOutcome::Running)
    return;
  // When the next record is not a present, Take reports the mismatch, or ends the replay as
  // identical if the recording is over.
  if (clockRepeats_ > 0 || !Peek() ||
      (item_.kind != TSessionRecord::Present && item_.kind != TSessionRecord::PresentChecked)) {
    Take(TSessionRecord::Present, "presented a frame");
    return;
  }
  peeked_ = false;
  if (item_.kind == TSessionRecord::PresentChecked) {
    ++checked_;
    const uint64_t sum = TSession::FrameChecksum(back);
    if (sum != item_.checksum)
      Differ("the frame differs from the recorded one (checksum " + HexChecksum(sum) +
             ", recorded " + HexChecksum(item_.checksum) + ")");
  }
  ++ticks_;
  if (frames_ && ticks_ >= firstFrame_ && ticks_ <= lastFrame_) {
    // The delay is how far the fine clock advanced since the previous present: going from
    // 1,016,667 to 1,050,000 microseconds gives 33 ms.
    const uint64_t delayUs = lastUs_ - lastPresentUs_;
    std::string error;
    if (!frames_->Write(back, ticks_, static_cast<uint32_t>(delayUs / 1000), error))
      Stop(TOutcome::Refused, error);
  }
  lastPresentUs_ = lastUs_;
}

void TReplayBackend::ReadKeyboard(std::array<bool, 256>& down) {
  if (Take(TSessionRecord::Keyboard, "read the keyboard"))
    for (int i = 0; i < item_.keyCount; ++i)
      keys_[item_.keys[i]] = !keys_[item_.keys[i]];
  down = keys_;
}

void TReplayBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  // Presses do not accumulate: the array starts empty and holds only the recorded keys.
  pressed.fill(false);
  if (Take(TSessionRecord::KeyPresses, "read the key presses"))
    for (int i = 0; i < item_.keyCount; ++i)
      pressed[item_.keys[i]] = true;
}

bool TReplayBackend::ReadJoystick(int id, TJoystickState& state) {
  state = {};
  if (!Take(TSessionRecord::Joystick, "read the game pad"))
    return false;
  // The ids are compared after the program's id is truncated to a byte.
  if (item_.id != static_cast<uint8_t>(id)) {
    Differ("the program read another game pad than the recorded one");
    return false;
  }
  state = item_.joystick;
  return item_.flag;
}

uint32_t TReplayBackend::Milliseconds() {
  if (Take(TSessionRecord::Clock, "read the clock"))
    lastMs_ = static_cast<uint32_t>(item_.number);
  return lastMs_;
}

uint64_t TReplayBackend::Microseconds() {
  if (Take(TSessionRecord::FineClock, "read the fine clock"))
    lastUs_ = static_cast<uint64_t>(item_.number);
  return lastUs_;
}

void TReplayBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  (void)caption;
  // Error boxes are only printed, with the tick under way, and take no record, so showing one is
  // never compared.
  std::fprintf(stderr, "replay: tick %" PRIu64 ": error: %s\n", ticks_ + 1, text.c_str());
}

bool TReplayBackend::OpenAudio(TAudioSource&) {
  // Nothing is heard in a replay: the source is never pulled, but the program learns
  // what the recorded one learnt.
  return Take(TSessionRecord::Audio, "opened the sound output") && item_.flag;
}

uint64_t TReplayBackend::Seeded(uint64_t seed) {
  // The recorded seed replaces the program's own; without a record, the program's seed stands.
  if (Take(TSessionRecord::Seed, "seeded the random numbers"))
    return static_cast<uint64_t>(item_.number);
  return seed;
}

void TReplayBackend::DataFileOpened(const std::string& name, uint64_t size, uint64_t checksum) {
  if (!Take(TSessionRecord::DataFile, "loaded a data file"))
    return;
  // A different name, size or checksum refuses the replay with status 2 rather than marking it
  // different.
  if (item_.text != name || item_.size != size || item_.checksum != checksum)
    Stop(TOutcome::Refused, "the recording was made with the data file \"" + item_.text + "\" of " +
                                std::to_string(item_.size) + " bytes (checksum " +
                                HexChecksum(item_.checksum) + "), this run loaded \"" + name +
                                "\" of " + std::to_string(size) + " bytes (checksum " +
                                HexChecksum(checksum) + ")");
}

int64_t TReplayBackend::Value(int64_t value) {
  if (Take(TSessionRecord::Value, "took a value from outside"))
    return item_.number;
  return value;
}

std::string TReplayBackend::Finish(int& status) {
  if (outcome_ == TOutcome::Running) {
    // The program ended: the recording must end here too.
    if (clockRepeats_ > 0 || Peek())
      Differ("the program ended where the recording has " + Due());
    else
      Stop(TOutcome::Identical, {});
  }
  // A failing GIF close turns an identical or different result into a refusal, and an earlier
  // refusal keeps its own reason.
  if (frames_) {
    std::string error;
    if (!frames_->Close(error) && outcome_ != TOutcome::Refused) {
      outcome_ = TOutcome::Refused;
      why_ = error;
    }
  }
  switch (outcome_) {
  case TOutcome::Identical:
    // ended_ is false when the file held no End record, for example a recording killed between
    // flushes; the replay still counts as identical up to that point.
    status = 0;
    return "replay: identical, " + std::to_string(ticks_) + " ticks" +
           (ended_ ? std::string()
                   : std::string(" (the recording stops before the program's end)"));
  case TOutcome::Differs:
    status = 1;
    return "replay: " + why_;
  // Refused gives 2, and so would Running, which cannot remain after the step above.
  default:
    status = 2;
    return "replay: " + why_;
  }
}

} // namespace tobrix
