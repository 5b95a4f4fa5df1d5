#include <tobrix/backends/sdl_backend.h>

#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "backend_rules.h"
#include "frame_conversion.h"
#include "frame_pacer.h"
#include "shown_frame.h"
#include "virtual_keys.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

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

// SIGTERM and SIGINT while an error box is open. SDL shows the box from a child process
// that it forks, and waits for that process, restarting the wait when a signal
// interrupts it; its own handlers only note a quit for the event queue, so the program
// would wait until someone closed the box. While a box is being shown these handlers
// take over: the signal is noted and the box's process is ended, so the box returns at
// once and the quit is queued.
//
// Which process is the box's: a fork handler, run in every child forked while a box is
// being shown, stores the child's process id in memory shared with the program and
// then looks whether a signal was noted. The signal handler notes the signal and then
// reads the process id. Both are sequentially consistent atomic operations on the same
// shared memory, so whatever the order in which the two run, at least one sees the
// other's write: the handler finds the child and kills it, or the child finds the
// signal and exits before it shows anything. A signal before the fork is found by the
// child in the same way; one before the handlers were installed went to SDL's handler
// and is found in SDL's queue before the box is shown.
struct TBoxWatch {
  std::atomic<int> signalled;
  std::atomic<pid_t> child;
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the box watch is shared between processes and must not need a lock");

// In memory that the box's process shares with the program (mapped once, never
// unmapped). Where no such memory can be had it is the program's own: a signal is then
// still noted, and ends the program once the box is closed.
TBoxWatch* boxWatch = nullptr;
// Whether a box is being shown: only children forked then belong to it. Read in the
// child, which has a copy of the program's memory as it was at the fork.
volatile sig_atomic_t boxArmed = 0;

void NoteBoxProcess() {
  if (!boxArmed || boxWatch == nullptr)
    return;
  boxWatch->child.store(getpid());
  if (boxWatch->signalled.load() != 0)
    _exit(1);
}

void EndErrorBoxOnSignal(int) {
  const int savedErrno = errno;
  if (boxWatch != nullptr) {
    boxWatch->signalled.store(1);
    const pid_t child = boxWatch->child.load();
    if (child > 0)
      kill(child, SIGKILL);
  }
  errno = savedErrno;
}

TBoxWatch* MapBoxWatch() {
  static TBoxWatch* const watch = []() -> TBoxWatch* {
    static TBoxWatch unshared{};
    void* memory =
        mmap(nullptr, sizeof(TBoxWatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
      return &unshared;
    pthread_atfork(nullptr, nullptr, NoteBoxProcess);
    return new (memory) TBoxWatch{};
  }();
  return watch;
}

// Arms the watch and installs EndErrorBoxOnSignal for SIGTERM and SIGINT for its
// lifetime; restores the handlers it found (SDL's) afterwards.
class TBoxSignalGuard {
public:
  TBoxSignalGuard() {
    boxWatch = MapBoxWatch();
    boxWatch->signalled.store(0);
    boxWatch->child.store(0);
    boxArmed = 1;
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
    // The box's process has been waited for: its id may belong to another process
    // from now on.
    boxWatch->child.store(0);
    for (size_t i = 0; i < 2; ++i)
      if (installed_[i])
        sigaction(kSignals[i], &saved_[i], nullptr);
    boxArmed = 0;
  }
  TBoxSignalGuard(const TBoxSignalGuard&) = delete;
  TBoxSignalGuard& operator=(const TBoxSignalGuard&) = delete;

  // Whether a signal came while the last guard was in place.
  static bool Signalled() { return boxWatch != nullptr && boxWatch->signalled.load() != 0; }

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
  // Waits out the refresh interval where presents return without waiting for the blank,
  // and after frames that are not shown.
  TFramePacer pacer;
  std::function<int(int display)> refreshRateReader;
  // The picture on the screen: a frame equal to it is not shown again.
  TShownFrame shown;
  int framesShown = 0;
  // How frames reach the window: asked for (by SetPresentPath or TOBRIX_PRESENT) and
  // taken for the present window.
  TSdlBackend::TPresentPath pathAsked = TSdlBackend::TPresentPath::Automatic;
  TSdlBackend::TPresentPath path = TSdlBackend::TPresentPath::Renderer;
  // The window surface path: where the picture lands in the surface, for the surface it
  // was worked out for; the scratch space of the scaled expansion.
  SDL_Surface* layoutSurface = nullptr;
  int layoutWidth = 0;
  int layoutHeight = 0;
  int layoutFrameWidth = 0;
  int layoutFrameHeight = 0;
  SDL_Rect layoutTarget{};
  std::vector<int32_t> scaleColumns;
  std::vector<uint32_t> scaleRow;
  // Frames for a window surface of another pixel layout than XRGB8888 are expanded here
  // and converted by SDL.
  SDL_Surface* staging = nullptr;
  TAltEnterSwitch altEnter;
  // The keys gone down since the last ReadKeyPresses, by virtual-key code.
  std::array<bool, 256> pressed{};
  // The size of the last frame presented: mouse positions are given in its pixels.
  int frameWidth = 0;
  int frameHeight = 0;

  // The audio output and what it pulls from (not owned).
  bool audioReady = false;
  SDL_AudioDeviceID audioDevice = 0;
  TAudioSource* audioSource = nullptr;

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

  // The refresh interval of the screen the window is on (60 Hz when it says none). Read
  // again whenever the window may be on another display or the mode changed: a window
  // moved to a faster screen would otherwise be held to the old one's rate.
  void UpdateRefreshInterval() {
    const int display = window ? SDL_GetWindowDisplayIndex(window.get()) : -1;
    const int hz = display < 0         ? 0
                   : refreshRateReader ? refreshRateReader(display)
                                       : RefreshRateOf(display);
    pacer.SetRefreshInterval(hz > 0 ? 1000000 / hz : 0);
    pacer.Reset();
  }

  static int RefreshRateOf(int display) {
    SDL_DisplayMode mode{};
    return SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  }

  void FreeStaging() {
    if (staging)
      SDL_FreeSurface(staging);
    staging = nullptr;
    layoutSurface = nullptr;
  }

  // Whether the renderer draws without a GPU: SDL's own software renderer, or OpenGL
  // served by Mesa's software rasterisers.
  bool RendererIsSoftware() const {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer.get(), &info) != 0)
      return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0)
      return true;
    if (SDL_strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr)
      return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (name == nullptr)
      return false;
    std::string text(reinterpret_cast<const char*>(name));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
      if (text.find(soft) != std::string::npos)
        return true;
    return false;
  }

