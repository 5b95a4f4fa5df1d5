// A program on the SDL back end in a real (virtual) X server, driven as a player drives
// it: the frame clock of a display left at its defaults, Alt+Enter and the window's
// frame, real key taps and mouse clicks sent through the X server (xdotool). Skipped
// without a display or without xdotool.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After Google Test: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/form.h>

using namespace tobrix;

namespace {

const char* const kCaption = "tobrix window test";

// The program a newcomer writes: a display and a timer made by code, with only the
// display's mode set; every tick draws and presents.
class PlainForm : public TForm {
public:
  TDXDraw* DXDraw = nullptr;
  TDXTimer* DXTimer = nullptr;
  TDXInput* DXInput = nullptr;
  std::function<void(int32_t lag)> onTick;
  std::vector<std::string> log; // key and mouse messages

protected:
  void ReadState() override {
    Caption = kCaption;
    ClientWidth = 800;
    ClientHeight = 600;
    DXDraw = new TDXDraw(this);
    DXDraw->AutoInitialize = true;
    DXDraw->Display = TDXDrawDisplay{800, 600, 16};
    DXTimer = new TDXTimer(this);
    DXTimer->Interval = 0;
    DXTimer->OnTimer = [this](TObject*, int32_t lag) {
      if (onTick)
        onTick(lag);
      if (!DXDraw->ReadyToDraw())
        return;
      DXDraw->BackSurface()->FillSurface(0);
      DXDraw->Present();
    };
    DXInput = new TDXInput(this);
    DXInput->ActiveOnly = false; // no window manager hands out the focus here
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      log.push_back("keydown " + std::to_string(key));
    };
    OnKeyUp = [this](TObject*, uint16_t& key, TShiftState) {
      log.push_back("keyup " + std::to_string(key));
    };
    OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
      log.push_back("mousedown " + std::to_string(button) + " " + std::to_string(x) + "," +
                    std::to_string(y));
    };
  }
};

// The X server's view of the window: found by its caption.
class XWindow {
public:
  XWindow() : display_(XOpenDisplay(nullptr)) {}
  ~XWindow() {
    if (display_)
      XCloseDisplay(display_);
  }
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  Window Id() {
    XSync(display_, False);
    return Find(DefaultRootWindow(display_));
  }

  // The decorations field of the window's _MOTIF_WM_HINTS (1: title bar and border, 0:
  // none), -1 when the window has no such hint (a plain window, decorated).
  long Decorations() {
    const Window window = Id();
    if (window == 0)
      return -2;
    const Atom hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, hints, 0, 5, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
      return -1;
    const long* fields = reinterpret_cast<const long*>(data);
    const long decorations = count >= 3 && (fields[0] & 2) != 0 ? fields[2] : -1;
    XFree(data);
    return decorations;
  }

  // The window's size in pixels.
  void Size(int& width, int& height) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, Id(), &attributes);
    width = attributes.width;
    height = attributes.height;
  }

private:
  Window Find(Window parent) {
    char* name = nullptr;
    if (XFetchName(display_, parent, &name) && name) {
      const bool match = std::strcmp(name, kCaption) == 0;
      XFree(name);
      if (match)
        return parent;
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count))
      return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
      found = Find(children[i]);
    if (children)
      XFree(children);
    return found;
  }

  Display* display_;
};

struct SdlWindow : ::testing::Test {
  TSdlBackend backend;
  TApplication app{backend};
  PlainForm* form = nullptr;
  XWindow x;

  void SetUp() override {
    app.CreateForm(form);
    app.ShowMainForm();
    ASSERT_TRUE(form->DXDraw->Initialized());
    form->DXTimer->SetEnabled(false); // the cases below run frames themselves
  }

  // Handles every message queued, as the loop does before each frame.
  void Drain() {
    while (app.HandleMessage()) {
    }
  }

  // Runs the message loop until done() holds, for at most timeoutMs of the SDL clock
  // (a guard against a hang; the cases wait for a state, never for a time).
  bool RunUntil(const std::function<bool()>& done, uint32_t timeoutMs = 5000) {
    const uint32_t start = SDL_GetTicks();
    while (!done()) {
      if (SDL_GetTicks() - start > timeoutMs)
        return false;
      SDL_PumpEvents();
      Drain();
    }
    return true;
  }

  void XdoTool(const std::string& args) {
    const std::string command =
        "xdotool search --name '^" + std::string(kCaption) + "$' " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  static bool KeyHeld(SDL_Scancode scancode) { return SDL_GetKeyboardState(nullptr)[scancode]; }
};

// A display made by code presents once per refresh of the screen: a loop that presents
// every tick runs at the screen's pace (60 Hz here, the X server giving no rate), and the
// ticks' LagCounts add up to the real time that passed between them.
TEST_F(SdlWindow, DefaultDisplayRunsAtTheScreensPaceAndLagCountsAddUpToRealTime) {
  int ticks = 0;
  int64_t lagSum = 0;
  uint32_t first = 0, last = 0;
  form->onTick = [&](int32_t lag) {
    const uint32_t now = SDL_GetTicks();
    if (ticks++ == 0)
      first = now;
    else
      lagSum += lag;
    last = now;
  };
  form->DXTimer->SetEnabled(true);
  // A second of ticks, measured on the clock the timer reads.
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!app.Idle())
          return ticks > 1 && last - first >= 1000;
        return false;
      },
      10000));
  // The timer read its clock a moment before each tick's own reading here (a few
  // milliseconds apart at most, on a busy machine); a loop that does not wait counts
  // every tick within a millisecond as one and adds up to many times the real time.
  const uint32_t span = last - first;
  EXPECT_NEAR(static_cast<double>(lagSum), span, 5.0) << ticks << " ticks in " << span << " ms";
  // At 60 Hz at most 61 presents fit in a second; a loop that does not wait runs
  // thousands.
  EXPECT_LE(ticks, static_cast<int>(span * 61 / 1000) + 2)
      << ticks << " ticks in " << span << " ms";
}

