/*
 * A back end with no real system behind it, driven by the caller and observed by the caller. Input
 * calls either queue events that PollEvent and WaitEvent hand out in order, or set the key, mouse
 * and joystick state that the Read calls copy out. The clock moves only by SetTime, AdvanceTime or
 * AdvanceMicroseconds. While an audio source is open, each advance pulls from it the frames due at
 * the output rate and counts, and optionally records, what it produced. Display modes, window
 * failure and error boxes follow settings the caller gives beforehand.
 */
#include <tobrix/backends/offscreen_backend.h>

#include <algorithm>
#include <deque>

#include "backend_rules.h"
#include "shown_frame.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

struct TOffscreenBackend::TImpl {
  std::deque<TBackendEvent> events;
  // Held state per virtual key, indexed by the key's low byte.
  std::array<bool, 256> keys{};
  std::array<bool, 256> pressed{}; // keys gone down since the last ReadKeyPresses
  int mouseX = 0;
  int mouseY = 0;
  std::array<bool, 3> mouseButtons{};
  uint32_t now = 0;
  uint32_t subMillisecond = 0; // microseconds past now
  bool focus = true;
  std::optional<TJoystickState> joystick;
  // Offered by default until SetDisplayModesOffered replaces them.
  std::vector<TVideoMode> modes{{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {800, 600, 32}};
  // A mode listed here fails SetDisplayMode even when it is offered.
  std::vector<TVideoMode> refused;
  std::vector<TVideoMode> tried;
  std::optional<TVideoMode> mode;
  std::string windowFailure;
  std::vector<ErrorBox> errorBoxes;
  bool boxesStayOpen = false;
  // Counts boxes shown while boxesStayOpen was set; each CloseErrorBox takes one away.
  int openBoxes = 0;
  // Counts every PresentFrame call; shownCount counts only those where the screen's Update
  // returned true.
  int presentCount = 0;
  int shownCount = 0;
  TShownFrame screen;
  bool windowExists = false;
  bool windowShown = false;
  bool cursorVisible = true;
  std::string caption;

  // The audio sink (see the header).
  TAudioSource* audioSource = nullptr; // not owned
  bool audioAvailable = true;
  bool audioRecording = false;
  std::vector<int16_t> audioRecorded; // trimmed to the window when read
  // Sixty seconds of frames: the most a single pull computes and the most the recording keeps.
  uint64_t audioWindow = uint64_t{60} * TAudioSource::kSampleRate;
  // Every frame pulled, including frames skipped by arithmetic and idle silence nobody recorded.
  uint64_t audioFramesMixed = 0;
  // Computed frames with at least one non-zero sample among the first two of the frame.
  uint64_t audioFramesAudible = 0;
  // Frames the source actually mixed into audioBlock.
  uint64_t audioFramesComputed = 0;
  uint64_t audioClockMs = 0;     // milliseconds advanced while an output was open
  uint64_t audioClockFrames = 0; // frames pulled for them
  // 1024 frames of interleaved samples, the most one MixAudio call on the source is asked for.
  std::array<int16_t, 1024 * TAudioSource::kChannels> audioBlock{};

  // VK_MENU is the Alt key.
  TShiftState HeldShift() const {
    return ShiftStateOf(keys[VK_SHIFT], keys[VK_MENU], keys[VK_CONTROL]);
  }
  void TrimAudioRecorded();
  void PullAudio(uint64_t frames);
};

TOffscreenBackend::TOffscreenBackend() : impl_(std::make_unique<TImpl>()) {}

TOffscreenBackend::~TOffscreenBackend() = default;

// --- Driven by the caller ---

void TOffscreenBackend::QueueEvent(const TBackendEvent& event) {
  impl_->events.push_back(event);
}

void TOffscreenBackend::QueueKeyDown(uint16_t key, TShiftState shift) {
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::KeyDown;
  e.key = key;
  e.shift = shift;
  impl_->events.push_back(e);
}

void TOffscreenBackend::SetKeyDown(uint16_t key, bool down) {
  // Keys above 255 wrap onto their low byte.
  bool& held = impl_->keys[key & 0xFF];
  // Only an up-to-down change marks a press, so setting a held key down again adds no second
  // press.
  if (down && !held)
    impl_->pressed[key & 0xFF] = true;
  held = down;
}

void TOffscreenBackend::ReleaseAllKeys() {
  // Presses not yet read stay in pressed; only the held state is cleared, and no events are
  // queued.
  impl_->keys.fill(false);
}

void TOffscreenBackend::MoveMouse(int x, int y) {
  impl_->mouseX = x;
  impl_->mouseY = y;
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::MouseMove;
  e.shift = impl_->HeldShift();
  e.x = x;
  e.y = y;
  impl_->events.push_back(e);
}

void TOffscreenBackend::SetMouseButton(TMouseButton button, bool down) {
  const size_t index = static_cast<size_t>(button);
  // Buttons out of range, or a state that does not change, queue nothing.
  if (index >= impl_->mouseButtons.size() || impl_->mouseButtons[index] == down)
    return;
  impl_->mouseButtons[index] = down;
  TBackendEvent e;
  e.kind = down ? TBackendEvent::Kind::MouseDown : TBackendEvent::Kind::MouseUp;
  e.shift = impl_->HeldShift();
  e.button = button;
  e.x = impl_->mouseX;
  e.y = impl_->mouseY;
  impl_->events.push_back(e);
}

void TOffscreenBackend::SetFocus(bool focus) {
  impl_->focus = focus;
}

void TOffscreenBackend::SetJoystick(std::optional<TJoystickState> state) {
  impl_->joystick = state;
}

void TOffscreenBackend::SetTime(uint32_t ms) {
  impl_->now = ms;
  // This jump pulls no audio, and the leftover microseconds are dropped.
  impl_->subMillisecond = 0;
}

void TOffscreenBackend::AdvanceMicroseconds(uint64_t us) {
  const uint64_t total = impl_->subMillisecond + us;
  // For example, 700 left over plus 1500 gives 2200: 200 microseconds stay and 2 milliseconds go
  // to AdvanceTime.
  impl_->subMillisecond = static_cast<uint32_t>(total % 1000);
  // Whole milliseconds go through AdvanceTime, so that the audio sink mixes for them.
  for (uint64_t ms = total / 1000; ms > 0;) {
    // Steps are capped because AdvanceTime takes a 32-bit count.
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(ms, 0x7FFFFFFF));
    AdvanceTime(step);
    ms -= step;
  }
}

