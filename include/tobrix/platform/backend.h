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

/// A message from the window system to the application.
struct TOBRIX_API TBackendEvent {
  /// What happened.
  enum class Kind {
    KeyDown, ///< Key holds the virtual-key code, Shift the modifiers
    /// A key was let go; key and shift as for KeyDown.
    KeyUp,
    CloseRequest, ///< the window manager asks the window to close
    Activate,     ///< the main window got the input focus
    Deactivate,   ///< the main window lost the input focus
    Quit,         ///< posted by PostQuit: the message loop ends when it takes it
    /// A mouse button went down: button, x and y say which and where, shift the
    /// modifiers held.
    MouseDown,
    /// A mouse button went up; as for MouseDown.
    MouseUp,
    /// The pointer moved to x, y; shift as for MouseDown.
    MouseMove,
  };
  /// What happened.
  Kind kind = Kind::KeyDown;
  /// The virtual-key code of a key message (VK_LEFT, 'A', ...); 0 otherwise.
  uint16_t key = 0;
  /// The modifier keys held with a key or mouse message.
  TShiftState shift = 0;
  /// The button of a MouseDown or MouseUp message.
  TMouseButton button = mbLeft;
  /// Where the pointer is, for a mouse message: pixels of the picture the window shows
  /// (the display's back surface), whatever the window's size and scaling. Over the
  /// black bars around a letterboxed picture they lie outside the picture.
  int32_t x = 0;
  /// As x, downwards.
  int32_t y = 0;
};

/// A screen mode: its size in pixels and its bits per pixel.
struct TOBRIX_API TVideoMode {
  /// Pixels across.
  int Width = 0;
  /// Pixels down.
  int Height = 0;
  /// Bits per pixel.
  int BitCount = 0;
  /// Equal when all three are.
  bool operator==(const TVideoMode&) const = default;
};

/// The state of a joystick: axes from -1000 (left, up) to 1000 (right, down) after the
/// device's own centring, 32 buttons as bits.
struct TOBRIX_API TJoystickState {
  /// Left (-1000) to right (1000).
  int32_t X = 0;
  /// Up (-1000) to down (1000).
  int32_t Y = 0;
  /// The third axis (a throttle or twist), -1000 to 1000.
  int32_t Z = 0;
  /// Bit n set: button n + 1 is held.
  uint32_t Buttons = 0;
};

/// What the application, the display, the timer and the input need from the machine.
/// Three implementations:
/// - TSdlBackend: a real window through SDL, on the desktop;
/// - TWebBackend: the canvas of a browser page, driven one slice at a time by the page's
///   animation frames, since a page cannot be waited on;
/// - TOffscreenBackend: no window at all, driven by its caller; tests and tools run
///   the real program on it.
/// The SDL and browser back ends follow the same rules for Alt+Enter, the d-pad, the
/// modes offered and the shift state; those rules are kept inside the library.
/// Its queries (the clock, the focus, the modes) are not const: a back end may move on
/// as it answers, as the replay of a recorded session reads each answer from its file.
class TOBRIX_API TBackend {
public:
  virtual ~TBackend() = default;

