#pragma once
#include <cstdint>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

// The real machine through SDL2: one borderless window, presented through an SDL
// renderer with vsync; the keyboard, the first joystick and the millisecond clock.
//
// The screen mode is never switched. Taking the 800x600 display "full screen" makes the
// window cover the desktop at the desktop's own mode, with the picture scaled to fit
// (nearest neighbour, letterboxed): modern desktops and monitors do badly with mode
// switches, and a scaled picture looks the same. Alt+Enter toggles between that and a
// plain window of the client size. Where the window system refuses to let the window
// cover the desktop, the display starts in the plain window.
//
// Without a display, CreateMainWindow raises an Exception with the reason; SDL's
// window-less video drivers ("offscreen", "dummy") count as no display unless the user
// asked for them through SDL_VIDEODRIVER.
class TOBRIX_API TSdlBackend : public TBackend {
public:
  TSdlBackend();
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override;
  void DestroyMainWindow() override;
  void SetCursorVisible(bool visible) override;
  bool HasFocus() override;

  bool PollEvent(TBackendEvent& event) override;
  void WaitEvent(TBackendEvent& event) override;
  void PostQuit() override;

  std::vector<TVideoMode> DisplayModes() override;
  bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override;
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;

  void ReadKeyboard(std::array<bool, 256>& down) override;
  bool ReadJoystick(int id, TJoystickState& state) override;

  uint32_t Milliseconds() override;

  void ShowErrorBox(const std::string& caption, const std::string& text) override;

  // Whether the window covers the desktop now.
  bool FullScreen() const;

  // Settings taken before the main window is created. A windowed start keeps the
  // display in a plain, decorated window of the client size where it would otherwise
  // cover the desktop; Alt+Enter still switches. The icon is copied: 8-bit red,
  // green, blue and alpha per pixel, rows from the top.
  void SetStartWindowed(bool windowed);
  void SetWindowIcon(int width, int height, const uint8_t* rgba);

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

} // namespace tobrix
