#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/types.h>

using namespace tobrix;

// The display loses every surface as it does when the user switches away from the
// full-screen program, here between frames of a walk through the scene. The next
// frame restores the display's own surfaces and the image list rebuilds every
// picture's from its bitmap; the walk must look exactly as it does when nothing is
// lost, and the rebuilds must leave the device holding what it held before.

namespace {

struct Step {
  int frames;
  std::vector<uint16_t> keys;
  uint32_t lag;
};

// 200 frames: walks, diagonals, opposite directions and rests. The lags vary over the
// first 58 frames, which take exactly 2 s so that two rate windows close on them, and
// stay at 16 ms afterwards: from frame 121 on FPS= reads 62, with or without ticks
// that end before drawing in between, so frames after such ticks can be compared.
const std::vector<Step> kWalk = {
    {25, {VK_RIGHT}, 40},
    {25, {VK_RIGHT, VK_UP}, 8},
    {8, {}, 100},
    {42, {VK_LEFT, 'J'}, 16},
    {30, {'K', VK_DOWN, VK_NUMPAD6}, 16},
    {20, {}, 16},
    {50, {VK_NUMPAD4, VK_UP}, 16}, // frames 151 to 200
};

struct LossCase {
  const char* name;
  int every;      // the surfaces are lost before every n-th frame of the walk; 0: never
  int awayBefore; // before this frame the device goes away for a while; 0: never
  int awayTicks;  // clock ticks while the lost surfaces cannot be restored
};

constexpr LossCase kNoLoss{"NoLoss", 0, 0, 0};

// What the player sees after a frame, and the hero state behind it.
struct FrameRecord {
  uint64_t screenHash = 0;
  double x = 0, y = 0, framePos = 0;
  int32_t look = 0, wait = 0, rightWait = 0, leftWait = 0;
  std::string image;
  bool operator==(const FrameRecord&) const = default;
};

std::string Describe(const FrameRecord& r) {
  return "hero at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + r.image +
         " pattern position " + std::to_string(r.framePos) + ", HeroWait " +
         std::to_string(r.wait) + ", screen hash " + std::to_string(r.screenHash);
}

// One surface of a picture as the image list made it.
struct SurfaceCopy {
  int32_t width = 0, height = 0;
  uint32_t key = 0;
  std::vector<uint8_t> pixels;
  bool operator==(const SurfaceCopy&) const = default;
};

struct PictureCopy {
  std::string name;
  std::vector<SurfaceCopy> surfaces;
  std::vector<TRect> areas;
  std::vector<int> patternSurface; // index into surfaces, -1 for none
  bool operator==(const PictureCopy&) const = default;
};

// A 64-bit digest of a presented frame, four pixels a step (800 x 600 leaves no rest).
uint64_t ScreenHash(const std::vector<uint16_t>& pixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, pixels.data() + i, sizeof word);
    h = (h ^ word) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 32;
  }
  return h ^ pixels.size();
}

class LostSurfacesTest : public GameFixture, public testing::WithParamInterface<LossCase> {
protected:
  TDirectDraw& Device() { return *MainForm->DXDraw->DDraw(); }
  int64_t DeviceMemory() { return Device().VideoMemoryUsed() + Device().SystemMemoryUsed(); }
  TPictureCollection& Pictures() { return MainForm->DXImageList->Items(); }

  void Tick(const Step& step) {
    backend.ReleaseAllKeys();
    for (uint16_t key : step.keys) backend.SetKeyDown(key, true);
    backend.AdvanceTime(step.lag);
    app->Idle();
  }

  FrameRecord Record() {
    FrameRecord r;
    r.screenHash = ScreenHash(backend.Screen());
    r.x = Hero->X;
    r.y = Hero->Y;
    r.framePos = Hero->FramePos;
    r.look = HeroLook;
    r.wait = HeroWait;
    r.rightWait = HeroRightWait;
    r.leftWait = HeroLeftWait;
    r.image = Hero->Image ? Hero->Image->Name() : std::string();
    return r;
  }

  std::vector<PictureCopy> CopyPictures() {
    std::vector<PictureCopy> copies;
    for (int i = 0; i < Pictures().Count(); ++i) {
      const TPictureCollectionItem& item = *Pictures().Items(i);
      PictureCopy copy;
      copy.name = item.Name();
      for (int s = 0; s < item.SurfaceCount(); ++s) {
        const TDirectDrawSurface& surface = *item.Surfaces(s);
        const uint8_t* bits = surface.Pixels();
        copy.surfaces.push_back(SurfaceCopy{
            surface.Width(), surface.Height(), surface.SourceKey(),
            std::vector<uint8_t>(bits, bits + static_cast<size_t>(surface.Pitch()) *
                                                  static_cast<size_t>(surface.Height()))});
      }
      for (int p = 0; p < item.PatternCount(); ++p) {
        copy.areas.push_back(item.GetPatternArea(p));
        int index = -1;
        for (int s = 0; s < item.SurfaceCount(); ++s)
          if (item.Surfaces(s) == item.GetPatternSurface(p)) index = s;
        copy.patternSurface.push_back(index);
      }
      copies.push_back(std::move(copy));
    }
    return copies;
  }