  /// Makes the main window, not shown yet, captioned caption, with a client area of
  /// clientWidth x clientHeight pixels. Raises an Exception with the reason when no
  /// window can be made.
  virtual void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) = 0;
  /// Shows the main window made by CreateMainWindow.
  virtual void ShowMainWindow() = 0;
  /// Destroys the main window; nothing when there is none.
  virtual void DestroyMainWindow() = 0;
  /// Shows or hides the mouse pointer over the main window.
  virtual void SetCursorVisible(bool visible) = 0;
  /// Whether the main window has the input focus.
  [[nodiscard]] virtual bool HasFocus() = 0;

  /// Takes the next queued message into event; false when none is queued.
  [[nodiscard]] virtual bool PollEvent(TBackendEvent& event) = 0;
  /// Takes the next message into event. WaitEvent blocks until one arrives; a back end
  /// that cannot block (or has nothing that could ever arrive) hands back a quit message
  /// instead.
  virtual void WaitEvent(TBackendEvent& event) = 0;
  /// Queues the quit message.
  virtual void PostQuit() = 0;

  // The screen: the modes it offers, switching to one (false when refused), going
  // back to the mode it had, and showing a finished frame.
  /// The modes the screen offers.
  virtual std::vector<TVideoMode> DisplayModes() = 0;
  /// Switches the screen to mode; false when the screen refuses it.
  [[nodiscard]] virtual bool SetDisplayMode(const TVideoMode& mode) = 0;
  /// Puts back the mode the screen had before SetDisplayMode.
  virtual void RestoreDisplayMode() = 0;
  /// Puts the finished frame back on the screen, after the screen's refresh when
  /// waitVBlank asks for the wait. A frame equal to the picture last presented need not
  /// be shown again; the back end then waits out the refresh interval instead (where
  /// waitVBlank asks for the wait).
  virtual void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) = 0;
  /// The screen no longer holds the picture last presented (the display restored its
  /// surfaces or changed mode): the next PresentFrame shows its frame in any case.
  virtual void InvalidateScreen() = 0;

  // Input: the keys that are down now, indexed by virtual-key code, and joystick id.
  /// Fills down with the keys held now, indexed by virtual-key code. An Enter that is
  /// part of Alt+Enter (the window's own shortcut) does not count as held.
  virtual void ReadKeyboard(std::array<bool, 256>& down) = 0;
  /// Fills pressed with the keys that went down since the previous call, indexed by
  /// virtual-key code, whether or not they are still held (the keyboard's repeats of a
  /// held key do not count), and forgets them: a tap shorter than a frame is seen.
  /// Keys that the window's own shortcuts take (Alt+Enter's Enter) are not among them.
  /// A back end that keeps no such record reports none.
  virtual void ReadKeyPresses(std::array<bool, 256>& pressed) { pressed.fill(false); }
  /// The state of joystick id (counted from 0); false when there is no such joystick.
  [[nodiscard]] virtual bool ReadJoystick(int id, TJoystickState& state) = 0;

  /// The millisecond clock (wraps around at 2^32).
  virtual uint32_t Milliseconds() = 0;
  /// A finer clock for measuring the time between frames: microseconds, counted from
  /// the same start as Milliseconds where the back end has nothing finer (the
  /// millisecond clock times 1000, wrapping with it).
  virtual uint64_t Microseconds() { return uint64_t{Milliseconds()} * 1000; }

  /// A modal error box captioned caption showing text; the text also goes where the
  /// back end writes its diagnostics (standard error, the browser's console). Every
  /// back end holds to this: while a box is open no message is handled and no frame
  /// runs; boxes shown one after another are all seen, in order; and a key of the
  /// keyboard held when a box opens no longer counts as down once it is closed (the
  /// offscreen back end's keys are its caller's and stay as set). Where the box can be
  /// waited for (the desktop; the offscreen back end, unless told to keep its boxes
  /// open as a page does) this returns when it is closed, or at once where no box can
  /// be shown. Where nothing can wait (the browser) it
  /// returns at once and ErrorBoxOpen stays true until the user has closed this box
  /// and every one queued after it; whoever drives the message loop handles nothing
  /// until then (TApplication::RunSlice).
  virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
  /// Whether an error box shown by ShowErrorBox is still waiting to be closed. Always
  /// false where ShowErrorBox returns only once its box is closed.
  [[nodiscard]] virtual bool ErrorBoxOpen() { return false; }

  /// Starts an audio output that pulls its samples from source (in the format
  /// TAudioSource describes) until CloseAudio. False where there is no audio device
  /// (the default: a back end without sound); the caller then stays silent. source is
  /// not owned and must outlive the output. At most one output is open at a time.
  [[nodiscard]] virtual bool OpenAudio(TAudioSource& source) {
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
