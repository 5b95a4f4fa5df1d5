#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/audio_source.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDrawSurface;

// A message from the window system to the application.
struct TOBRIX_API TBackendEvent {
  enum class Kind {
    KeyDown, // Key holds the virtual-key code, Shift the modifiers
    KeyUp,
    CloseRequest, // the window manager asks the window to close
    Activate,     // the main window got the input focus
    Deactivate,   // the main window lost the input focus
    Quit,         // posted by PostQuit: the message loop ends when it takes it
  };
  Kind kind = Kind::KeyDown;
  uint16_t key = 0;
  TShiftState shift = 0;
};

struct TOBRIX_API TVideoMode {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  bool operator==(const TVideoMode&) const = default;
};

// The state of a joystick: axes from -1000 (left, up) to 1000 (right, down) after the
// device's own centring, 32 buttons as bits.
struct TOBRIX_API TJoystickState {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Z = 0;
  uint32_t Buttons = 0;
};

// What the application, the display, the timer and the input need from the machine.
// Three implementations:
// - TSdlBackend: a real window through SDL, on the desktop;
// - TWebBackend: the canvas of a browser page, driven one slice at a time by the page's
//   animation frames, since a page cannot be waited on;
// - TOffscreenBackend: no window at all, driven by its caller; tests and tools run
//   the real program on it.
// The rules that the SDL and browser back ends share (Alt+Enter, the d-pad, the mode
// list, the shift state) are in backend_rules.h.
class TOBRIX_API TBackend {
public:
  virtual ~TBackend() = default;

  // The main window. CreateMainWindow raises an Exception with the reason when no
  // window can be made.
  virtual void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) = 0;
  virtual void ShowMainWindow() = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual bool HasFocus() = 0;

  // Messages. WaitEvent blocks until one arrives; a back end that cannot block (or
  // has nothing that could ever arrive) hands back a quit message instead.
  virtual bool PollEvent(TBackendEvent& event) = 0;
  virtual void WaitEvent(TBackendEvent& event) = 0;
  virtual void PostQuit() = 0;

  // The screen: the modes it offers, switching to one (false when refused), going
  // back to the mode it had, and showing a finished frame.
  virtual std::vector<TVideoMode> DisplayModes() = 0;
  virtual bool SetDisplayMode(const TVideoMode& mode) = 0;
  virtual void RestoreDisplayMode() = 0;
  // A frame equal to the picture last presented need not be shown again; the back end
  // then waits out the refresh interval instead (where waitVBlank asks for the wait).
  virtual void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) = 0;
  // The screen no longer holds the picture last presented (the display restored its
  // surfaces or changed mode): the next PresentFrame shows its frame in any case.
  virtual void InvalidateScreen() = 0;

  // Input: the keys that are down now, indexed by virtual-key code, and joystick id.
  virtual void ReadKeyboard(std::array<bool, 256>& down) = 0;
  virtual bool ReadJoystick(int id, TJoystickState& state) = 0;

  // The millisecond clock (wraps around at 2^32).
  virtual uint32_t Milliseconds() = 0;

  // A modal error box captioned caption showing text; the text also goes where the
  // back end writes its diagnostics (standard error, the browser's console). Every
  // back end holds to this: while a box is open no message is handled and no frame
  // runs; boxes shown one after another are all seen, in order; and a key of the
  // keyboard held when a box opens no longer counts as down once it is closed (the
  // offscreen back end's keys are its caller's and stay as set). Where the box can be
  // waited for (the desktop; the offscreen back end, unless told to keep its boxes
  // open as a page does) this returns when it is closed, or at once where no box can
  // be shown. Where nothing can wait (the browser) it
  // returns at once and ErrorBoxOpen stays true until the user has closed this box
  // and every one queued after it; whoever drives the message loop handles nothing
  // until then (TApplication::RunSlice).
  virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
  // Whether an error box shown by ShowErrorBox is still waiting to be closed. Always
  // false where ShowErrorBox returns only once its box is closed.
  virtual bool ErrorBoxOpen() { return false; }

  /// Starts an audio output that pulls its samples from source (in the format
  /// TAudioSource describes) until CloseAudio. False where there is no audio device
  /// (the default: a back end without sound); the caller then stays silent. source is
  /// not owned and must outlive the output. At most one output is open at a time.
  virtual bool OpenAudio(TAudioSource& source) {
    (void)source;
    return false;
  }
  /// Stops the audio output; once this returns, the source is no longer called.
  virtual void CloseAudio() {}
  /// Held around every change of what the source plays, so that the output never
  /// pulls samples half-way through one. Not recursive; hold it briefly.
  virtual void LockAudio() {}
  /// Releases LockAudio.
  virtual void UnlockAudio() {}
};

} // namespace tobrix
