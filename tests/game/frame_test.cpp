#include <string>
#include <vector>

#include "game_fixture.h"
#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "scene.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

using Log = std::vector<std::string>;

// A sprite that logs its moves and draws, and kills itself on its first move.
class Recording : public TSprite {
public:
  Recording(TSprite* parent, Log& log, bool killOnMove)
      : TSprite(parent), log_(log), kill_(killOnMove) {
    Width = Height = 10;
  }
  ~Recording() override { log_.push_back("destroyed"); }
  void Advance(int32_t moveCount) override {
    log_.push_back("advance " + std::to_string(moveCount));
    if (kill_)
      Kill();
  }
  void Render() override { log_.push_back("render"); }

private:
  Log& log_;
  bool kill_;
};

struct FrameTest : GameFixture {
  // Outlives the scene: the recording sprites write to it while the window is torn
  // down after the test.
  Log log;
  // A frame over an empty scene: the archive is missing, so the scene stays empty
  // while the display runs (its error box aside).
  void StartEmpty() {
    GraphicsArchiveName = "missing.tfx";
    Start();
  }
  uint16_t ScreenAt(int x, int y) { return backend.Screen()[static_cast<size_t>(y) * 800 + x]; }
};

TEST_F(FrameTest, MovesBeforeDrawingAndSweepsAfter) {
  StartEmpty();
  new Recording(MainForm->DXSpriteEngine->Engine(), log, true);
  Frame({}, 25);
  EXPECT_EQ(log, (Log{"advance 25", "render", "destroyed"}));
  EXPECT_EQ(MainForm->DXSpriteEngine->Engine()->SpriteCount(), 0);
  EXPECT_EQ(backend.PresentCount(), 1);
}

TEST_F(FrameTest, NotReadyFramesMoveNothingButStillCountTowardsTheRate) {
  StartEmpty();
  new Recording(MainForm->DXSpriteEngine->Engine(), log, false);
  TDirectDraw* dd = MainForm->DXDraw->DDraw();
  dd->LoseSurfaces();
  dd->Restorable = false;
  Frames(100, {}, 11); // 1100 ms of frames that end at once
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(backend.PresentCount(), 0);
  EXPECT_EQ(MainForm->DXTimer->FramesPerSecond(), 91); // 100 ticks in 1100 ms
  dd->Restorable = true;
  Frame({}, 7);
  EXPECT_EQ(log, (Log{"advance 7", "render"})); // no jump: only this tick's time
  EXPECT_EQ(backend.PresentCount(), 1);
}

// The overlay's characters come from the face built into the program, so the frame
// draws all five lines and is presented without an error box whatever fonts the
// system has.
TEST_F(FrameTest, OverlayIsGrayTextOverTheSceneWithNothingBehindIt) {
  StartEmpty();
  const size_t boxes = backend.ErrorBoxes().size();
  HeroWait = -1;
  HeroLook = 0;
  HeroRightWait = -12;
  HeroLeftWait = 2147483647;
  Frame();
  EXPECT_EQ(backend.PresentCount(), 1);
  EXPECT_EQ(backend.ErrorBoxes().size(), boxes);
  ASSERT_EQ(backend.Screen().size(), 800u * 600u);

  // The same five lines written onto a blank surface of the same size.
  TDirectDraw dd;
  TDirectDrawSurface expected(&dd);
  ASSERT_TRUE(expected.SetSize(800, 600));
  TDirectDrawSurfaceCanvas& c = expected.TextCanvas();
  c.Brush.Style = bsClear;
  c.Font.Color = clGray;
  c.Font.Size = 6;
  c.TextOut(6, 6, "FPS=0");
  c.TextOut(6, 16, " HeroWait=-1");
  c.TextOut(6, 26, " HeroLook=0");
  c.TextOut(6, 36, " HeroRightWait=-12");
  c.TextOut(6, 46, " HeroLeftWait=2147483647");
  c.Release();

  const uint16_t gray = 0x8410; // 128, 128, 128 in RGB565
  int grayPixels[5] = {};       // per line of text, each 10 pixels below the one before
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint16_t want =
          reinterpret_cast<const uint16_t*>(expected.Pixels() + y * expected.Pitch())[x];
      ASSERT_EQ(ScreenAt(x, y), want) << "first difference at (" << x << ", " << y << ")";
      ASSERT_TRUE(want == 0 || want == gray);
      if (want == gray) {
        EXPECT_GE(x, 6);
        EXPECT_GE(y, 6);
        EXPECT_LT(y, 46 + 8);
        if (y >= 6 && y < 54)
          ++grayPixels[(y - 6) / 10];
      }
    }
  for (int line = 0; line < 5; ++line)
    EXPECT_GT(grayPixels[line], 20) << "line " << line << " at y " << 6 + 10 * line;
}

