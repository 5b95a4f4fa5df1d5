#include <tobrix/backends/offscreen_backend.h>

#include <algorithm>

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
