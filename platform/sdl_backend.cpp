#include "sdl_backend.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backend_rules.h"
#include "direct_draw_surface.h"
#include "exceptions.h"
#include "frame_conversion.h"
#include "frame_pacer.h"
#include "virtual_keys.h"

namespace {

struct TWindowCloser {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct TRendererCloser {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TTextureCloser {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct TJoystickCloser {
  void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
};
struct TControllerCloser {
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

using TWindowPtr = std::unique_ptr<SDL_Window, TWindowCloser>;
using TRendererPtr = std::unique_ptr<SDL_Renderer, TRendererCloser>;
using TTexturePtr = std::unique_ptr<SDL_Texture, TTextureCloser>;
using TJoystickPtr = std::unique_ptr<SDL_Joystick, TJoystickCloser>;
using TControllerPtr = std::unique_ptr<SDL_GameController, TControllerCloser>;

// Frames go to the screen as XRGB8888 that we expand ourselves. SDL's OpenGL renderers
// keep no RGB565 textures and would convert every upload in software anyway, no faster
// than our expansion and with slightly different colours (white comes out 255,254,255);
// bench/README.md, "Presenting a frame", has the figures.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_XRGB8888;

// SDL's video drivers that run without any screen.
bool IsWindowlessDriver(const std::string& name) {
  return name == "offscreen" || name == "dummy";
}

// Whether the user named this driver in SDL_VIDEODRIVER (a driver name or a
// comma-separated list of them).
bool DriverChosenByUser(const std::string& name) {
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (chosen == nullptr)
    return false;
  const std::string list = chosen;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(',', start), list.size());
    if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name.c_str()) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

bool IsEnterKey(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

// SIGTERM and SIGINT while an error box is open. SDL shows the box from a child
// process and waits for it, restarting the wait when a signal interrupts it, so its own
// handlers (which only queue a quit event) would leave the program waiting until
// someone closes the box. While the box is open these handlers take over: they note the
// signal and end the box's process; the box then returns and the quit event is queued.
volatile sig_atomic_t signalledDuringBox = 0;
// "/proc/self/task/TID/children" of the thread that shows the box, made before the
// handlers are installed: the handler may run on any thread.
char boxChildrenPath[64];

void EndErrorBoxOnSignal(int) {
  const int savedErrno = errno;
  signalledDuringBox = 1;
  const int fd = open(boxChildrenPath, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[256];
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    // A list of process ids separated by blanks. Only the box's process is a child of
    // the program while the box is open. It has inherited these handlers, so it is
    // killed outright.
    pid_t pid = 0;
    for (ssize_t i = 0; i <= length; ++i) {
      if (i < length && text[i] >= '0' && text[i] <= '9') {
        pid = pid * 10 + (text[i] - '0');
      } else {
        if (pid > 0)
          kill(pid, SIGKILL);
        pid = 0;
      }
    }
  }
  errno = savedErrno;
}

// Installs EndErrorBoxOnSignal for SIGTERM and SIGINT for its lifetime and restores
// the handlers it found (SDL's) afterwards.
class TBoxSignalGuard {
public:
  TBoxSignalGuard() {
    std::snprintf(boxChildrenPath, sizeof(boxChildrenPath), "/proc/self/task/%ld/children",
                  static_cast<long>(syscall(SYS_gettid)));
    struct sigaction action {};
    action.sa_handler = EndErrorBoxOnSignal;
    sigemptyset(&action.sa_mask);
    // A signal that the program was started to ignore (nohup, a background job) stays
    // ignored.
    for (size_t i = 0; i < 2; ++i) {
      installed_[i] = sigaction(kSignals[i], nullptr, &saved_[i]) == 0 &&
                      saved_[i].sa_handler != SIG_IGN &&
                      sigaction(kSignals[i], &action, nullptr) == 0;
    }
  }
  ~TBoxSignalGuard() {
    for (size_t i = 0; i < 2; ++i)
      if (installed_[i])
        sigaction(kSignals[i], &saved_[i], nullptr);
  }
  TBoxSignalGuard(const TBoxSignalGuard&) = delete;
  TBoxSignalGuard& operator=(const TBoxSignalGuard&) = delete;

private:
  static constexpr int kSignals[2] = {SIGTERM, SIGINT};
  struct sigaction saved_[2];
  bool installed_[2] = {false, false};
};

// SDL's axis range -32768..32767 onto -1000..1000.
int32_t ScaleAxis(Sint16 value) {
  return std::clamp(static_cast<int32_t>(value) * 1000 / 32767, -1000, 1000);
}

} // namespace

struct TSdlBackend::TImpl {
  bool eventsReady = false;
  bool controllersReady = false;
  bool videoReady = false;
  Uint32 quitEventType = static_cast<Uint32>(-1);
  bool quitPending = false; // a quit that could not be queued in SDL