  // Puts the picture straight into the window's surface, scaled and letterboxed as the
  // renderer's logical size would when the window is not the client size, and has the
  // window system show it (through shared memory on X11). False when the window has no
  // surface.
  bool PresentToWindowSurface(const uint8_t* pixels, int32_t pitch, int w, int h) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.get());
    if (surface == nullptr)
      return false;
    const bool relayout = surface != layoutSurface || surface->w != layoutWidth ||
                          surface->h != layoutHeight || w != layoutFrameWidth ||
                          h != layoutFrameHeight;
    if (relayout) {
      // The client area scaled to fit, centred; the frame centred on the client area.
      const double scale = std::min(static_cast<double>(surface->w) / clientWidth,
                                    static_cast<double>(surface->h) / clientHeight);
      const int viewW = static_cast<int>(clientWidth * scale);
      const int viewH = static_cast<int>(clientHeight * scale);
      layoutTarget.x = (surface->w - viewW) / 2 + static_cast<int>((clientWidth - w) / 2 * scale);
      layoutTarget.y = (surface->h - viewH) / 2 + static_cast<int>((clientHeight - h) / 2 * scale);
      layoutTarget.w = static_cast<int>(w * scale);
      layoutTarget.h = static_cast<int>(h * scale);
      layoutSurface = surface;
      layoutWidth = surface->w;
      layoutHeight = surface->h;
      layoutFrameWidth = w;
      layoutFrameHeight = h;
      scaleColumns.assign(static_cast<size_t>(std::max(layoutTarget.w, 0)), 0);
      scaleRow.assign(static_cast<size_t>(w), 0);
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_Rect target = layoutTarget;
    // Whatever of the picture falls outside the surface is not drawn.
    SDL_Rect visible{};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&target, &whole, &visible) || visible.w != target.w ||
        visible.h != target.h || target.w <= 0 || target.h <= 0)
      return SDL_UpdateWindowSurface(window.get()) == 0;
    const SDL_PixelFormat* format = surface->format;
    const bool xrgb = format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u &&
                      format->Gmask == 0x0000FF00u && format->Bmask == 0x000000FFu;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
      return false;
    if (xrgb) {
      uint8_t* to = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(target.y) * surface->pitch + target.x * 4;
      if (target.w == w && target.h == h)
        ExpandRGB565ToXRGB8888(pixels, pitch, to, surface->pitch, w, h);
      else
        ExpandRGB565ToXRGB8888Scaled(pixels, pitch, w, h, to, surface->pitch, target.w, target.h,
                                     scaleColumns.data(), scaleRow.data());
    }
    if (SDL_MUSTLOCK(surface))
      SDL_UnlockSurface(surface);
    if (!xrgb) {
      if (!staging || staging->w != w || staging->h != h) {
        if (staging)
          SDL_FreeSurface(staging);
        staging = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!staging)
          return false;
      }
      ExpandRGB565ToXRGB8888(pixels, pitch, static_cast<uint8_t*>(staging->pixels), staging->pitch,
                             w, h);
      if (SDL_BlitScaled(staging, nullptr, surface, &target) != 0)
        return false;
    }
    return relayout ? SDL_UpdateWindowSurface(window.get()) == 0
                    : SDL_UpdateWindowSurfaceRects(window.get(), &target, 1) == 0;
  }

  // The texture path: expand into a streaming texture and have the renderer copy it to
  // the window, scaled to its logical size.
  bool PresentWithRenderer(const uint8_t* pixels, int32_t pitch, int w, int h) {
    SDL_Renderer* r = renderer.get();
    if (!texture || textureWidth != w || textureHeight != h) {
      texture.reset(SDL_CreateTexture(r, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, w, h));
      if (!texture)
        return false;
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
      textureWidth = w;
      textureHeight = h;
    }
    void* locked = nullptr;
    int lockedPitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &locked, &lockedPitch) != 0)
      return false;
    ExpandRGB565ToXRGB8888(pixels, pitch, static_cast<uint8_t*>(locked), lockedPitch, w, h);
    SDL_UnlockTexture(texture.get());

    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Centred on the client area, which at equal sizes means exactly on it.
    const SDL_Rect target{(clientWidth - w) / 2, (clientHeight - h) / 2, w, h};
    SDL_RenderCopy(r, texture.get(), nullptr, &target);
    SDL_RenderPresent(r);
    return true;
  }

  bool SetFullScreen(bool on) {
    if (!window)
      return false;
    if (on == fullScreen)
      return true;
    if (SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      // A window that stays a window can be moved and closed like any other.
      if (on)
        SDL_SetWindowBordered(window.get(), SDL_TRUE);
      return false;
    }
    fullScreen = on;
    if (!on) {
      // The window was made without a frame so that it goes to full screen without a
      // flash of one; back as a window it gets its title bar and border.
      SDL_SetWindowBordered(window.get(), SDL_TRUE);
      SDL_SetWindowSize(window.get(), clientWidth, clientHeight);
      SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    UpdateRefreshInterval();
    shown.Forget();
    return true;
  }

  // A mouse position as SDL reports it, in pixels of the picture. With a renderer SDL
  // has already taken it to the renderer's logical size (the client area), where the
  // picture is centred. On the window surface the picture is scaled and letterboxed as
  // PresentToWindowSurface lays it out.
  void ToPicture(int x, int y, int32_t& outX, int32_t& outY) const {
    const int w = frameWidth > 0 ? frameWidth : clientWidth;
    const int h = frameHeight > 0 ? frameHeight : clientHeight;
    if (path == TSdlBackend::TPresentPath::Renderer || !window) {
      outX = x - (clientWidth - w) / 2;
      outY = y - (clientHeight - h) / 2;
      return;
    }
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window.get(), &windowW, &windowH);
    const double scale = std::min(static_cast<double>(windowW) / clientWidth,
                                  static_cast<double>(windowH) / clientHeight);
    if (scale <= 0) {
      outX = x;
      outY = y;
      return;
    }
    const int viewW = static_cast<int>(clientWidth * scale);
    const int viewH = static_cast<int>(clientHeight * scale);
    const int left = (windowW - viewW) / 2 + static_cast<int>((clientWidth - w) / 2 * scale);
    const int top = (windowH - viewH) / 2 + static_cast<int>((clientHeight - h) / 2 * scale);
    const int targetW = std::max(static_cast<int>(w * scale), 1);
    const int targetH = std::max(static_cast<int>(h * scale), 1);
    outX = static_cast<int32_t>(std::floor(static_cast<double>(x - left) * w / targetW));
    outY = static_cast<int32_t>(std::floor(static_cast<double>(y - top) * h / targetH));
  }

  static TShiftState CurrentShift() {
    const SDL_Keymod mod = SDL_GetModState();
    return ShiftStateOf((mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0);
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
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // On another display, or a mode change resized the window covering the desktop.
        UpdateRefreshInterval();
        shown.Forget();
        return false;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        // The window system may have lost what the window showed.
        shown.Forget();
        return false;
      default:
        return false;
      }
    case SDL_DISPLAYEVENT:
      // A display came, went or turned: the window may be on another one now.
      UpdateRefreshInterval();
      shown.Forget();
      return false;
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
      // Latched until the input reads it, so that a tap shorter than a frame is seen.
      if (down && e.key.repeat == 0) {
        pressed[vk & 0xFF] = true;
        if (const uint16_t sided = SidedVirtualKeyFromScancode(key.scancode); sided != 0)
          pressed[sided & 0xFF] = true;
      }
      out = TBackendEvent{down ? TBackendEvent::Kind::KeyDown : TBackendEvent::Kind::KeyUp, vk,
                          ShiftStateOf((key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_ALT) != 0,
                                       (key.mod & KMOD_CTRL) != 0)};
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!window || e.button.windowID != SDL_GetWindowID(window.get()))
        return false;
      TMouseButton button = mbLeft;
      if (e.button.button == SDL_BUTTON_RIGHT)
        button = mbRight;
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        button = mbMiddle;
      else if (e.button.button != SDL_BUTTON_LEFT)
        return false;
      out = TBackendEvent{e.type == SDL_MOUSEBUTTONDOWN ? TBackendEvent::Kind::MouseDown
                                                        : TBackendEvent::Kind::MouseUp,
                          0, CurrentShift(), button};
      ToPicture(e.button.x, e.button.y, out.x, out.y);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!window || e.motion.windowID != SDL_GetWindowID(window.get()))
        return false;
      out = TBackendEvent{TBackendEvent::Kind::MouseMove, 0, CurrentShift()};
      ToPicture(e.motion.x, e.motion.y, out.x, out.y);
      return true;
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
      shown.Forget();
      return false;
    case SDL_RENDER_TARGETS_RESET:
      shown.Forget();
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
  // For measuring and comparing the two ways to the screen.
  if (const char* path = std::getenv("TOBRIX_PRESENT")) {
    if (std::string(path) == "renderer")
      impl_->pathAsked = TPresentPath::Renderer;
    else if (std::string(path) == "surface")
      impl_->pathAsked = TPresentPath::WindowSurface;
  }
}

