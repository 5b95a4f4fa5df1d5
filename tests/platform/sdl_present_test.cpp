// The SDL back end in a real (virtual) X server: both ways of putting a frame on the
// screen show the same pixels, read back from the X server; a frame equal to the picture
// on the screen is not shown again; the refresh interval follows the display the window
// is on. Skipped without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After Google Test: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
const char* const kCaption = "tobrix present test";

// A frame whose pixels all differ from their neighbours and cover the corners of every
// channel: a gradient over the whole RGB565 range, white, and the overlay's gray.
void Paint(TDirectDrawSurface& s, uint16_t salt) {
  for (int y = 0; y < s.Height(); ++y) {
    auto* row = reinterpret_cast<uint16_t*>(s.Pixels() + static_cast<ptrdiff_t>(y) * s.Pitch());
    for (int x = 0; x < s.Width(); ++x)
      row[x] = static_cast<uint16_t>((x * 37 + y * 1031 + salt) & 0xFFFF);
  }
  auto* first = reinterpret_cast<uint16_t*>(s.Pixels());
  first[0] = 0xFFFF;
  first[1] = 0x8410;
  first[2] = 0x0000;
}

// What the screen must show for an RGB565 pixel: every channel widened by repeating its
// top bits.
uint32_t Expected(uint16_t p) {
  const uint32_t r = (p >> 11) & 31u, g = (p >> 5) & 63u, b = p & 31u;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

std::vector<uint32_t> ExpectedScreen(const TDirectDrawSurface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.Height(); ++y) {
    const auto* row =
        reinterpret_cast<const uint16_t*>(s.Pixels() + static_cast<ptrdiff_t>(y) * s.Pitch());
    for (int x = 0; x < s.Width(); ++x)
      out.push_back(Expected(row[x]));
  }
  return out;
}

// The X server's view of the test's window, through a connection of its own.
class ScreenReader {
public:
  ScreenReader() : display_(XOpenDisplay(nullptr)) {}
  ~ScreenReader() {
    if (display_)
      XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }

  // The window's pixels as 0xRRGGBB, or empty while it is not on the screen.
  std::vector<uint32_t> Read() {
    const Window window = Find(DefaultRootWindow(display_));
    if (window == 0)
      return {};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.width != kWidth ||
        attributes.height != kHeight)
      return {};
    failed_ = false;
    XErrorHandler previous = XSetErrorHandler(&ScreenReader::OnError);
    XImage* image = XGetImage(display_, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    XSync(display_, False);
    XSetErrorHandler(previous);
    std::vector<uint32_t> pixels;
    if (image && !failed_) {
      pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
    if (image)
      XDestroyImage(image);
    return pixels;
  }

private:
  static int OnError(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }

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
  static inline bool failed_ = false;
};

// Reads the window until it shows want (the X server takes the picture in its own
// time), for at most a few seconds; returns the last picture read.
std::vector<uint32_t> AwaitScreen(ScreenReader& reader, const std::vector<uint32_t>& want) {
  std::vector<uint32_t> got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    got = reader.Read();
    if (got == want)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return got;
}

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size())
    return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    n += a[i] != b[i];
  return n;
}

using Path = TSdlBackend::TPresentPath;

class SdlPresentTest : public testing::TestWithParam<Path> {
protected:
  void SetUp() override {
    backend_ = std::make_unique<TSdlBackend>();
    backend_->SetStartWindowed(true);
    backend_->SetPresentPath(GetParam());
    try {
      backend_->CreateMainWindow(kCaption, kWidth, kHeight);
    } catch (const Exception& e) {
      GTEST_SKIP() << "no display: " << e.Message();
    }
    ASSERT_EQ(backend_->PresentPath(), GetParam());
    backend_->ShowMainWindow();
    ASSERT_TRUE(reader_.Open());
    ASSERT_TRUE(back_.SetSize(kWidth, kHeight));
  }

  TDirectDraw dd_{16};
  TDirectDrawSurface back_{&dd_};
  ScreenReader reader_;
  std::unique_ptr<TSdlBackend> backend_;
};

TEST_P(SdlPresentTest, ShowsTheFrameExactly) {
  Paint(back_, 0);
  backend_->PresentFrame(back_, false);
  const std::vector<uint32_t> want = ExpectedScreen(back_);
  const std::vector<uint32_t> got = AwaitScreen(reader_, want);
  EXPECT_EQ(Differences(got, want), 0u) << got.size() << " pixels read";
}