// Alt+Enter from full screen gives back a window with its title bar and border, and its
// Enter reaches neither the key messages nor the keys held.
TEST_F(SdlWindow, AltEnterOnlySwitchesTheDisplayAndTheWindowGetsItsFrameBack) {
  ASSERT_TRUE(backend.FullScreen());
  XdoTool("windowfocus --sync keydown alt keydown Return");
  ASSERT_TRUE(RunUntil([&] { return KeyHeld(SDL_SCANCODE_RETURN) && !backend.FullScreen(); }));
  form->DXInput->PollInput();
  EXPECT_FALSE(form->DXInput->States.Contains(stButton1));
  EXPECT_FALSE(form->DXInput->Pressed.Contains(stButton1));
  XdoTool("keyup Return keyup alt");
  ASSERT_TRUE(RunUntil([&] { return !KeyHeld(SDL_SCANCODE_RETURN); }));
  Drain();
  form->DXInput->PollInput();
  EXPECT_FALSE(form->DXInput->Pressed.Contains(stButton1));
  for (const std::string& message : form->log)
    EXPECT_EQ(message.find(" 13"), std::string::npos) << message;
  EXPECT_EQ(x.Decorations(), 1);

  // And back to full screen.
  XdoTool("windowfocus --sync key alt+Return");
  ASSERT_TRUE(RunUntil([&] { return backend.FullScreen(); }));
}

// A tap shorter than a frame, between two polls of the input, is in Pressed; the key
// is no longer held.
TEST_F(SdlWindow, RealTapBetweenTwoPollsIsPressed) {
  form->DXInput->PollInput();
  XdoTool("windowfocus --sync key space");
  ASSERT_TRUE(RunUntil([&] {
    for (const std::string& message : form->log)
      if (message == "keyup 32")
        return true;
    return false;
  }));
  form->DXInput->PollInput();
  EXPECT_FALSE(form->DXInput->States.Contains(stButton1));
  EXPECT_TRUE(form->DXInput->Pressed.Contains(stButton1));
  form->DXInput->PollInput();
  EXPECT_FALSE(form->DXInput->Pressed.Contains(stButton1));
}

// A click lands in picture pixels, whatever the window's size and the picture's scale:
// SDL's button event, in window pixels, is taken through the picture's layout.
TEST_F(SdlWindow, ClickIsInPicturePixels) {
  int width = 0, height = 0;
  x.Size(width, height);
  const double scale = std::min(width / 800.0, height / 600.0);
  const int left = static_cast<int>((width - 800 * scale) / 2);
  const int top = static_cast<int>((height - 600 * scale) / 2);
  SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
  for (Uint32 id = 1; window == nullptr && id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id);
        w && std::strcmp(SDL_GetWindowTitle(w), kCaption) == 0)
      window = w;
  ASSERT_NE(window, nullptr);
  struct Click {
    int pictureX, pictureY;
    Uint8 button;
    const char* logged;
  } clicks[] = {{200, 150, SDL_BUTTON_RIGHT, "mousedown 1 200,150"},
                {0, 0, SDL_BUTTON_LEFT, "mousedown 0 0,0"},
                {799, 599, SDL_BUTTON_MIDDLE, "mousedown 2 799,599"}};
  for (const Click& c : clicks) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = c.button;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = left + static_cast<int>((c.pictureX + 0.5) * scale);
    e.button.y = top + static_cast<int>((c.pictureY + 0.5) * scale);
    form->log.clear();
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Drain();
    ASSERT_EQ(form->log.size(), 1u);
    EXPECT_EQ(form->log.front(), c.logged) << width << "x" << height;
  }
}

} // namespace

// Whether a window manager runs on the display: it names its check window on the root.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1;
  if (data)
    XFree(data);
  return found;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("skipped: no display\n");
    return 77;
  }
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0 ||
      std::system("command -v openbox >/dev/null 2>&1") != 0) {
    std::printf("skipped: xdotool or openbox missing\n");
    XCloseDisplay(display);
    return 77;
  }
  // The window's frame, the focus and full screen are the window manager's: a bare
  // virtual X server gets one, as a desktop has.
  pid_t manager = 0;
  if (!WindowManagerRuns(display)) {
    manager = fork();
    if (manager == 0) {
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    const uint32_t start = SDL_GetTicks();
    while (!WindowManagerRuns(display)) {
      if (SDL_GetTicks() - start > 10000) {
        std::printf("the window manager did not start\n");
        kill(manager, SIGTERM);
        return 1;
      }
      XSync(display, False);
    }
  }
  XCloseDisplay(display);
  const int result = RUN_ALL_TESTS();
  if (manager > 0) {
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
  }
  return result;
}