void TOffscreenBackend::AdvanceTime(uint32_t ms) {
  TImpl& d = *impl_;
  // now wraps around like any uint32_t.
  d.now += ms;
  if (d.audioSource == nullptr)
    return;
  // The frames due by now at the output rate, less those already pulled: exact over
  // any run of steps, whatever their length.
  d.audioClockMs += ms;
  // Because due is computed from the total milliseconds since OpenAudio, a fraction of a frame
  // left by one step is added into a later one instead of being lost.
  const uint64_t due = d.audioClockMs * TAudioSource::kSampleRate / 1000;
  const uint64_t pending = due - d.audioClockFrames;
  d.audioClockFrames = due;
  d.PullAudio(pending);
}

void TOffscreenBackend::SetDisplayModesOffered(std::vector<TVideoMode> modes) {
  impl_->modes = std::move(modes);
}

void TOffscreenBackend::SetDisplayModesRefused(std::vector<TVideoMode> modes) {
  impl_->refused = std::move(modes);
}

const std::vector<TVideoMode>& TOffscreenBackend::DisplayModesTried() const {
  return impl_->tried;
}

void TOffscreenBackend::SetWindowFailure(std::string reason) {
  impl_->windowFailure = std::move(reason);
}

void TOffscreenBackend::SetErrorBoxesStayOpen(bool stayOpen) {
  impl_->boxesStayOpen = stayOpen;
}

void TOffscreenBackend::CloseErrorBox() {
  if (impl_->openBoxes > 0)
    --impl_->openBoxes;
}

// --- Observed by the caller ---

const std::vector<TOffscreenBackend::ErrorBox>& TOffscreenBackend::ErrorBoxes() const {
  return impl_->errorBoxes;
}

int TOffscreenBackend::PresentCount() const {
  return impl_->presentCount;
}

int TOffscreenBackend::ShownCount() const {
  return impl_->shownCount;
}

const std::vector<uint16_t>& TOffscreenBackend::Screen() const {
  return impl_->screen.Pixels();
}

int TOffscreenBackend::ScreenWidth() const {
  return impl_->screen.Width();
}

int TOffscreenBackend::ScreenHeight() const {
  return impl_->screen.Height();
}

bool TOffscreenBackend::WindowExists() const {
  return impl_->windowExists;
}

bool TOffscreenBackend::WindowShown() const {
  return impl_->windowShown;
}