TSdlBackend::~TSdlBackend() {
  CloseAudio();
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
  if (!impl_->renderer && impl_->pathAsked == TPresentPath::Renderer) {
    const std::string reason = SDL_GetError();
    impl_->window.reset();
    throw Exception("Window cannot be drawn on: " + reason);
  }
  impl_->vsync = 1;
  impl_->shown.Forget();
  impl_->path = TPresentPath::Renderer;
  // Where no GPU draws, a renderer only adds work: an upload, a copy through the
  // software rasteriser and a read back for the window system, for each frame. Frames
  // then go straight into the window's own surface. SDL would back that surface with a
  // renderer too unless told not to.
  const bool software = !impl_->renderer || impl_->RendererIsSoftware();
  if (impl_->pathAsked == TPresentPath::WindowSurface ||
      (impl_->pathAsked == TPresentPath::Automatic && software)) {
    impl_->texture.reset();
    impl_->renderer.reset();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(impl_->window.get()) != nullptr) {
      impl_->path = TPresentPath::WindowSurface;
    } else {
      impl_->renderer.reset(SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
      if (!impl_->renderer)
        impl_->renderer.reset(SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
  }
  if (impl_->path == TPresentPath::Renderer && !impl_->renderer) {
    const std::string reason = SDL_GetError();
    impl_->window.reset();
    throw Exception("Window cannot be drawn on: " + reason);
  }
  impl_->UpdateRefreshInterval();
  // The picture keeps the client size and is scaled as a whole to the window,
  // letterboxed, when the window covers the desktop.
  if (impl_->renderer)
    SDL_RenderSetLogicalSize(impl_->renderer.get(), clientWidth, clientHeight);
}

void TSdlBackend::ShowMainWindow() {
  if (!impl_->window)
    return;
  SDL_ShowWindow(impl_->window.get());
  SDL_RaiseWindow(impl_->window.get());
  // Black until the first frame arrives, rather than whatever the screen held.
  if (SDL_Renderer* renderer = impl_->renderer.get()) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(impl_->window.get())) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(impl_->window.get());
  }
  impl_->shown.Forget();
}