  // Counts the surfaces of every picture that are lost and that are not.
  void CountPictureSurfaces(int& lost, int& usable) {
    lost = usable = 0;
    for (int i = 0; i < Pictures().Count(); ++i) {
      const TPictureCollectionItem& item = *Pictures().Items(i);
      for (int s = 0; s < item.SurfaceCount(); ++s) ++(item.Surfaces(s)->IsLost() ? lost : usable);
    }
  }

  // Runs the walk from a fresh start, losing surfaces as lossCase says and checking
  // every rebuild and every frame on the way. Returns what each frame of the walk
  // showed (ticks that end without a frame are not frames of the walk).
  std::vector<FrameRecord> Walk(const LossCase& lossCase) {
    Start();
    EXPECT_NE(Hero, nullptr);
    if (!Hero) return {};
    const std::vector<PictureCopy> built = CopyPictures();
    const int deviceSurfaces = Device().SurfaceCount();
    const int64_t deviceMemory = DeviceMemory();
    EXPECT_GT(built.size(), 20u);

    // A listener newer than the image list hears each dnRestored before it, so its
    // pictures' surfaces must all still be lost then; after the frame none is.
    int restoredNotices = 0;
    int usableAtNotice = 0;
    TComponent listener(nullptr);
    MainForm->DXDraw->AddListener(
        [&](TCustomDXDraw*, TDXDrawNotifyType kind) {
          if (kind != dnRestored) return;
          ++restoredNotices;
          int lost = 0, usable = 0;
          CountPictureSurfaces(lost, usable);
          usableAtNotice += usable;
        },
        &listener);
    restoredNotices = 0; // registering replays the display's state, dnRestored included

    std::vector<FrameRecord> frames;
    int frame = 0;
    for (const Step& step : kWalk) {
      for (int i = 0; i < step.frames; ++i) {
        ++frame;
        restoredNotices = usableAtNotice = 0;
        const bool away = frame == lossCase.awayBefore;
        const bool lose = away || (lossCase.every > 0 && frame % lossCase.every == 0);
        if (lose) {
          Device().LoseSurfaces();
          int lost = 0, usable = 0;
          CountPictureSurfaces(lost, usable);
          EXPECT_EQ(usable, 0) << "frame " << frame;
          EXPECT_GT(lost, 20) << "frame " << frame;
        }
        if (away) {
          // Each tick ends at ReadyToDraw: nothing is polled, moved, drawn or shown,
          // and nothing is rebuilt.
          Device().Restorable = false;
          const FrameRecord before = Record();
          const int presents = backend.PresentCount();
          for (int t = 0; t < lossCase.awayTicks; ++t) Tick(step);
          EXPECT_EQ(Record(), before) << "after the ticks away: " << Describe(Record());
          EXPECT_EQ(backend.PresentCount(), presents);
          EXPECT_EQ(restoredNotices, 0);
          int lost = 0, usable = 0;
          CountPictureSurfaces(lost, usable);
          EXPECT_EQ(usable, 0);
          EXPECT_EQ(Device().SurfaceCount(), deviceSurfaces);
          EXPECT_EQ(DeviceMemory(), deviceMemory);
          Device().Restorable = true;
        }

        const int presents = backend.PresentCount();
        Tick(step);
        EXPECT_EQ(backend.PresentCount(), presents + 1) << "frame " << frame;
        if (lose) {
          EXPECT_EQ(restoredNotices, 1) << "frame " << frame;
          EXPECT_EQ(usableAtNotice, 0) << "frame " << frame;
          int lost = 0, usable = 0;
          CountPictureSurfaces(lost, usable);
          EXPECT_EQ(lost, 0) << "frame " << frame;
          EXPECT_TRUE(CopyPictures() == built) << "pictures rebuilt differently, frame " << frame;
          EXPECT_EQ(Device().SurfaceCount(), deviceSurfaces) << "frame " << frame;
          EXPECT_EQ(DeviceMemory(), deviceMemory) << "frame " << frame;
        } else {
          EXPECT_EQ(restoredNotices, 0) << "frame " << frame;
        }
        frames.push_back(Record());
      }
    }
    MainForm->DXDraw->RemoveListener(&listener);
    EXPECT_TRUE(backend.ErrorBoxes().empty());
    return frames;
  }

  // A fresh program in the same test: the fixture's teardown and setup.
  void Restart() {
    TearDown();
    SetUp();
  }
};

TEST_P(LostSurfacesTest, PicturesAreRebuiltAndTheWalkLooksTheSame) {
  const std::vector<FrameRecord> expected = Walk(kNoLoss);
  Restart();
  const std::vector<FrameRecord> actual = Walk(GetParam());
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    ADD_FAILURE() << "frame " << i + 1 << " differs from the walk without losses\n  expected: "
                  << Describe(expected[i]) << "\n  actual:   " << Describe(actual[i]);
    break;
  }
  // The walk goes somewhere and animates, so equal frames mean something.
  EXPECT_NE(expected.front().screenHash, expected.back().screenHash);
  EXPECT_NE(expected.front().x, expected.back().x);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LostSurfacesTest,
    testing::Values(LossCase{"EveryFifthFrame", 5, 0, 0}, LossCase{"EveryFrame", 1, 0, 0},
                    LossCase{"AwayForOneTick", 0, 160, 1},
                    LossCase{"AwayForFortyTicksWithKeysHeld", 0, 160, 40},
                    LossCase{"AwayAndEverySeventhFrame", 7, 160, 40}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

} // namespace
