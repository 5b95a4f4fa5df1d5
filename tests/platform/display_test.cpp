#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/form.h>

using namespace tobrix;

namespace {

const char* KindName(TDXDrawNotifyType k) {
  switch (k) {
  case dnDestroying:
    return "Destroying";
  case dnInitializing:
    return "Initializing";
  case dnInitialized:
    return "Initialized";
  case dnFinalizing:
    return "Finalizing";
  case dnRestored:
    return "Restored";
  case dnSurfaceSized:
    return "SurfaceSized";
  case dnSurfaceInitialized:
    return "SurfaceInitialized";
  case dnSurfaceFinalizing:
    return "SurfaceFinalizing";
  }
  return "?";
}

using Log = std::vector<std::string>;

// A component that writes every notice it receives into a shared log.
class Recorder : public TComponent {
public:
  Recorder(TComponent* owner, std::string tag, Log& log)
      : TComponent(owner), tag_(tag), log_(log) {}
  ~Recorder() override {
    if (display_)
      display_->RemoveListener(this);
  }
  void Register(TCustomDXDraw& d) {
    display_ = &d;
    d.AddListener(
        [this](TCustomDXDraw*, TDXDrawNotifyType k) {
          log_.push_back(tag_ + ":" + KindName(k));
          if (k == dnDestroying)
            display_ = nullptr;
        },
        this);
  }

private:
  TCustomDXDraw* display_ = nullptr;
  std::string tag_;
  Log& log_;
};

// A window with one display set up as the program's main window sets it up.
class DisplayForm : public TForm {
public:
  TDXDraw* DXDraw = nullptr;
  Log* log = nullptr;
  bool failInitialize = false;

protected:
  void ReadState() override {
    DXDraw = new TDXDraw(this);
    DXDraw->AutoInitialize = true;
    DXDraw->SurfaceWidth = 800;
    DXDraw->SurfaceHeight = 600;
    DXDraw->Display = TDXDrawDisplay{800, 600, 16, true, true, false};
    DXDraw->Options = doFullScreen | doWaitVBlank | doCenter;
    DXDraw->OnInitialize = [this](TObject*) {
      if (log)
        log->push_back("OnInitialize");
      if (failInitialize)
        throw Exception("scene failed");
    };
    DXDraw->OnFinalize = [this](TObject*) {
      if (log)
        log->push_back("OnFinalize");
    };
  }
};

struct DisplayFixture : ::testing::Test {
  Log log; // outlives the application, whose forms write to it while shutting down
  TOffscreenBackend backend;
  TApplication app{backend};
  DisplayForm* form = nullptr;