void TSdlBackend::DestroyMainWindow() {
  impl_->FreeStaging();
  impl_->shown.Forget();
  impl_->texture.reset();
  impl_->renderer.reset();
  impl_->window.reset();
  impl_->textureWidth = impl_->textureHeight = 0;
  impl_->fullScreen = false;
  impl_->altEnter.Reset();
  impl_->pressed.fill(false);
  impl_->frameWidth = impl_->frameHeight = 0;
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
  if (!impl_->window || !back.Exists() || back.IsLost() || back.BitCount() != 16)
    return;
  const bool usesRenderer = impl_->path == TPresentPath::Renderer;
  if (usesRenderer && !impl_->renderer)
    return;
  const int vsync = waitVBlank ? 1 : 0;
  if (usesRenderer && vsync != impl_->vsync) {
    SDL_RenderSetVSync(impl_->renderer.get(), vsync);
    impl_->vsync = vsync;
  }
  const int w = back.Width(), h = back.Height();
  impl_->frameWidth = w;
  impl_->frameHeight = h;
  // A frame equal to the picture on the screen is not shown again: standing still, that
  // is every frame but those where the overlay's figures change.
  const bool changed = impl_->shown.Update(back.Pixels(), back.Pitch(), w, h);
  if (changed) {
    const bool presented = usesRenderer
                               ? impl_->PresentWithRenderer(back.Pixels(), back.Pitch(), w, h)
                               : impl_->PresentToWindowSurface(back.Pixels(), back.Pitch(), w, h);
    if (presented)
      ++impl_->framesShown;
    else
      impl_->shown.Forget();
  }
  // Where nothing waited for the blank (no present, a window surface, or a present that
  // did not wait), the wait is made here, so that the loop runs at the refresh rate
  // instead of spinning. The frame clock measures the time as it passes either way.
  if (!waitVBlank) {
    impl_->pacer.Reset();
    return;
  }
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  const int64_t wait =
      changed && usesRenderer ? impl_->pacer.AfterPresent(now) : impl_->pacer.WaitOut(now);
  if (wait > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

void TSdlBackend::ReadKeyboard(std::array<bool, 256>& down) {
  down.fill(false);
  if (!impl_->videoReady)
    return;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  const bool enterIsTheSwitchs = impl_->altEnter.HoldsEnter();
  for (int scancode = 0; scancode < count; ++scancode) {
    if (!state[scancode])
      continue;
    if (enterIsTheSwitchs && IsEnterKey(static_cast<SDL_Scancode>(scancode)))
      continue;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    if (const uint16_t vk = VirtualKeyFromKey(key, scancode); vk != 0)
      down[vk & 0xFF] = true;
    if (const uint16_t sided = SidedVirtualKeyFromScancode(scancode); sided != 0)
      down[sided & 0xFF] = true;
  }
}

void TSdlBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  pressed = impl_->pressed;
  impl_->pressed.fill(false);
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

uint64_t TSdlBackend::Microseconds() {
  // SDL's high-resolution counter, counted from SDL's start as SDL_GetTicks is.
  static const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 count = SDL_GetPerformanceCounter();
  return count / frequency * 1000000 + count % frequency * 1000000 / frequency;
}

void TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  {
    TBoxSignalGuard guard;
    // A signal that came just before the guard was in place reached SDL's handler,
    // which only noted it: it is in SDL's queue once the events are pumped. The program
    // is ending then, and the box is not shown.
    bool quitQueued = false;
    if (impl_->eventsReady) {
      SDL_PumpEvents();
      SDL_Event e;
      quitQueued = SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    }
    // Fails at once where no box can be shown; then there is nothing more to do.
    if (!quitQueued && !TBoxSignalGuard::Signalled())
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(),
                               impl_->window.get());
  }
#if SDL_VERSION_ATLEAST(2, 24, 0)
  // The box had the keyboard: a key held when it opened may have been let go without
  // the window hearing of it. Every key counts as up until pressed again.
  if (impl_->videoReady)
    SDL_ResetKeyboard();
#endif
  // Read once SDL's handlers are back: a signal up to that moment was noted here.
  if (TBoxSignalGuard::Signalled()) {
    // As a signal while frames run: a close request, which ends the program in its
    // shut-down order.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (!impl_->eventsReady || SDL_PushEvent(&quit) != 1)
      impl_->quitPending = true;
  }
}

