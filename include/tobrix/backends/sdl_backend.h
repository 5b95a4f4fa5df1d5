#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

/// The real machine through SDL2: one window; the keyboard, the mouse, the first
/// joystick and the clocks. Key presses are kept until the input reads them
/// (ReadKeyPresses), so that a tap shorter than a frame is seen. Mouse positions are
/// given in pixels of the picture shown, whatever the window's size and scaling.
///
/// Frames reach the window through an SDL renderer with vsync where a GPU draws, and
/// straight through the window's own surface where the renderer is software (SDL's own,
/// or OpenGL through Mesa's llvmpipe, softpipe or swrast, as under a virtual X server or
/// a remote desktop); there the frame loop waits out the refresh interval itself. A frame
/// equal to the picture on the screen is not shown again; the loop waits out the interval
/// instead.
///
/// The screen mode is never switched. Taking the 800x600 display "full screen" makes the
/// window cover the desktop at the desktop's own mode, with the picture scaled to fit
/// (nearest neighbour, letterboxed): modern desktops and monitors do badly with mode
/// switches, and a scaled picture looks the same. Alt+Enter toggles between that and a
/// window of the client size with its title bar and border; the Enter of Alt+Enter
/// reaches neither the messages nor the keys held. Where the window system refuses to let the
/// window cover the desktop, the display starts in the plain window.
///
/// Without a display, CreateMainWindow raises an Exception with the reason; SDL's
/// window-less video drivers ("offscreen", "dummy") count as no display unless the user
/// asked for them through SDL_VIDEODRIVER.
class TOBRIX_API TSdlBackend : public TBackend {
public:
  /// Takes SDL's events and game controllers and opens the first joystick; the video
  /// part is taken when the main window is made.
  TSdlBackend();
  /// Destroys the window, closes the joystick and gives back exactly the parts of SDL
  /// this object took.
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override;
  void DestroyMainWindow() override;
  void SetCursorVisible(bool visible) override;
  [[nodiscard]] bool HasFocus() override;

  [[nodiscard]] bool PollEvent(TBackendEvent& event) override;
  void WaitEvent(TBackendEvent& event) override;
  void PostQuit() override;

  std::vector<TVideoMode> DisplayModes() override;
  [[nodiscard]] bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override;
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;

  void ReadKeyboard(std::array<bool, 256>& down) override;
  void ReadKeyPresses(std::array<bool, 256>& pressed) override;
  [[nodiscard]] bool ReadJoystick(int id, TJoystickState& state) override;

  uint32_t Milliseconds() override;
  uint64_t Microseconds() override;

  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void InvalidateScreen() override;

  /// The way frames reach the window. Automatic picks as described above; the
  /// environment variable TOBRIX_PRESENT=renderer or =surface asks for one (for
  /// measuring). Asked for before the main window is created; PresentPath says which
  /// one the present window takes.
  enum class TPresentPath { Automatic, Renderer, WindowSurface };
  /// Asks for path for the next main window (see TPresentPath).
  void SetPresentPath(TPresentPath path);
  /// The path the present window takes (Renderer or WindowSurface).
  TPresentPath PresentPath() const;
  /// How many frames were put on the screen (frames equal to the picture there are not).
  int FramesShown() const;
  /// The refresh interval the frame loop keeps to, in microseconds, and where the
  /// refresh rate of a display (in Hz, 0 when unknown) is read from: SDL's current mode
  /// of that display unless replaced.
  int64_t RefreshInterval() const;
  /// Replaces the reader of a display's refresh rate (see RefreshInterval); for tests.
  void SetRefreshRateReader(std::function<int(int display)> reader);

  /// Whether the window covers the desktop now.
  bool FullScreen() const;

  /// Settings taken before the main window is created. A windowed start keeps the
  /// display in a plain, decorated window of the client size where it would otherwise
  /// cover the desktop; Alt+Enter still switches. The icon is copied: 8-bit red,
  /// green, blue and alpha per pixel, rows from the top.
  void SetStartWindowed(bool windowed);
  /// The window's icon: width x height pixels at rgba (see above); copied, so rgba
  /// need only live for the call.
  void SetWindowIcon(int width, int height, const uint8_t* rgba);

  /// Opens SDL's default audio output in the source's format (SDL converts where the
  /// card wants another); its audio thread pulls from source. False, with nothing
  /// printed, where SDL finds no audio device.
  [[nodiscard]] bool OpenAudio(TAudioSource& source) override;
  /// Closes the output; SDL waits for a pull in progress to end.
  void CloseAudio() override;
  /// Holds off SDL's audio thread (SDL_LockAudioDevice).
  void LockAudio() override;
  /// Lets SDL's audio thread go on.
  void UnlockAudio() override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

} // namespace tobrix