bool TOffscreenBackend::CursorVisible() const {
  return impl_->cursorVisible;
}

std::optional<TVideoMode> TOffscreenBackend::Mode() const {
  return impl_->mode;
}

const std::string& TOffscreenBackend::WindowCaption() const {
  return impl_->caption;
}

// --- TBackend ---

void TOffscreenBackend::CreateMainWindow(const std::string& caption, int, int) {
  // A set failure throws before anything changes, so the caption and window state stay as they
  // were.
  if (!impl_->windowFailure.empty())
    throw Exception(impl_->windowFailure);
  impl_->caption = caption;
  impl_->windowExists = true;
}

void TOffscreenBackend::ShowMainWindow() {
  impl_->windowShown = true;
}

void TOffscreenBackend::DestroyMainWindow() {
  impl_->windowExists = false;
  // A destroyed window is no longer shown either.
  impl_->windowShown = false;
}

void TOffscreenBackend::SetCursorVisible(bool visible) {
  impl_->cursorVisible = visible;
}

bool TOffscreenBackend::HasFocus() {
  return impl_->focus;
}

bool TOffscreenBackend::PollEvent(TBackendEvent& event) {
  if (impl_->events.empty())
    return false;
  event = impl_->events.front();
  impl_->events.pop_front();
  return true;
}

void TOffscreenBackend::WaitEvent(TBackendEvent& event) {
  // OnWait runs only when the queue is empty, giving the caller a chance to queue something.
  if (impl_->events.empty() && OnWait)
    OnWait();
  if (PollEvent(event))
    return;
  // If the queue is still empty, a default Quit event ends the wait instead of blocking.
  event = TBackendEvent{};
  event.kind = TBackendEvent::Kind::Quit;
}

void TOffscreenBackend::PostQuit() {
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::Quit;
  impl_->events.push_back(e);
}

std::vector<TVideoMode> TOffscreenBackend::DisplayModes() {
  return impl_->modes;
}

bool TOffscreenBackend::SetDisplayMode(const TVideoMode& mode) {
  TImpl& d = *impl_;
  // Every attempt is recorded, including those that fail.
  d.tried.push_back(mode);
  // A mode must be offered and not refused; on failure the current mode stays.
  if (std::find(d.modes.begin(), d.modes.end(), mode) == d.modes.end())
    return false;
  if (std::find(d.refused.begin(), d.refused.end(), mode) != d.refused.end())
    return false;
  d.mode = mode;
  return true;
}

void TOffscreenBackend::RestoreDisplayMode() {
  impl_->mode.reset();
}

void TOffscreenBackend::PresentFrame(const TDirectDrawSurface& back, bool) {
  ++impl_->presentCount;
  // A surface that is not 16-bit, or does not exist, still counts as presented but leaves the
  // screen as it was.
  if (back.BitCount() != 16 || !back.Exists())
    return;
  if (impl_->screen.Update(back.Pixels(), back.Pitch(), back.Width(), back.Height()))
    ++impl_->shownCount;
}

void TOffscreenBackend::ReadKeyboard(std::array<bool, 256>& down) {
  down = impl_->keys;
}

void TOffscreenBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  // Read and clear: each press is reported once.
  pressed = impl_->pressed;
  impl_->pressed.fill(false);
}

bool TOffscreenBackend::ReadJoystick(int id, TJoystickState& state) {
  // Only stick 0 exists, and only while a state has been set.
  if (id != 0 || !impl_->joystick)
    return false;
  state = *impl_->joystick;
  return true;
}

uint32_t TOffscreenBackend::Milliseconds() {
  return impl_->now;
}

uint64_t TOffscreenBackend::Microseconds() {
  return uint64_t{impl_->now} * 1000 + impl_->subMillisecond;
}

void TOffscreenBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  impl_->errorBoxes.push_back(ErrorBox{caption, text});
  // Every box is recorded, but it counts as open only while boxesStayOpen is set.
  if (impl_->boxesStayOpen)
    ++impl_->openBoxes;
  if (OnErrorBox)
    OnErrorBox(caption, text);
}

void TOffscreenBackend::InvalidateScreen() {
  impl_->screen.Forget();
}

bool TOffscreenBackend::ErrorBoxOpen() {
  return impl_->openBoxes > 0;
}

// --- The audio sink ---

void TOffscreenBackend::SetAudioAvailable(bool available) {
  impl_->audioAvailable = available;
}

