#pragma once
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

/// The browser: the page's 800x600 canvas "screen", the keyboard through the page's key
/// events, the pointer (mouse, pen or touch) through the canvas's pointer events, the
/// first game pad through the Gamepad API, and the page's clock. Key presses are kept
/// until the input reads them, so that a tap within one animation frame is seen; pointer
/// positions are in canvas pixels, whatever size the page shows the canvas at.
///
/// The browser cannot be waited on: whoever drives the application calls it once per
/// animation frame (TApplication::RunSlice; tobrix::RunInBrowser does so), and a
/// presented frame reaches the screen when that call returns, at the display's
/// refresh. Keys and focus changes arrive between those calls and are queued as
/// messages.
///
/// The page around the canvas provides the error dialog and the message shown when the
/// program has ended; this back end keeps the page's
/// window.tobrixStatus = { frames, ended, errors } up to date. Alt+Enter switches the
/// page between full screen and a window. The whole contract with the page is in
/// @ref browser_page.
class TOBRIX_API TWebBackend : public TBackend {
public:
  /// Starts listening to the page's keys, focus and visibility.
  TWebBackend();
  /// Stops listening to the page and destroys the window.
  ~TWebBackend() override;
  TWebBackend(const TWebBackend&) = delete;
  TWebBackend& operator=(const TWebBackend&) = delete;

  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override;
  void DestroyMainWindow() override;
  void SetCursorVisible(bool visible) override;
  [[nodiscard]] bool HasFocus() override;

  [[nodiscard]] bool PollEvent(TBackendEvent& event) override;
  /// Nothing can block in a browser: hands back a queued message, or else a quit
  /// message, since a loop that waits here would never let the page run.
  void WaitEvent(TBackendEvent& event) override;
  void PostQuit() override;

  std::vector<TVideoMode> DisplayModes() override;
  [[nodiscard]] bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override;
  /// Counts the frame in window.tobrixStatus.frames; puts it on the canvas when it
  /// differs from the picture there.
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;
  void InvalidateScreen() override;

  void ReadKeyboard(std::array<bool, 256>& down) override;
  void ReadKeyPresses(std::array<bool, 256>& pressed) override;
  [[nodiscard]] bool ReadJoystick(int id, TJoystickState& state) override;

  uint32_t Milliseconds() override;
  uint64_t Microseconds() override;

  /// Queues the error for the page's modal dialog, which shows the boxes one at a
  /// time in order, and writes "error: TEXT" to the console; returns at once.
  /// ErrorBoxOpen stays true until the last box waiting has been closed.
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  [[nodiscard]] bool ErrorBoxOpen() override;

  /// Tells the page that the program has ended.
  void ReportEnded();

  /// How many pictures have gone to the canvas so far: a frame equal to the picture
  /// already there is counted as a frame (window.tobrixStatus.frames) but not here.
  /// Whoever drives the application sees from it whether the picture stands still.
  uint64_t PicturesShown() const;

  /// Whether the picture stands still (set by whoever drives the application). Asking
  /// the browser for game pads keeps a polling thread of its busy, about 0.03 of a
  /// core; so while the picture stands still and no pad has been seen yet, the page
  /// watches for pads only a quarter of each second: a pad pressed then is found and
  /// watched from then on, as all pads are while the picture changes.
  void SetPictureResting(bool resting);

  /// Makes Milliseconds and Microseconds read the given moment (performance.now() time,
  /// in milliseconds) instead of the real clock, for a slice that runs later than it was
  /// due; a negative value goes back to the real clock.
  void SetSliceTime(double milliseconds);

  /// Called, when set, each time the page queues a message for the program (a key,
  /// the pointer, the focus), so that whoever drives the application can run a slice
  /// soon. It runs inside the page's event handler: it should only schedule.
  void SetMessageWaker(void (*waker)());

  /// Opens a Web Audio output on the page, which pulls blocks of 2048 frames from
  /// source between animation frames (no lock is needed: the page has one thread).
  /// The browser keeps it silent until the user's first key, click or touch on the
  /// page. False where the browser offers no Web Audio.
  [[nodiscard]] bool OpenAudio(TAudioSource& source) override;
  /// Closes the page's audio output.
  void CloseAudio() override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

} // namespace tobrix