bool TSdlBackend::FullScreen() const {
  return impl_->fullScreen;
}

void TSdlBackend::InvalidateScreen() {
  impl_->shown.Forget();
}

void TSdlBackend::SetPresentPath(TPresentPath path) {
  impl_->pathAsked = path;
}

TSdlBackend::TPresentPath TSdlBackend::PresentPath() const {
  return impl_->path;
}

int TSdlBackend::FramesShown() const {
  return impl_->framesShown;
}

int64_t TSdlBackend::RefreshInterval() const {
  return impl_->pacer.RefreshInterval();
}

void TSdlBackend::SetRefreshRateReader(std::function<int(int display)> reader) {
  impl_->refreshRateReader = std::move(reader);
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

} // namespace tobrix

namespace tobrix {

namespace {

// ALSA's library writes its own complaints to standard error while SDL probes for a
// sound card, a dozen lines where there is none (a server, a container). A machine
// without sound is not an error here, so its messages are dropped: the handler is set
// through ALSA's own hook, found at run time since SDL loads the library itself. The
// handle stays open so that the library, and the handler with it, stays in place.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
      return true;
    using TErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using TSetHandler = int (*)(TErrorHandler);
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(DropAlsaMessage);
    return true;
  }();
  (void)done;
}

// SDL's audio thread asks for len bytes of stereo 16-bit frames.
void PullAudio(void* userdata, Uint8* stream, int len) {
  auto* source = static_cast<TAudioSource*>(userdata);
  source->MixAudio(reinterpret_cast<int16_t*>(stream),
                   len / static_cast<int>(TAudioSource::kChannels * sizeof(int16_t)));
}

} // namespace

bool TSdlBackend::OpenAudio(TAudioSource& source) {
  CloseAudio();
  if (!impl_->audioReady) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return false;
    impl_->audioReady = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = TAudioSource::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = TAudioSource::kChannels;
  // About 23 ms a pull: short enough that a sound starts with its event, long enough
  // not to starve on a busy machine.
  wanted.samples = 1024;
  wanted.callback = PullAudio;
  wanted.userdata = &source;
  // No changes allowed: SDL converts to whatever the device plays.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->audioReady = false;
    return false;
  }
  impl_->audioDevice = device;
  impl_->audioSource = &source;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void TSdlBackend::CloseAudio() {
  if (impl_->audioDevice != 0) {
    SDL_CloseAudioDevice(impl_->audioDevice);
    impl_->audioDevice = 0;
    impl_->audioSource = nullptr;
  }
  if (impl_->audioReady) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->audioReady = false;
  }
}

void TSdlBackend::LockAudio() {
  if (impl_->audioDevice != 0)
    SDL_LockAudioDevice(impl_->audioDevice);
}

void TSdlBackend::UnlockAudio() {
  if (impl_->audioDevice != 0)
    SDL_UnlockAudioDevice(impl_->audioDevice);
}

} // namespace tobrix