  TWindowPtr window;
  TRendererPtr renderer;
  TTexturePtr texture;
  int textureWidth = 0;
  int textureHeight = 0;
  int clientWidth = 800;
  int clientHeight = 600;
  bool fullScreen = false;
  bool startWindowed = false;
  int iconWidth = 0;
  int iconHeight = 0;
  std::vector<uint8_t> iconRgba;
  int vsync = 1;
  // Waits out the refresh interval where presents return without waiting for the blank.
  TFramePacer pacer;
  TAltEnterSwitch altEnter;

  // Device 0, opened as a game controller when SDL knows a mapping for it.
  TControllerPtr controller;
  TJoystickPtr joystick;
  SDL_JoystickID joystickId = -1;

  SDL_Joystick* OpenJoystickHandle() const {
    return controller ? SDL_GameControllerGetJoystick(controller.get()) : joystick.get();
  }

  void OpenJoystick() {
    if (!controllersReady || controller || joystick || SDL_NumJoysticks() < 1)
      return;
    if (SDL_IsGameController(0))
      controller.reset(SDL_GameControllerOpen(0));
    if (!controller)
      joystick.reset(SDL_JoystickOpen(0));
    if (SDL_Joystick* handle = OpenJoystickHandle())
      joystickId = SDL_JoystickInstanceID(handle);
  }

  void CloseJoystick() {
    controller.reset();
    joystick.reset();
    joystickId = -1;
  }

  // The refresh interval of the screen the window is on (60 Hz when it says none).
  void UpdateRefreshInterval() {
    SDL_DisplayMode mode{};
    const int display = window ? SDL_GetWindowDisplayIndex(window.get()) : -1;
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    pacer.SetRefreshInterval(known && mode.refresh_rate > 0 ? 1000000 / mode.refresh_rate : 0);
    pacer.Reset();
  }