TEST_F(FrameTest, OverlayLeavesTheSceneBetweenGlyphs) {
  Start();
  Hero->X = 1000; // far enough right that the sky fills the top-left corner
  Frame();
  // Between "FPS=0" and the next line the sky shows: no box was painted.
  int sky = 0;
  for (int y = 6; y < 56; ++y)
    for (int x = 6; x < 120; ++x)
      if (ScreenAt(x, y) != 0 && ScreenAt(x, y) != 0x8410)
        ++sky;
  EXPECT_GT(sky, 0);
}

TEST_F(FrameTest, ACanvasThatCannotDrawEndsTheFrameWithoutPresent) {
  StartEmpty();
  const size_t boxes = backend.ErrorBoxes().size();
  TDirectDrawSurface* back = MainForm->DXDraw->BackSurface();
  ASSERT_TRUE(back->AcquireDC()); // someone else holds the drawing context
  Frame();
  ASSERT_EQ(backend.ErrorBoxes().size(), boxes + 1);
  EXPECT_EQ(backend.ErrorBoxes().back().text, "Canvas does not allow drawing.");
  EXPECT_EQ(backend.PresentCount(), 0);
  back->ReleaseDC();
  Frame();
  EXPECT_EQ(backend.PresentCount(), 1);
}

TEST_F(FrameTest, KeyTableFeedsTheDirectionStates) {
  StartEmpty();
  struct Case {
    std::vector<uint16_t> keys;
    bool focused;
    uint64_t states; // bits: up 1, down 2, left 4, right 8
  } cases[] = {
      {{VK_LEFT, 'H'}, true, 4},
      {{'H'}, true, 4},
      {{VK_NUMPAD8}, true, 1},
      {{VK_NUMPAD2, VK_NUMPAD6}, true, 2 | 8},
      {{VK_NUMPAD4}, true, 4},
      {{'K', 'J'}, true, 1 | 2},
      {{VK_UP, VK_DOWN}, true, 1 | 2},
      {{'L'}, true, 8},
      {{'Z', 'X', VK_SPACE, VK_RETURN, VK_F2}, true, 0},
      {{VK_RIGHT}, false, 0},
  };
  for (const Case& c : cases) {
    backend.ReleaseAllKeys();
    for (uint16_t k : c.keys)
      backend.SetKeyDown(k, true);
    backend.SetFocus(c.focused);
    MainForm->DXInput->PollInput();
    EXPECT_EQ(MainForm->DXInput->States.Bits() & 0xF, c.states) << c.keys.size();
  }
  // Z, X, Space, Return and F2 land only on button states.
  backend.ReleaseAllKeys();
  backend.SetFocus(true);
  for (uint16_t k : {uint16_t('Z'), uint16_t('X'), VK_F2})
    backend.SetKeyDown(k, true);
  MainForm->DXInput->PollInput();
  EXPECT_EQ(MainForm->DXInput->States.Bits(),
            (1ull << stButton1) | (1ull << stButton2) | (1ull << stButton9));
}

} // namespace
