/*
 * Tests the main window's lifecycle through the whole program. Loading creates seven components in
 * a fixed order. The first show starts the 800x600 16-bit display and builds a 38-sprite scene.
 * Esc ends the program in both the message loop and the sliced loop, and shutdown follows a fixed
 * order. A display that cannot start, a missing archive and a missing picture each raise one error
 * box. Every test uses GameFixture directly through the MainWindow alias.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "game_fixture.h"
#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "map_objects.h"
#include "scene.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

using MainWindow = GameFixture;

TEST_F(MainWindow, LoadingCreatesTheComponentsInOrderAndStartsOnlyTheClock) {
  // Create only loads the window. It exists but is hidden, the display is not initialized and the
  // engine has no target surface yet, while the clock already runs and sound is already
  // initialized.
  Create();
  ASSERT_NE(MainForm, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < MainForm->ComponentCount(); ++i)
    names.push_back(MainForm->Components(i)->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"DXDraw", "DXImageList", "DXSound", "DXInput",
                                             "DXWaveList", "DXSpriteEngine", "DXTimer"}));
  // The caption is the application title set in SetUp with a trailing space.
  EXPECT_EQ(MainForm->Caption, "Tobrix Engine beta build 0.03 ");
  EXPECT_EQ(MainForm->BorderStyle, bsNone);
  EXPECT_TRUE(backend.WindowExists());
  EXPECT_FALSE(backend.WindowShown());
  EXPECT_FALSE(MainForm->DXDraw->Initialized());
  EXPECT_TRUE(MainForm->DXTimer->Running());
  EXPECT_TRUE(MainForm->DXSound->Initialized());
  EXPECT_EQ(MainForm->DXImageList->DXDraw(), MainForm->DXDraw);
  EXPECT_EQ(MainForm->DXSpriteEngine->DXDraw(), MainForm->DXDraw);
  EXPECT_EQ(MainForm->DXSpriteEngine->Engine()->TargetSurface(), nullptr);
  // Each state is assigned three virtual-key codes; left takes H, the arrow key and numpad 4.
  EXPECT_EQ(MainForm->DXInput->Keyboard.Assigns[stLeft],
            (std::array<int32_t, 3>{'H', VK_LEFT, VK_NUMPAD4}));
}

TEST_F(MainWindow, FirstShowStartsTheDisplayAndBuildsTheScene) {
  Start();
  EXPECT_TRUE(backend.ErrorBoxes().empty());
  EXPECT_TRUE(MainForm->DXDraw->Initialized());
  // Showing switches the backend to 800x600 at 16 bits and hides the cursor. From then on the
  // engine draws into the back surface.
  EXPECT_EQ(backend.Mode(), (TVideoMode{800, 600, 16}));
  EXPECT_FALSE(backend.CursorVisible());
  TSpriteEngine* root = MainForm->DXSpriteEngine->Engine();
  EXPECT_EQ(root->TargetSurface(), MainForm->DXDraw->BackSurface());
  EXPECT_EQ(root->Width, 800);
  EXPECT_EQ(root->Height, 600);
  // The 38 children are three backgrounds, 33 trees, the stones and the hero.
  EXPECT_EQ(root->ChildCount(), 38);
  EXPECT_EQ(root->SpriteCount(), 38);
}

TEST_F(MainWindow, SceneChildrenAndDrawOrder) {
  Start();
  TSpriteEngine* root = MainForm->DXSpriteEngine->Engine();
  ASSERT_EQ(root->ChildCount(), 38);
  // Children in creation order.
  EXPECT_STREQ(root->Child(0)->ClassName(), "TBackgroundSprite");
  EXPECT_STREQ(root->Child(1)->ClassName(), "TBackgroundSprite");
  EXPECT_STREQ(root->Child(2)->ClassName(), "TBackgroundSprite");
  for (int i = 3; i <= 36; ++i)
    EXPECT_STREQ(root->Child(i)->ClassName(), "TMapObjects");
  EXPECT_EQ(root->Child(37), Hero);
  EXPECT_EQ(root->Child(36), Stones);
  EXPECT_EQ(root->Child(35), LastTree);

  // Trees lie side by side from X 262, each one tree-width from the last, all at Y 237 and Z 2.
  const int32_t w = root->Child(3)->Width;
  for (int t = 0; t < 33; ++t) {
    TSprite* tree = root->Child(3 + t);
    EXPECT_EQ(tree->X, 262 + t * w);
    EXPECT_EQ(tree->Y, 237);
    EXPECT_EQ(tree->Z(), 2);
    EXPECT_TRUE(tree->Collidable);
  }
  // Draw order, back to front: sky, second ground, ground, stones, trees 32..0, hero.
  const auto& order = root->DrawOrder();
  ASSERT_EQ(order.Count(), 38u);
  EXPECT_EQ(order[0], root->Child(0));
  // The second ground (child 2) is drawn before the ground (child 1). The trees are drawn in
  // reverse creation order, so tree 32 sits furthest back.
  EXPECT_EQ(order[1], root->Child(2));
  EXPECT_EQ(order[2], root->Child(1));
  EXPECT_EQ(order[3], Stones);
  for (int t = 0; t < 33; ++t)
    EXPECT_EQ(order[4 + t], root->Child(3 + 32 - t));
  EXPECT_EQ(order[37], Hero);
  // Only the trees, the stones and the hero take part in collisions.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(root->Child(i)->Collidable);
  auto* ground2 = dynamic_cast<TBackgroundSprite*>(root->Child(2));
  ASSERT_NE(ground2, nullptr);
  // The second ground starts 40 pixels left of the screen and tiles 51 columns by 7 rows.
  EXPECT_EQ(ground2->X, -40);
  EXPECT_EQ(ground2->Y, 340);
  EXPECT_EQ(ground2->Columns(), 51);
  EXPECT_EQ(ground2->Rows(), 7);
}

TEST_F(MainWindow, EscQuitsWhateverModifiersAreHeldOtherKeysPassUnchanged) {
  // Each modifier set gets a fresh application and window, because Esc terminates the one it
  // reaches.
  for (TShiftState shift : {TShiftState(0), TShiftState(ssShift), TShiftState(ssCtrl | ssAlt)}) {
    app = std::make_unique<TApplication>(backend);
    Create();
    backend.QueueKeyDown(VK_ESCAPE, shift);
    Pump();
    EXPECT_TRUE(app->Terminated()) << int(shift);
  }

  app = std::make_unique<TApplication>(backend);
  Create();
  // Each code is passed by reference and must come back unchanged with Alt held. None of them
  // requests termination.
  for (uint16_t key : {uint16_t('A'), VK_F2, VK_RETURN, uint16_t(0x1C), uint16_t(0x11B)}) {
    uint16_t k = key;
    MainForm->FormKeyDown(MainForm, k, ssAlt);
    EXPECT_EQ(k, key);
  }
  Pump();
  EXPECT_FALSE(app->TerminateRequested());
  uint16_t esc = VK_ESCAPE;
  // Esc is left unchanged too, but it requests termination at once, without pumping messages.
  MainForm->FormKeyDown(MainForm, esc, 0);
  EXPECT_EQ(esc, VK_ESCAPE);
  EXPECT_TRUE(app->TerminateRequested());
}

TEST_F(MainWindow, RunEndsOnEscWithoutAFrameInBetweenAndShutsDownInOrder) {
  Create();
  // Esc twice and the window manager's close: one quit, handled after the queued
  // messages; no tick runs while it waits.
  backend.QueueKeyDown(VK_ESCAPE);
  backend.QueueKeyDown(VK_ESCAPE);
  backend.QueueEvent(TBackendEvent{TBackendEvent::Kind::CloseRequest, 0, 0});
  int finalizeCalls = 0;
  bool timerRunningAtFinalizing = true;
  bool engineBoundAtFinalize = false;
  // The program's finalize and timer handlers are wrapped, so calls are counted while its own
  // handling still runs.
  auto handler = MainForm->DXDraw->OnFinalize;
  MainForm->DXDraw->OnFinalize = [&](TObject* s) {
    ++finalizeCalls;
    engineBoundAtFinalize = MainForm->DXSpriteEngine->Engine()->TargetSurface() != nullptr;
    handler(s);
  };
  int ticks = 0;
  auto timer = MainForm->DXTimer->OnTimer;
  MainForm->DXTimer->OnTimer = [&](TObject* s, int32_t lag) {
    ++ticks;
    timer(s, lag);
  };
  app->Run();
  EXPECT_TRUE(app->Terminated());
  // Run returns with no tick and no present, so the queued quit ended the loop before any idle
  // pass.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(backend.PresentCount(), 0);
  EXPECT_TRUE(backend.ErrorBoxes().empty());

  // Tear-down: the display stops first; the handler stops the clock before the
  // listeners let go of the surfaces.
  struct Watcher : TComponent {
    using TComponent::TComponent;
  } watcher(nullptr);
  // The watcher is registered after the program's own listeners. It records whether the clock
  // still runs when dnFinalizing arrives.
  MainForm->DXDraw->AddListener(
      [&](TCustomDXDraw*, TDXDrawNotifyType k) {
        if (k == dnFinalizing)
          timerRunningAtFinalizing = MainForm->DXTimer->Running();
      },
      &watcher);
  // DestroyForms runs the tear-down. OnFinalize fires once while the engine is still bound to a
  // surface, and afterwards the window and the display mode are gone.
  app->DestroyForms();
  MainForm = nullptr;
  EXPECT_EQ(finalizeCalls, 1);
  EXPECT_TRUE(engineBoundAtFinalize);
  EXPECT_FALSE(timerRunningAtFinalizing);
  EXPECT_FALSE(backend.WindowExists());
  EXPECT_FALSE(backend.Mode().has_value());
}

// The loop as a browser drives it, one slice per screen refresh: the queued messages
// first, then one tick; Esc ends it before any further tick, as in Run.
TEST_F(MainWindow, SlicedLoopTicksOncePerSliceAfterTheMessagesAndEndsOnEsc) {
  Start();
  int ticks = 0;
  auto timer = MainForm->DXTimer->OnTimer;
  MainForm->DXTimer->OnTimer = [&](TObject* s, int32_t lag) {
    ++ticks;
    timer(s, lag);
  };
  backend.QueueKeyDown('A');
  backend.QueueKeyDown('B');
  // Each slice handles the queued key messages, then runs exactly one tick and one present over 16
  // ms of clock.
  for (int slice = 1; slice <= 3; ++slice) {
    backend.AdvanceTime(16);
    EXPECT_TRUE(app->RunSlice());
    EXPECT_EQ(ticks, slice);
    EXPECT_EQ(backend.PresentCount(), slice);
  }
  backend.QueueKeyDown(VK_ESCAPE);
  backend.QueueKeyDown('A');
  // Once terminated, RunSlice returns false and keeps returning false. The A queued after Esc
  // never leads to a tick.
  EXPECT_FALSE(app->RunSlice());
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(app->RunSlice());
  EXPECT_EQ(ticks, 3);
}

TEST_F(MainWindow, DisplayThatCannotStartShowsOneBoxAndEscStillEnds) {
  // With only 640x480 at 8 bits offered, the required 800x600 16-bit mode is unavailable, so
  // showing raises one box.
  backend.SetDisplayModesOffered({{640, 480, 8}});
  Create();
  int finalizeCalls = 0;
  auto handler = MainForm->DXDraw->OnFinalize;
  MainForm->DXDraw->OnFinalize = [&](TObject* s) {
    ++finalizeCalls;
    handler(s);
  };
  app->ShowMainForm();
  // Frames while the display is not initialized present nothing and add no further box.
  Frames(5);
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].caption, "Tobrix Engine beta build 0.03");
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "Display mode cannot be changed (800x600 16bit)");
  EXPECT_EQ(backend.PresentCount(), 0);
  EXPECT_EQ(HeroWait, 0); // nothing moved
  backend.QueueKeyDown(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(app->Terminated());
  app->DestroyForms();
  MainForm = nullptr;
  // A display that never started is not finalized on tear-down, and no new box appears.
  EXPECT_EQ(finalizeCalls, 0);
  EXPECT_EQ(backend.ErrorBoxes().size(), 1u);
}

TEST_F(MainWindow, MissingArchiveIsReportedAndTheProgramGoesOn) {
  GraphicsArchiveName = "no-such-archive.tfx";
  Start();
  // The missing archive gives one box and an empty scene, yet frames still present.
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "Cannot open file no-such-archive.tfx.");
  EXPECT_EQ(MainForm->DXSpriteEngine->Engine()->ChildCount(), 0);
  Frames(3);
  EXPECT_EQ(backend.PresentCount(), 3); // the display counts as started
}

TEST_F(MainWindow, MissingPictureLeavesTheSpritesMadeBeforeIt) {
  // An archive with every picture the scene needs before the stones.
  TArchiveWriter writer;
  // Builds an 8x8 24-bit DIB. Its content does not matter, only the names the scene looks up.
  auto picture = [](int w, int h) {
    TRasterImage image = TRasterImage::Rgb(w, h);
    TDibOptions options;
    options.BitsPerPixel = 24;
    return TPictureData::Dib(image, options);
  };
  // Every picture the scene needs before stones01 is present, so building stops at the stones.
  for (const char* name : {"background_sky", "iso_ground", "iso_ground2", "tree01"}) {
    TArchiveItem item;
    item.Name = name;
    item.Picture = picture(8, 8);
    writer.Add(item);
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / "tobrix_no_stones.tfx").string();
  writer.WriteFile(path);
  GraphicsArchiveName = path;
  Start();
  // Start has loaded the archive by this point, so the file can be removed before the results are
  // checked.
  std::filesystem::remove(path);
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "Image 'stones01' not found.");
  TSpriteEngine* root = MainForm->DXSpriteEngine->Engine();
  EXPECT_EQ(root->ChildCount(), 3 + 33 + 1); // sky, grounds, trees, and the stones' sprite
  // The scene stops at the missing stones picture, so no hero is created.
  EXPECT_EQ(Hero, nullptr);
}

} // namespace