  bool SetFullScreen(bool on) {
    if (!window)
      return false;
    if (on == fullScreen)
      return true;
    if (SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      return false;
    fullScreen = on;
    if (!on) {
      SDL_SetWindowSize(window.get(), clientWidth, clientHeight);
      SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    UpdateRefreshInterval();
    return true;
  }

  // Turns an SDL event into a message for the application; false for events that are
  // handled here or mean nothing to it.
  bool Translate(const SDL_Event& e, TBackendEvent& out) {
    if (e.type == quitEventType) {
      out = TBackendEvent{TBackendEvent::Kind::Quit};
      return true;
    }
    switch (e.type) {
    case SDL_QUIT:
      // With quitting on the last window's close turned off, this comes from a signal
      // (Ctrl+C in the terminal): treated as the window manager's close request.
      out = TBackendEvent{TBackendEvent::Kind::CloseRequest};
      return true;
    case SDL_WINDOWEVENT:
      if (!window || e.window.windowID != SDL_GetWindowID(window.get()))
        return false;
      switch (e.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        out = TBackendEvent{TBackendEvent::Kind::CloseRequest};
        return true;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        out = TBackendEvent{TBackendEvent::Kind::Activate};
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        out = TBackendEvent{TBackendEvent::Kind::Deactivate};
        return true;
      default:
        return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = e.key.keysym;
      const bool down = e.type == SDL_KEYDOWN;
      switch (altEnter.Filter(down, IsEnterKey(key.scancode), (key.mod & KMOD_ALT) != 0,
                              e.key.repeat != 0)) {
      case TAltEnterSwitch::TVerdict::Toggle:
        SetFullScreen(!fullScreen);
        return false;
      case TAltEnterSwitch::TVerdict::Keep:
        return false;
      case TAltEnterSwitch::TVerdict::Pass:
        break;
      }
      const uint16_t vk = VirtualKeyFromKey(key.sym, key.scancode);
      if (vk == 0)
        return false;
      out = TBackendEvent{down ? TBackendEvent::Kind::KeyDown : TBackendEvent::Kind::KeyUp, vk,
                          ShiftStateOf((key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_ALT) != 0,
                                       (key.mod & KMOD_CTRL) != 0)};
      return true;
    }
    case SDL_JOYDEVICEADDED:
      OpenJoystick();
      return false;
    case SDL_JOYDEVICEREMOVED:
      if (e.jdevice.which == joystickId) {
        CloseJoystick();
        OpenJoystick(); // whichever device is the first one now
      }
      return false;
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures; the next frame makes a new one.
      texture.reset();
      return false;
    default:
      return false;
    }
  }
};

TSdlBackend::TSdlBackend() : impl_(std::make_unique<TImpl>()) {
  // The window's close button must reach the program as a close request, never end
  // the event loop behind its back.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  impl_->eventsReady = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (impl_->eventsReady)
    impl_->quitEventType = SDL_RegisterEvents(1);
  // Joysticks are optional: without the subsystem there is simply none attached.
  impl_->controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  impl_->OpenJoystick();
}

TSdlBackend::~TSdlBackend() {
  DestroyMainWindow();
  impl_->CloseJoystick();
  // SDL counts the users of each subsystem: hand back only what this object took.
  if (impl_->videoReady)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (impl_->controllersReady)
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (impl_->eventsReady)
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void TSdlBackend::CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) {
  DestroyMainWindow();
  if (!impl_->videoReady) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw Exception(std::string("No display: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (IsWindowlessDriver(name) && !DriverChosenByUser(name)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw Exception("No display: no screen to open a window on (SDL could only offer its \"" +
                      name + "\" video driver)");
    }
    impl_->videoReady = true;
    // Keys are read as keys; text input would let an input method swallow them.
    SDL_StopTextInput();
  }
  impl_->clientWidth = clientWidth;
  impl_->clientHeight = clientHeight;
  impl_->window.reset(SDL_CreateWindow(
      caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
      (impl_->startWindowed ? 0 : SDL_WINDOW_BORDERLESS) | SDL_WINDOW_HIDDEN));
  if (!impl_->window)
    throw Exception(std::string("Window cannot be created: ") + SDL_GetError());
  if (!impl_->iconRgba.empty()) {
    // SDL copies the pixels into the window's icon; the surface only lends them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        impl_->iconRgba.data(), impl_->iconWidth, impl_->iconHeight, 32, impl_->iconWidth * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(impl_->window.get(), icon);
      SDL_FreeSurface(icon);
    }
  }
  impl_->renderer.reset(SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!impl_->renderer)
    impl_->renderer.reset(SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!impl_->renderer) {
    const std::string reason = SDL_GetError();
    impl_->window.reset();
    throw Exception("Window cannot be drawn on: " + reason);
  }
  impl_->vsync = 1;
  impl_->UpdateRefreshInterval();
  // The picture keeps the client size and is scaled as a whole to the window,
  // letterboxed, when the window covers the desktop.
  SDL_RenderSetLogicalSize(impl_->renderer.get(), clientWidth, clientHeight);
}

void TSdlBackend::ShowMainWindow() {
  if (!impl_->window)
    return;
  SDL_ShowWindow(impl_->window.get());
  SDL_RaiseWindow(impl_->window.get());
  // Black until the first frame arrives, rather than whatever the screen held.
  SDL_SetRenderDrawColor(impl_->renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer.get());
  SDL_RenderPresent(impl_->renderer.get());
}

void TSdlBackend::DestroyMainWindow() {
  impl_->texture.reset();
  impl_->renderer.reset();
  impl_->window.reset();
  impl_->textureWidth = impl_->textureHeight = 0;
  impl_->fullScreen = false;
  impl_->altEnter.Reset();
}

void TSdlBackend::SetCursorVisible(bool visible) {
  if (impl_->videoReady)
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool TSdlBackend::HasFocus() {
  return impl_->window && (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool TSdlBackend::PollEvent(TBackendEvent& event) {
  if (impl_->quitPending) {
    impl_->quitPending = false;
    event = TBackendEvent{TBackendEvent::Kind::Quit};
    return true;
  }
  if (!impl_->eventsReady)
    return false;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (impl_->Translate(e, event))
      return true;
  return false;
}

void TSdlBackend::WaitEvent(TBackendEvent& event) {
  if (PollEvent(event))
    return;
  SDL_Event e;
  for (;;) {
    // Without a working event queue nothing could ever arrive: end the loop instead
    // of waiting forever.
    if (!impl_->eventsReady || !SDL_WaitEvent(&e)) {
      event = TBackendEvent{TBackendEvent::Kind::Quit};
      return;
    }
    if (impl_->Translate(e, event))
      return;
  }
}

void TSdlBackend::PostQuit() {
  if (impl_->eventsReady && impl_->quitEventType != static_cast<Uint32>(-1)) {
    SDL_Event e{};
    e.type = impl_->quitEventType;
    if (SDL_PushEvent(&e) == 1)
      return;
  }
  impl_->quitPending = true;
}

std::vector<TVideoMode> TSdlBackend::DisplayModes() {
  // Any picture size can be shown scaled.
  return ScaledDisplayModes(impl_->clientWidth, impl_->clientHeight);
}

bool TSdlBackend::SetDisplayMode(const TVideoMode& mode) {
  const std::vector<TVideoMode> modes = DisplayModes();
  if (std::find(modes.begin(), modes.end(), mode) == modes.end() || !impl_->window)
    return false;
  // A windowed start shows the picture in the window as it is, at the client size.
  // Where the window system will not let the window cover the desktop, the picture is
  // shown in the plain window of the client size instead: the program runs either way.
  if (!impl_->startWindowed)
    impl_->SetFullScreen(true);
  return true;
}

void TSdlBackend::RestoreDisplayMode() {
  impl_->SetFullScreen(false);
}

void TSdlBackend::PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) {
  SDL_Renderer* renderer = impl_->renderer.get();
  if (!renderer || !back.Exists() || back.IsLost() || back.BitCount() != 16)
    return;
  const int vsync = waitVBlank ? 1 : 0;
  if (vsync != impl_->vsync) {
    SDL_RenderSetVSync(renderer, vsync);
    impl_->vsync = vsync;
  }
  const int w = back.Width(), h = back.Height();
  if (!impl_->texture || impl_->textureWidth != w || impl_->textureHeight != h) {
    impl_->texture.reset(
        SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!impl_->texture)
      return;
    SDL_SetTextureScaleMode(impl_->texture.get(), SDL_ScaleModeNearest);
    impl_->textureWidth = w;
    impl_->textureHeight = h;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(impl_->texture.get(), nullptr, &pixels, &pitch) != 0)
    return;
  ExpandRGB565ToXRGB8888(back.Pixels(), back.Pitch(), static_cast<uint8_t*>(pixels), pitch, w, h);
  SDL_UnlockTexture(impl_->texture.get());

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // Centred on the client area, which at equal sizes means exactly on it.
  const SDL_Rect target{(impl_->clientWidth - w) / 2, (impl_->clientHeight - h) / 2, w, h};
  SDL_RenderCopy(renderer, impl_->texture.get(), nullptr, &target);
  SDL_RenderPresent(renderer);
  // Where the present did not wait for the blank, the wait is made here, so that the
  // loop runs at the refresh rate instead of spinning. The frame clock measures the
  // time as it passes either way.
  if (!waitVBlank) {
    impl_->pacer.Reset();
    return;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const int64_t wait =
      impl_->pacer.AfterPresent(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
  if (wait > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

void TSdlBackend::ReadKeyboard(std::array<bool, 256>& down) {
  down.fill(false);
  if (!impl_->videoReady)
    return;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (!state[scancode])
      continue;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    if (const uint16_t vk = VirtualKeyFromKey(key, scancode); vk != 0)
      down[vk & 0xFF] = true;
    if (const uint16_t sided = SidedVirtualKeyFromScancode(scancode); sided != 0)
      down[sided & 0xFF] = true;
  }
}

bool TSdlBackend::ReadJoystick(int id, TJoystickState& state) {
  SDL_Joystick* js = impl_->OpenJoystickHandle();
  if (id != 0 || js == nullptr)
    return false;
  state = TJoystickState{};
  const int axes = SDL_JoystickNumAxes(js);
  if (axes > 0)
    state.X = ScaleAxis(SDL_JoystickGetAxis(js, 0));
  if (axes > 1)
    state.Y = ScaleAxis(SDL_JoystickGetAxis(js, 1));
  if (axes > 2)
    state.Z = ScaleAxis(SDL_JoystickGetAxis(js, 2));

  bool left = false, right = false, up = false, down = false;
  if (SDL_GameController* pad = impl_->controller.get()) {
    // The mapping says which axes are the left stick and which buttons the d-pad.
    state.X = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    state.Y = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    up = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    down = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  } else if (SDL_JoystickNumHats(js) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(js, 0);
    left = hat & SDL_HAT_LEFT;
    right = hat & SDL_HAT_RIGHT;
    up = hat & SDL_HAT_UP;
    down = hat & SDL_HAT_DOWN;
  }
  ApplyDirectionPad(state, left, right, up, down);

  const int buttons = std::min(SDL_JoystickNumButtons(js), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(js, b))
      state.Buttons |= 1u << b;
  return true;
}

uint32_t TSdlBackend::Milliseconds() {
  return SDL_GetTicks();
}

void TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  {
    TBoxSignalGuard guard;
    // Fails at once where no box can be shown; then there is nothing more to do.
    if (!signalledDuringBox)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(),
                               impl_->window.get());
  }
#if SDL_VERSION_ATLEAST(2, 24, 0)
  // The box had the keyboard: a key held when it opened may have been let go without
  // the window hearing of it. Every key counts as up until pressed again.
  if (impl_->videoReady)
    SDL_ResetKeyboard();
#endif
  if (signalledDuringBox) {
    // As a signal while frames run: a close request, which ends the program in its
    // shut-down order.
    signalledDuringBox = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (!impl_->eventsReady || SDL_PushEvent(&quit) != 1)
      impl_->quitPending = true;
  }
}

bool TSdlBackend::FullScreen() const {
  return impl_->fullScreen;
}

void TSdlBackend::SetStartWindowed(bool windowed) {
  impl_->startWindowed = windowed;
}

void TSdlBackend::SetWindowIcon(int width, int height, const uint8_t* rgba) {
  impl_->iconRgba.clear();
  if (width <= 0 || height <= 0 || rgba == nullptr)
    return;
  impl_->iconWidth = width;
  impl_->iconHeight = height;
  impl_->iconRgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
}
