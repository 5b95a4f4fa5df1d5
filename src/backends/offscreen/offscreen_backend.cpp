#include <tobrix/backends/offscreen_backend.h>

#include <algorithm>

#include "backend_rules.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

TOffscreenBackend::TOffscreenBackend()
    : modes_{{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {800, 600, 32}} {}

void TOffscreenBackend::QueueKeyDown(uint16_t key, TShiftState shift) {
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::KeyDown;
  e.key = key;
  e.shift = shift;
  events_.push_back(e);
}

void TOffscreenBackend::SetKeyDown(uint16_t key, bool down) {
  bool& held = keys_[key & 0xFF];
  if (down && !held)
    pressed_[key & 0xFF] = true;
  held = down;
}

void TOffscreenBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  pressed = pressed_;
  pressed_.fill(false);
}

void TOffscreenBackend::MoveMouse(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::MouseMove;
  e.shift = ShiftStateOf(keys_[VK_SHIFT], keys_[VK_MENU], keys_[VK_CONTROL]);
  e.x = x;
  e.y = y;
  events_.push_back(e);
}

void TOffscreenBackend::SetMouseButton(TMouseButton button, bool down) {
  const size_t index = static_cast<size_t>(button);
  if (index >= mouseButtons_.size() || mouseButtons_[index] == down)
    return;
  mouseButtons_[index] = down;
  TBackendEvent e;
  e.kind = down ? TBackendEvent::Kind::MouseDown : TBackendEvent::Kind::MouseUp;
  e.shift = ShiftStateOf(keys_[VK_SHIFT], keys_[VK_MENU], keys_[VK_CONTROL]);
  e.button = button;
  e.x = mouseX_;
  e.y = mouseY_;
  events_.push_back(e);
}

void TOffscreenBackend::AdvanceMicroseconds(uint64_t us) {
  const uint64_t total = subMillisecond_ + us;
  subMillisecond_ = static_cast<uint32_t>(total % 1000);
  // Whole milliseconds go through AdvanceTime, so that the audio sink mixes for them.
  for (uint64_t ms = total / 1000; ms > 0;) {
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(ms, 0x7FFFFFFF));
    AdvanceTime(step);
    ms -= step;
  }
}

void TOffscreenBackend::CreateMainWindow(const std::string& caption, int, int) {
  if (!windowFailure_.empty())
    throw Exception(windowFailure_);
  caption_ = caption;
  windowExists_ = true;
}

bool TOffscreenBackend::PollEvent(TBackendEvent& event) {
  if (events_.empty())
    return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void TOffscreenBackend::WaitEvent(TBackendEvent& event) {
  if (events_.empty() && OnWait)
    OnWait();
  if (PollEvent(event))
    return;
  event = TBackendEvent{};
  event.kind = TBackendEvent::Kind::Quit;
}

void TOffscreenBackend::PostQuit() {
  TBackendEvent e;
  e.kind = TBackendEvent::Kind::Quit;
  events_.push_back(e);
}

bool TOffscreenBackend::SetDisplayMode(const TVideoMode& mode) {
  tried_.push_back(mode);
  if (std::find(modes_.begin(), modes_.end(), mode) == modes_.end())
    return false;
  if (std::find(refused_.begin(), refused_.end(), mode) != refused_.end())
    return false;
  mode_ = mode;
  return true;
}

void TOffscreenBackend::PresentFrame(const TDirectDrawSurface& back, bool) {
  ++presentCount_;
  if (back.BitCount() != 16 || !back.Exists())
    return;
  if (screen_.Update(back.Pixels(), back.Pitch(), back.Width(), back.Height()))
    ++shownCount_;
}

bool TOffscreenBackend::ReadJoystick(int id, TJoystickState& state) {
  if (id != 0 || !joystick_)
    return false;
  state = *joystick_;
  return true;
}

void TOffscreenBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  errorBoxes_.push_back(ErrorBox{caption, text});
  if (boxesStayOpen_)
    ++openBoxes_;
  if (OnErrorBox)
    OnErrorBox(caption, text);
}

} // namespace tobrix

namespace tobrix {

void TOffscreenBackend::AdvanceTime(uint32_t ms) {
  now_ += ms;
  if (audioSource_ == nullptr)
    return;
  // The frames due by now at the output rate, less those already pulled: exact over
  // any run of steps, whatever their length.
  audioClockMs_ += ms;
  const uint64_t due = audioClockMs_ * TAudioSource::kSampleRate / 1000;
  const uint64_t pending = due - audioClockFrames_;
  audioClockFrames_ = due;
  PullAudio(pending);
}

bool TOffscreenBackend::OpenAudio(TAudioSource& source) {
  if (!audioAvailable_)
    return false;
  audioSource_ = &source;
  audioClockMs_ = 0;
  audioClockFrames_ = 0;
  return true;
}

const std::vector<int16_t>& TOffscreenBackend::AudioRecorded() const {
  const size_t keep = static_cast<size_t>(
      std::min<uint64_t>(audioWindow_ * TAudioSource::kChannels, audioRecorded_.max_size()));
  if (audioRecorded_.size() > keep)
    audioRecorded_.erase(audioRecorded_.begin(),
                         audioRecorded_.end() - static_cast<std::ptrdiff_t>(keep));
  return audioRecorded_;
}

void TOffscreenBackend::PullAudio(uint64_t frames) {
  if (audioSource_ == nullptr)
    return;
  // Only the last window of a long pull can be recorded: the rest is skipped, the
  // source moving on by arithmetic (nothing to move when it is idle).
  if (frames > audioWindow_) {
    const uint64_t skipped = frames - audioWindow_;
    if (!audioSource_->Idle())
      audioSource_->Skip(skipped);
    audioFramesMixed_ += skipped;
    frames = audioWindow_;
  }
  const auto blockFrames = static_cast<uint64_t>(audioBlock_.size() / TAudioSource::kChannels);
  while (frames > 0) {
    const int count = static_cast<int>(std::min(frames, blockFrames));
    const auto samples = static_cast<size_t>(count) * TAudioSource::kChannels;
    if (audioSource_->Idle()) {
      if (!audioRecording_)
        break; // silence that nobody keeps: count it, compute nothing
      std::fill_n(audioBlock_.begin(), samples, int16_t{0});
    } else {
      audioSource_->MixAudio(audioBlock_.data(), count);
      audioFramesComputed_ += static_cast<uint64_t>(count);
      for (int i = 0; i < count; ++i)
        if (audioBlock_[i * 2] != 0 || audioBlock_[i * 2 + 1] != 0)
          ++audioFramesAudible_;
    }
    if (audioRecording_) {
      audioRecorded_.insert(audioRecorded_.end(), audioBlock_.begin(),
                            audioBlock_.begin() + static_cast<std::ptrdiff_t>(samples));
      // Trimmed here only when far over, so that recording a long run stays linear.
      if (audioRecorded_.size() > 2 * audioWindow_ * TAudioSource::kChannels)
        AudioRecorded();
    }
    audioFramesMixed_ += static_cast<uint64_t>(count);
    frames -= static_cast<uint64_t>(count);
  }
  audioFramesMixed_ += frames;
}

} // namespace tobrix