bool TOffscreenBackend::AudioOpen() const {
  return impl_->audioSource != nullptr;
}

void TOffscreenBackend::MixAudio(int frames) {
  // Zero or negative counts pull nothing.
  impl_->PullAudio(frames > 0 ? static_cast<uint64_t>(frames) : 0);
}

void TOffscreenBackend::SetAudioRecording(bool recording) {
  impl_->audioRecording = recording;
}

const std::vector<int16_t>& TOffscreenBackend::AudioRecorded() const {
  // The recording is trimmed to the window on every read, so the caller sees at most the last
  // window.
  impl_->TrimAudioRecorded();
  return impl_->audioRecorded;
}

void TOffscreenBackend::ClearAudioRecorded() {
  impl_->audioRecorded.clear();
}

uint64_t TOffscreenBackend::AudioRecordingWindow() const {
  return impl_->audioWindow;
}

void TOffscreenBackend::SetAudioRecordingWindow(uint64_t frames) {
  // A zero window becomes one frame.
  impl_->audioWindow = frames > 0 ? frames : 1;
}

uint64_t TOffscreenBackend::AudioFramesMixed() const {
  return impl_->audioFramesMixed;
}

uint64_t TOffscreenBackend::AudioFramesAudible() const {
  return impl_->audioFramesAudible;
}

uint64_t TOffscreenBackend::AudioFramesComputed() const {
  return impl_->audioFramesComputed;
}

bool TOffscreenBackend::OpenAudio(TAudioSource& source) {
  // When audio is unavailable, the previous source, if any, stays open.
  if (!impl_->audioAvailable)
    return false;
  impl_->audioSource = &source;
  // The clock restarts, so frames become due from the moment of opening.
  impl_->audioClockMs = 0;
  impl_->audioClockFrames = 0;
  return true;
}

void TOffscreenBackend::CloseAudio() {
  // Counters and the recording survive closing.
  impl_->audioSource = nullptr;
}

void TOffscreenBackend::TImpl::TrimAudioRecorded() {
  // keep is counted in samples, not frames, and capped so it fits the vector's limits.
  const size_t keep = static_cast<size_t>(
      std::min<uint64_t>(audioWindow * TAudioSource::kChannels, audioRecorded.max_size()));
  if (audioRecorded.size() > keep)
    audioRecorded.erase(audioRecorded.begin(),
                        audioRecorded.end() - static_cast<std::ptrdiff_t>(keep));
}

void TOffscreenBackend::TImpl::PullAudio(uint64_t frames) {
  if (audioSource == nullptr)
    return;
  // Only the last window of a long pull can be recorded: the rest is skipped, the
  // source moving on by arithmetic (nothing to move when it is idle).
  if (frames > audioWindow) {
    const uint64_t skipped = frames - audioWindow;
    if (!audioSource->Idle())
      audioSource->Skip(skipped);
    audioFramesMixed += skipped;
    frames = audioWindow;
  }
  const auto blockFrames = static_cast<uint64_t>(audioBlock.size() / TAudioSource::kChannels);
  while (frames > 0) {
    // Each pass handles at most one block.
    const int count = static_cast<int>(std::min(frames, blockFrames));
    const auto samples = static_cast<size_t>(count) * TAudioSource::kChannels;
    if (audioSource->Idle()) {
      // The frames left over are still counted as mixed after the loop.
      if (!audioRecording)
        break; // silence that nobody keeps: count it, compute nothing
      std::fill_n(audioBlock.begin(), samples, int16_t{0});
    } else {
      audioSource->MixAudio(audioBlock.data(), count);
      audioFramesComputed += static_cast<uint64_t>(count);
      for (int i = 0; i < count; ++i)
        if (audioBlock[i * 2] != 0 || audioBlock[i * 2 + 1] != 0)
          ++audioFramesAudible;
    }
    if (audioRecording) {
      audioRecorded.insert(audioRecorded.end(), audioBlock.begin(),
                           audioBlock.begin() + static_cast<std::ptrdiff_t>(samples));
      // Trimmed here only when far over, so that recording a long run stays linear.
      if (audioRecorded.size() > 2 * audioWindow * TAudioSource::kChannels)
        TrimAudioRecorded();
    }
    audioFramesMixed += static_cast<uint64_t>(count);
    frames -= static_cast<uint64_t>(count);
  }
  // Non-zero only after the idle break, and those frames count as mixed without being computed or
  // recorded.
  audioFramesMixed += frames;
}

} // namespace tobrix