  void Create() {
    app.CreateForm(form);
    form->log = &log;
  }
};

TEST_F(DisplayFixture, ListenersSeeStartRestoreAndStopNewestFirst) {
  Create();
  Recorder a(nullptr, "A", log), b(nullptr, "B", log);
  a.Register(*form->DXDraw);
  b.Register(*form->DXDraw);
  EXPECT_EQ(log, (Log{"A:SurfaceSized", "B:SurfaceSized"}));
  log.clear();

  app.ShowMainForm();
  EXPECT_TRUE(form->DXDraw->Initialized());
  EXPECT_EQ(log, (Log{"B:Initializing", "A:Initializing", "B:SurfaceSized", "A:SurfaceSized",
                      "B:Initialized", "A:Initialized", "OnInitialize", "B:SurfaceInitialized",
                      "A:SurfaceInitialized", "B:Restored", "A:Restored"}));
  ASSERT_NE(form->DXDraw->BackSurface(), nullptr);
  EXPECT_EQ(form->DXDraw->BackSurface()->Width(), 800);
  EXPECT_EQ(form->DXDraw->BackSurface()->Height(), 600);
  EXPECT_EQ(backend.Mode(), (TVideoMode{800, 600, 16}));

  // Lost surfaces come back through ReadyToDraw, cleared to 0.
  log.clear();
  form->DXDraw->BackSurface()->FillSurface(0x1234);
  form->DXDraw->DDraw()->LoseSurfaces();
  EXPECT_TRUE(form->DXDraw->ReadyToDraw());
  EXPECT_EQ(log, (Log{"B:Restored", "A:Restored"}));
  EXPECT_EQ(form->DXDraw->BackSurface()->Pixels()[0], 0);

  // A device that cannot come back yet leaves the display not ready, without notice.
  log.clear();
  form->DXDraw->DDraw()->LoseSurfaces();
  form->DXDraw->DDraw()->Restorable = false;
  EXPECT_FALSE(form->DXDraw->ReadyToDraw());
  EXPECT_TRUE(log.empty());
  form->DXDraw->DDraw()->Restorable = true;
  EXPECT_TRUE(form->DXDraw->ReadyToDraw());

  log.clear();
  form->DestroyHandle();
  EXPECT_EQ(log, (Log{"B:SurfaceFinalizing", "A:SurfaceFinalizing", "OnFinalize", "B:Finalizing",
                      "A:Finalizing"}));
  EXPECT_FALSE(form->DXDraw->Initialized());
  EXPECT_FALSE(backend.Mode().has_value());

  log.clear();
  app.DestroyForms();
  EXPECT_EQ(log, (Log{"B:Destroying", "A:Destroying"}));
}

// A frame equal to the picture on the screen is not shown again, except after a
// restore, when the screen may have lost it; a fresh start shows its first frame.
TEST_F(DisplayFixture, UnchangedFramesAreShownOnlyAfterARestore) {
  Create();
  app.ShowMainForm();
  TCustomDXDraw& d = *form->DXDraw;
  d.BackSurface()->FillSurface(0x1234);
  d.Present();
  d.Present();
  EXPECT_EQ(backend.PresentCount(), 2);
  EXPECT_EQ(backend.ShownCount(), 1);
  d.BackSurface()->FillSurface(0x4321);
  d.Present();
  EXPECT_EQ(backend.ShownCount(), 2);
  EXPECT_EQ(backend.Screen()[800 * 600 - 1], 0x4321);

  // A restore clears the surfaces; the frame drawn after it is the same as before, and
  // is shown all the same.
  d.DDraw()->LoseSurfaces();
  ASSERT_TRUE(d.ReadyToDraw());
  d.BackSurface()->FillSurface(0x4321);
  d.Present();
  EXPECT_EQ(backend.ShownCount(), 3);
  d.Present();
  EXPECT_EQ(backend.ShownCount(), 3);

  // Stopped and started again (a new mode): the first frame is shown.
  form->DestroyHandle();
  d.Initialize();
  ASSERT_TRUE(d.ReadyToDraw());
  d.BackSurface()->FillSurface(0x4321);
  d.Present();
  EXPECT_EQ(backend.ShownCount(), 4);
}

TEST_F(DisplayFixture, SurfaceMemoryOfTheDisplayIsBounded) {
  Create();
  app.ShowMainForm();
  TDirectDrawSurface huge(form->DXDraw->DDraw());
  EXPECT_FALSE(huge.SetSize(16384, 16384)); // 512 MB at 16 bits: refused, not allocated
  TDirectDrawSurface picture(form->DXDraw->DDraw());
  EXPECT_TRUE(picture.SetSize(1024, 1024));
}

TEST_F(DisplayFixture, RegisteringReplaysTheCurrentState) {
  Create();
  app.ShowMainForm();
  log.clear();
  Recorder a(nullptr, "A", log);
  a.Register(*form->DXDraw);
  EXPECT_EQ(log, (Log{"A:SurfaceSized", "A:Initialized", "A:SurfaceInitialized", "A:Restored"}));

  // Registering the same component again withdraws the old registration first.
  log.clear();
  a.Register(*form->DXDraw);
  EXPECT_EQ(log, (Log{"A:SurfaceFinalizing", "A:Finalizing", "A:SurfaceSized", "A:Initialized",
                      "A:SurfaceInitialized", "A:Restored"}));

  log.clear();
  form->DXDraw->RemoveListener(&a);
  form->DXDraw->RemoveListener(&a); // not registered any more: nothing
  EXPECT_EQ(log, (Log{"A:SurfaceFinalizing", "A:Finalizing"}));
}

TEST_F(DisplayFixture, ReplacementModeIsTakenWhenTheAskedOneIsRefused) {
  backend.SetDisplayModesOffered(
      {{640, 480, 16}, {1280, 720, 16}, {1024, 768, 32}, {1024, 768, 16}});
  Create();
  app.ShowMainForm();
  ASSERT_TRUE(form->DXDraw->Initialized());
  EXPECT_EQ(backend.Mode(), (TVideoMode{1024, 768, 16})); // same 4:3 shape preferred
  EXPECT_EQ(form->DXDraw->BackSurface()->Width(), 800);
}

struct RefusedModesCase {
  const char* name;
  std::vector<TVideoMode> offered;
  std::vector<TVideoMode> refused;
  // The mode the display ends up in, or none when it cannot start.
  std::optional<TVideoMode> taken;
  std::vector<TVideoMode> tried;
};

class RefusedModesTest : public DisplayFixture,
                         public testing::WithParamInterface<RefusedModesCase> {};

// A screen may list modes and still refuse them. Every same-shape mode is tried first,
// smallest first; when all are refused, the modes of other shapes are tried before the
// start fails.
TEST_P(RefusedModesTest, ReplacementModesOfEveryShapeAreTriedBeforeGivingUp) {
  backend.SetDisplayModesOffered(GetParam().offered);
  backend.SetDisplayModesRefused(GetParam().refused);
  Create();
  app.ShowMainForm();
  EXPECT_EQ(backend.DisplayModesTried(), GetParam().tried);
  if (GetParam().taken) {
    ASSERT_TRUE(form->DXDraw->Initialized());
    EXPECT_EQ(backend.Mode(), *GetParam().taken);
    EXPECT_EQ(form->DXDraw->BackSurface()->Width(), 800);
    EXPECT_TRUE(backend.ErrorBoxes().empty());
  } else {
    EXPECT_FALSE(form->DXDraw->Initialized());
    ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
    EXPECT_EQ(backend.ErrorBoxes()[0].text, "Display mode cannot be changed (800x600 16bit)");
  }
}

constexpr TVideoMode k800{800, 600, 16}, k1024{1024, 768, 16}, k1280{1280, 720, 16},
    k1600{1600, 1200, 16}, k1920{1920, 1080, 16}, k1280x1024{1280, 1024, 16};

INSTANTIATE_TEST_SUITE_P(
    Screens, RefusedModesTest,
    testing::Values(
        RefusedModesCase{"AskedModeRefused", {k800, k1024, k1280}, {k800}, k1024, {k800, k1024}},
        RefusedModesCase{"EverySameShapeRefused",
                         {k800, k1024, k1280},
                         {k800, k1024},
                         k1280,
                         {k800, k1024, k1280}},
        RefusedModesCase{"SameShapeFirstThenOtherShapesSmallestFirst",
                         {k1920, k1280x1024, k800, k1600, k1024, k1280},
                         {k800, k1024, k1600, k1280},
                         k1280x1024,
                         {k800, k1024, k1600, k1280, k1280x1024}},
        RefusedModesCase{"EveryModeRefused",
                         {k800, k1024, k1280},
                         {k800, k1024, k1280},
                         std::nullopt,
                         {k800, k1024, k1280}}),
    [](const testing::TestParamInfo<RefusedModesCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(DisplayFixture, FailedStartShowsOneBoxAndNeverDraws) {
  backend.SetDisplayModesOffered({{800, 600, 32}});
  Create();
  app.ShowMainForm();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  // The message ends with ")": no full stop is added.
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "Display mode cannot be changed (800x600 16bit)");
  EXPECT_FALSE(form->DXDraw->Initialized());
  EXPECT_FALSE(form->DXDraw->ReadyToDraw());
  EXPECT_EQ(log, Log{}); // neither OnInitialize nor, later, OnFinalize
  app.DestroyForms();
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(backend.ErrorBoxes().size(), 1u);
}

TEST_F(DisplayFixture, ErrorInInitializeLeavesTheDisplayStartedWithoutRestorePass) {
  Create();
  form->failInitialize = true;
  Recorder a(nullptr, "A", log);
  a.Register(*form->DXDraw);
  log.clear();
  app.ShowMainForm();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "scene failed.");
  EXPECT_TRUE(form->DXDraw->Initialized());
  EXPECT_EQ(log, (Log{"A:Initializing", "A:SurfaceSized", "A:Initialized", "OnInitialize"}));
  EXPECT_TRUE(form->DXDraw->ReadyToDraw());
  log.clear();
  form->DestroyHandle();
  EXPECT_EQ(log, (Log{"OnFinalize", "A:Finalizing"}));
}

TEST(ErrorBoxText, FullStopRule) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Image 'x' not found", "Image 'x' not found."},
      {"Index of the list exceeds the range. (3)", "Index of the list exceeds the range. (3)"},
      {"Stream read error.", "Stream read error."},
      {"value 7", "value 7."},
      {"ends with -", "ends with -"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TApplication::ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(Surface, ClippedKeyedCopy) {
  TDirectDraw dd;
  TDirectDrawSurface dst(&dd), src(&dd);
  ASSERT_TRUE(dst.SetSize(4, 3));
  ASSERT_TRUE(src.SetSize(3, 2));
  dst.FillSurface(9);
  auto* s = reinterpret_cast<uint16_t*>(src.Pixels());
  // Source rows: 1 K 2 / K 3 4 (K is the key).
  const uint16_t K = 0xF81F;
  s[0] = 1;
  s[1] = K;
  s[2] = 2;
  auto* s1 = reinterpret_cast<uint16_t*>(src.Pixels() + src.Pitch());
  s1[0] = K;
  s1[1] = 3;
  s1[2] = 4;
  src.SetSourceKey(K);
  dst.BlitFrom(2, 2, src.ClientRect(), &src, true); // clipped to 2 x 1 at (2, 2)
  auto row = [&](int y) {
    auto* p = reinterpret_cast<uint16_t*>(dst.Pixels() + y * dst.Pitch());
    return std::vector<uint16_t>(p, p + 4);
  };
  EXPECT_EQ(row(2), (std::vector<uint16_t>{9, 9, 1, 9}));
  dst.BlitFrom(-1, 0, src.ClientRect(), &src, false); // left column cut away
  EXPECT_EQ(row(0), (std::vector<uint16_t>{K, 2, 9, 9}));
  EXPECT_EQ(row(1), (std::vector<uint16_t>{3, 4, 9, 9}));
  dst.BlitFrom(5, 0, src.ClientRect(), &src, false); // right of the surface: nothing
  EXPECT_EQ(row(0), (std::vector<uint16_t>{K, 2, 9, 9}));
}

TEST(Surface, LockRulesAndNativeColor) {
  TDirectDraw dd;
  TDirectDrawSurface s(&dd);
  TSurfaceLock lock;
  EXPECT_FALSE(s.Lock(nullptr, lock)); // no surface yet
  EXPECT_EQ(s.NativeColor(0xFF00FF), 0u);
  ASSERT_TRUE(s.SetSize(8, 8));
  EXPECT_EQ(s.NativeColor(0xFF00FF), 0xF81Fu); // fuchsia in RGB565
  EXPECT_EQ(s.NativeColor(0x808080), 0x8410u);
  TRect r{2, 3, 4, 5};
  ASSERT_TRUE(s.Lock(&r, lock));
  EXPECT_EQ(lock.Bits, s.Pixels() + 3 * s.Pitch() + 4);
  EXPECT_EQ(lock.BitCount, 16);
  TSurfaceLock second;
  EXPECT_FALSE(s.Lock(nullptr, second)); // already locked
  s.Unlock();
  dd.LoseSurfaces();
  EXPECT_FALSE(s.Lock(nullptr, second));
  EXPECT_TRUE(s.Restore());
  EXPECT_TRUE(s.Lock(nullptr, second));
  s.Unlock();
}

TEST(Surface, VideoMemoryFullFallsBackToSystemMemory) {
  TDirectDraw dd(16, /*video*/ 1000, /*system*/ 3000);
  TDirectDrawSurface a(&dd), b(&dd), c(&dd);
  ASSERT_TRUE(a.SetSize(20, 20)); // 800 bytes of video memory
  EXPECT_FALSE(a.InSystemMemory);
  ASSERT_TRUE(b.SetSize(20, 20));
  EXPECT_TRUE(b.InSystemMemory);
  EXPECT_FALSE(c.SetSize(50, 50)); // fits nowhere
}

TEST(Surface, LongStripsGoToSystemMemoryAndCopyFromTheirFarEnd) {
  TDirectDraw dd(16, /*video*/ 1 << 20, /*system*/ 1 << 20);
  TDirectDrawSurface fits(&dd), wide(&dd), tall(&dd), dst(&dd);
  ASSERT_TRUE(fits.SetSize(16384, 2));
  EXPECT_FALSE(fits.InSystemMemory);
  ASSERT_TRUE(wide.SetSize(32769, 2));
  EXPECT_TRUE(wide.InSystemMemory);
  EXPECT_EQ(wide.Pitch(), 65540);
  ASSERT_TRUE(tall.SetSize(2, 32769));
  EXPECT_TRUE(tall.InSystemMemory);
  EXPECT_EQ(dd.SystemMemoryUsed(), 65540 * 2 + 4 * 32769);

  // The end of the wide strip's second row: 5, K, 7 (K is the key, as is every other
  // pixel), copied keyed to x = 0 of a 4 x 2 surface.
  auto* far = reinterpret_cast<uint16_t*>(wide.Pixels() + wide.Pitch());
  far[32766] = 5;
  far[32768] = 7;
  ASSERT_TRUE(dst.SetSize(4, 2));
  dst.FillSurface(9);
  auto row = [&](int y) {
    auto* p = reinterpret_cast<uint16_t*>(dst.Pixels() + y * dst.Pitch());
    return std::vector<uint16_t>(p, p + 4);
  };
  dst.BlitFrom(-32766, 0, wide.ClientRect(), &wide, true);
  EXPECT_EQ(row(0), (std::vector<uint16_t>{9, 9, 9, 9}));
  EXPECT_EQ(row(1), (std::vector<uint16_t>{5, 9, 7, 9}));

  // Positions and rectangles at the ends of the 32-bit range land nowhere on the
  // surface and copy nothing.
  dst.BlitFrom(INT32_MIN + 1, 0, TRect{INT32_MAX - 10, 0, INT32_MAX, 2}, &wide, false);
  dst.BlitFrom(-5, 0, TRect{INT32_MIN, 0, INT32_MAX, 2}, &wide, false);
  dst.BlitFrom(3, 1, TRect{INT32_MIN, INT32_MIN, INT32_MIN + 2, INT32_MIN + 2}, &wide, false);
  EXPECT_EQ(row(1), (std::vector<uint16_t>{5, 9, 7, 9}));

  // A row longer than a 32-bit pitch is refused before any memory is asked for.
  TDirectDraw unbounded;
  TDirectDrawSurface endless(&unbounded);
  EXPECT_FALSE(endless.SetSize(1 << 30, 1));
  EXPECT_EQ(unbounded.SystemMemoryUsed() + unbounded.VideoMemoryUsed(), 0);
}

// A surface's size is checked against what one block of memory can hold before
// anything is reserved or allocated. The limits are those of a 32-bit target (the
// browser build), where 32,768 x 32,768 pixels of 16 bits are 2^31 bytes, one more
// than ptrdiff_t holds, and of a 64-bit one.
struct LayoutCase {
  const char* name;
  int32_t w, h;
  int bitCount;
  uint64_t maxBytes;
  std::optional<TSurfaceLayout> want;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) {
  return os << c.name;
}

class SurfaceLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SurfaceLayoutTest, RefusesWhatOneBlockCannotHold) {
  const LayoutCase& c = GetParam();
  const std::optional<TSurfaceLayout> got =
      TDirectDrawSurface::Layout(c.w, c.h, c.bitCount, c.maxBytes);
  ASSERT_EQ(got.has_value(), c.want.has_value());
  if (got) {
    EXPECT_EQ(got->Pitch, c.want->Pitch);
    EXPECT_EQ(got->Bytes, c.want->Bytes);
  }
}

constexpr uint64_t k32BitLimit = INT32_MAX; // PTRDIFF_MAX there; SIZE_MAX is larger
constexpr uint64_t k64BitLimit = INT64_MAX;

const LayoutCase kLayouts[] = {
    {"Screen", 800, 600, 16, k32BitLimit, TSurfaceLayout{1600, 960000}},
    {"OddWidthRowsPadToWords", 3, 2, 24, k32BitLimit, TSurfaceLayout{12, 24}},
    {"EmptyWidth", 0, 10, 16, k32BitLimit, std::nullopt},
    {"NegativeHeight", 10, -1, 16, k32BitLimit, std::nullopt},
    {"JustUnderTheLimit", 32768, 32767, 16, k32BitLimit, TSurfaceLayout{65536, 2147418112}},
    {"TwoToThe31BytesOn32Bits", 32768, 32768, 16, k32BitLimit, std::nullopt},
    {"TwoToThe32BytesOn32Bits", 65536, 32768, 16, k32BitLimit, std::nullopt},
    {"FourGigapixelsOn32Bits", 65536, 65536, 8, k32BitLimit, std::nullopt},
    {"TwoToThe32BytesOn64Bits", 65536, 32768, 16, k64BitLimit,
     TSurfaceLayout{131072, int64_t{1} << 32}},
    {"LargestOn64Bits", INT32_MAX / 4, INT32_MAX, 32, k64BitLimit,
     TSurfaceLayout{INT32_MAX - 3, int64_t{INT32_MAX - 3} * INT32_MAX}},
    {"RowLongerThanA32BitPitch", INT32_MAX / 2 + 1, 1, 16, k64BitLimit, std::nullopt},
    {"ExactlyTheLimit", 4, 4, 16, 32, TSurfaceLayout{8, 32}},
    {"OneByteOverTheLimit", 4, 4, 16, 31, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The keyed copy over every row width that the wide copies split differently
// (whole vectors, partial tails), against a pixel-by-pixel reference.
TEST(Surface, KeyedCopyMatchesPixelByPixelReferenceAtEveryWidth) {
  TDirectDraw dd;
  TDirectDrawSurface src(&dd), dst(&dd);
  ASSERT_TRUE(src.SetSize(140, 3));
  ASSERT_TRUE(dst.SetSize(150, 3));
  const uint16_t key = 0xF81F;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int y = 0; y < 3; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(src.Pixels() + y * src.Pitch());
    for (int x = 0; x < 140; ++x)
      row[x] = (next() >> 16) % 3 == 0 ? key : static_cast<uint16_t>(next() >> 8);
  }
  src.SetSourceKey(key);
  for (int w = 1; w <= 140; ++w) {
    dst.FillSurface(0x1111);
    dst.BlitFrom(5, 0, TRect{0, 0, w, 3}, &src, true);
    for (int y = 0; y < 3; ++y) {
      const auto* s = reinterpret_cast<const uint16_t*>(src.Pixels() + y * src.Pitch());
      const auto* d = reinterpret_cast<const uint16_t*>(dst.Pixels() + y * dst.Pitch());
      for (int x = 0; x < 150; ++x) {
        const bool copied = x >= 5 && x < 5 + w && s[x - 5] != key;
        ASSERT_EQ(d[x], copied ? s[x - 5] : 0x1111)
            << "width " << w << " at (" << x << ", " << y << ")";
      }
    }
  }
}

// A window whose display is made by code with nothing set.
class PlainDisplayForm : public TForm {
public:
  TDXDraw* DXDraw = nullptr;

protected:
  void ReadState() override { DXDraw = new TDXDraw(this); }
};

TEST(PlainDisplay, DisplayAloneSizesTheBackSurfaceAndPresentsWaitForTheRefresh) {
  struct Case {
    TDXDrawDisplay display;
    int width, height;
  } cases[] = {
      {TDXDrawDisplay{640, 480, 16}, 640, 480},
      {TDXDrawDisplay{800, 600, 16}, 800, 600},
      {TDXDrawDisplay{1024, 768, 16}, 1024, 768},
  };
  for (const Case& c : cases) {
    TOffscreenBackend backend;
    TApplication app(backend);
    PlainDisplayForm* form = nullptr;
    app.CreateForm(form);
    EXPECT_NE(form->DXDraw->Options & doWaitVBlank, 0u);
    form->DXDraw->Display = c.display;
    form->DXDraw->Initialize();
    ASSERT_NE(form->DXDraw->BackSurface(), nullptr);
    EXPECT_EQ(form->DXDraw->BackSurface()->Width(), c.width);
    EXPECT_EQ(form->DXDraw->BackSurface()->Height(), c.height);
  }
}

} // namespace