TEST_P(SdlPresentTest, AFrameEqualToTheScreenIsNotShownAgain) {
  Paint(back_, 0);
  backend_->PresentFrame(back_, false);
  EXPECT_EQ(backend_->FramesShown(), 1);
  backend_->PresentFrame(back_, false);
  EXPECT_EQ(backend_->FramesShown(), 1) << "an unchanged frame was shown again";
  // One pixel changes: the frame is shown, and the screen holds it.
  reinterpret_cast<uint16_t*>(back_.Pixels() + 599 * back_.Pitch())[799] ^= 0x0821;
  backend_->PresentFrame(back_, false);
  EXPECT_EQ(backend_->FramesShown(), 2);
  const std::vector<uint32_t> want = ExpectedScreen(back_);
  EXPECT_EQ(Differences(AwaitScreen(reader_, want), want), 0u);
  // After a restore the same picture is shown once more.
  backend_->InvalidateScreen();
  backend_->PresentFrame(back_, false);
  EXPECT_EQ(backend_->FramesShown(), 3);
  backend_->PresentFrame(back_, false);
  EXPECT_EQ(backend_->FramesShown(), 3);
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlPresentTest,
                         testing::Values(Path::Renderer, Path::WindowSurface),
                         [](const testing::TestParamInfo<Path>& info) {
                           return info.param == Path::Renderer ? "Renderer" : "WindowSurface";
                         });

// Both paths, one after the other, read back from the X server: the same pixels.
TEST(SdlPresent, BothPathsShowTheSamePixels) {
  TDirectDraw dd(16);
  TDirectDrawSurface back(&dd);
  ASSERT_TRUE(back.SetSize(kWidth, kHeight));
  Paint(back, 12345);
  std::vector<uint32_t> screens[2];
  const Path paths[2] = {Path::Renderer, Path::WindowSurface};
  for (int i = 0; i < 2; ++i) {
    TSdlBackend backend;
    backend.SetStartWindowed(true);
    backend.SetPresentPath(paths[i]);
    try {
      backend.CreateMainWindow(kCaption, kWidth, kHeight);
    } catch (const Exception& e) {
      GTEST_SKIP() << "no display: " << e.Message();
    }
    backend.ShowMainWindow();
    ScreenReader reader;
    ASSERT_TRUE(reader.Open());
    backend.PresentFrame(back, false);
    screens[i] = AwaitScreen(reader, ExpectedScreen(back));
    ASSERT_EQ(screens[i].size(), static_cast<size_t>(kWidth) * kHeight) << "path " << i;
  }
  EXPECT_EQ(Differences(screens[0], screens[1]), 0u);
}

// What makes the back end read the display's refresh rate again.
struct RefreshCase {
  const char* name;
  Uint32 type;
  Uint8 windowEvent; // for SDL_WINDOWEVENT
};

class SdlRefreshTest : public testing::TestWithParam<RefreshCase> {};

TEST_P(SdlRefreshTest, TheNewDisplaysRateIsKept) {
  TSdlBackend backend;
  backend.SetStartWindowed(true);
  int hz = 60;
  backend.SetRefreshRateReader([&hz](int) { return hz; });
  try {
    backend.CreateMainWindow(kCaption, kWidth, kHeight);
  } catch (const Exception& e) {
    GTEST_SKIP() << "no display: " << e.Message();
  }
  backend.ShowMainWindow();
  ASSERT_EQ(backend.RefreshInterval(), 1000000 / 60);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 256 && window == nullptr; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id);
        w && std::string(SDL_GetWindowTitle(w)) == kCaption)
      window = w;
  ASSERT_NE(window, nullptr);
  TBackendEvent ignored;
  while (backend.PollEvent(ignored)) {
  }

  hz = 144; // the window is on a 144 Hz display now
  SDL_Event e{};
  e.type = GetParam().type;
  if (e.type == SDL_WINDOWEVENT) {
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = GetParam().windowEvent;
  } else {
    e.display.display = 0;
    e.display.event = SDL_DISPLAYEVENT_CONNECTED;
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  while (backend.PollEvent(ignored)) {
  }
  EXPECT_EQ(backend.RefreshInterval(), 1000000 / 144);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SdlRefreshTest,
    testing::Values(RefreshCase{"DisplayChanged", SDL_WINDOWEVENT, SDL_WINDOWEVENT_DISPLAY_CHANGED},
                    RefreshCase{"SizeChanged", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED},
                    RefreshCase{"DisplayEvent", SDL_DISPLAYEVENT, 0}),
    [](const testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

} // namespace

// Without a screen to open a window on, every test here is skipped as a whole (CTest
// reads the exit status 77). So is a run whose every case skipped itself (a display
// that no window can be opened on): it showed nothing, and must not read as passed.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("skipped: no display\n");
    return 77;
  }
  XCloseDisplay(display);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (status == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) {
    std::printf("skipped: all %d cases skipped themselves\n", run.skipped_test_count());
    return 77;
  }
  return status;
}
