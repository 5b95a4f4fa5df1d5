/*
 * Tests how a sprite engine component is tied to a display component that the form builds in
 * ReadState. The tests drive the form and its application through showing the main form,
 * destroying the window handle, deleting either component and sending removal notices. The engine
 * must take the display's back surface and 800 x 600 size when the display starts, or at once when
 * it is linked to a display that is already running. When it is unlinked or the display stops, it
 * drops the surface but keeps the size. Drawing happens only while a linked display is running,
 * whereas moving and sweeping need no display. The scene's sprites are destroyed together with the
 * component.
 */
#include <gtest/gtest.h>

#include <memory>

#include "probe_sprite.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/form.h>
#include <tobrix/sprites/dx_sprite_engine.h>

using namespace tobrix;

namespace {

// A window set up as the program's main window sets up its display and sprite engine:
// an 800 x 600 x 16 display that starts on first show, and a sprite engine linked to it
// by the stored settings.
class SceneForm : public TForm {
public:
  TDXDraw* DXDraw = nullptr;
  TDXSpriteEngine* DXSpriteEngine = nullptr;
  // What the engine looked like when the display's OnInitialize ran.
  TDirectDrawSurface* surfaceAtInitialize = nullptr;
  int32_t widthAtInitialize = 0;
  int32_t heightAtInitialize = 0;

protected:
  // Runs while SetUp's CreateForm builds the form, so every test starts with both components
  // created and linked.
  void ReadState() override {
    DXDraw = new TDXDraw(this);
    DXDraw->AutoInitialize = true;
    DXDraw->SurfaceWidth = 800;
    DXDraw->SurfaceHeight = 600;
    DXDraw->Display = TDXDrawDisplay{800, 600, 16, true, true, false};
    DXDraw->OnInitialize = [this](TObject*) {
      // The engine component does not exist yet when this handler is set, and a test deletes it
      // and later restarts the display, so the handler must cope with a null pointer.
      if (!DXSpriteEngine) return;
      TSpriteEngine* engine = DXSpriteEngine->Engine();
      surfaceAtInitialize = engine->TargetSurface();
      widthAtInitialize = engine->Width;
      heightAtInitialize = engine->Height;
    };
    DXSpriteEngine = new TDXSpriteEngine(this);
    // Linking alone binds nothing; the engine gets a surface only once the display starts.
    DXSpriteEngine->SetDXDraw(DXDraw);
  }
};

struct DXSpriteEngineTest : ::testing::Test {
  void SetUp() override { app.CreateForm(form); }
  TSpriteEngine& Engine() { return *form->DXSpriteEngine->Engine(); }
  TDXDraw& Display() { return *form->DXDraw; }

  TLog log;
  TOffscreenBackend backend;
  // The backend is declared before the application that uses it, so it is built first and
  // destroyed last.
  TApplication app{backend};
  SceneForm* form = nullptr;
};

TEST_F(DXSpriteEngineTest, EngineIsBoundBeforeTheSceneIsBuilt) {
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), &Display());
  EXPECT_EQ(Engine().TargetSurface(), nullptr) << "the display has not started yet";
  EXPECT_EQ(Engine().Width, 0);
  EXPECT_STREQ(form->DXSpriteEngine->ClassName(), "TDXSpriteEngine");

  app.ShowMainForm();
  ASSERT_TRUE(Display().Initialized());
  // By the time OnInitialize runs, the engine already holds the back surface and the 800 x 600
  // size.
  EXPECT_EQ(form->surfaceAtInitialize, Display().BackSurface());
  EXPECT_EQ(form->widthAtInitialize, 800);
  EXPECT_EQ(form->heightAtInitialize, 600);
  EXPECT_EQ(Engine().TargetRect(), (TRect{0, 0, 800, 600}));
}

TEST_F(DXSpriteEngineTest, LinkingToAStartedDisplayBindsAtOnce) {
  form->DXSpriteEngine->SetDXDraw(nullptr);
  app.ShowMainForm();
  ASSERT_EQ(Engine().TargetSurface(), nullptr);

  form->DXSpriteEngine->SetDXDraw(&Display());
  EXPECT_EQ(Engine().TargetSurface(), Display().BackSurface());
  EXPECT_EQ(Engine().Width, 800);
  EXPECT_EQ(Engine().Height, 600);
}

TEST_F(DXSpriteEngineTest, UnlinkingFromAStartedDisplayUnbindsButKeepsTheSize) {
  app.ShowMainForm();
  form->DXSpriteEngine->SetDXDraw(nullptr);
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), nullptr);
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  EXPECT_EQ(Engine().TargetRect(), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(Engine().Width, 800);
  EXPECT_EQ(Engine().Height, 600);
}

TEST_F(DXSpriteEngineTest, DrawsOnlyWhileTheDisplayIsStarted) {
  new TProbe(&Engine(), "a", log, 0, 0, 10, 10);
  // Bound by hand so that the surface alone cannot be what stops drawing.
  TDirectDraw dd;
  TDirectDrawSurface surface(&dd);
  ASSERT_TRUE(surface.SetSize(800, 600));
  // The engine holds a surface here, so whatever blocks drawing below can only be the display's
  // state.
  Engine().BindSurface(&surface);
  form->DXSpriteEngine->DrawAll();
  EXPECT_EQ(Joined(log), "") << "linked display not started";

  app.ShowMainForm();
  form->DXSpriteEngine->DrawAll();
  EXPECT_EQ(Joined(log), "a.Render");

  log.clear();
  form->DestroyHandle(); // the display stops: dnFinalizing
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  // The engine loses the stopped display's surface but keeps its size.
  EXPECT_EQ(Engine().TargetRect(), (TRect{0, 0, 800, 600}));
  Engine().BindSurface(&surface);
  form->DXSpriteEngine->DrawAll();
  form->DXSpriteEngine->MoveAll(16);
  // DrawAll logs no Render even with the surface bound again by hand.
  EXPECT_EQ(Joined(log), "a.Advance(16)") << "moving goes on, drawing does not";

  form->DXSpriteEngine->SetDXDraw(nullptr);
  form->DXSpriteEngine->DrawAll();
  EXPECT_EQ(Joined(log), "a.Advance(16)") << "no display at all";
  // Unbinds so the engine no longer holds the local surface's address when the surface is
  // destroyed at the end of the test.
  Engine().BindSurface(nullptr);
}

TEST_F(DXSpriteEngineTest, MoveAndSweepNeedNoDisplay) {
  form->DXSpriteEngine->SetDXDraw(nullptr);
  auto* a = new TProbe(&Engine(), "a", log);
  new TProbe(&Engine(), "b", log);
  form->DXSpriteEngine->MoveAll(3);
  a->Kill();
  form->DXSpriteEngine->SweepKilled();
  // Only the killed sprite is destroyed by the sweep, leaving one sprite.
  EXPECT_EQ(Joined(log), "a.Advance(3) b.Advance(3) ~a");
  EXPECT_EQ(Engine().SpriteCount(), 1);
}

TEST_F(DXSpriteEngineTest, DestroyedDisplayDropsTheLinkAndKeepsTheScene) {
  app.ShowMainForm();
  new TProbe(&Engine(), "a", log);
  delete form->DXDraw; // stops, then sends dnDestroying
  form->DXDraw = nullptr;
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), nullptr);
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  EXPECT_EQ(Engine().SpriteCount(), 1);
  // No destructor runs, so the scene outlives the display.
  EXPECT_EQ(Joined(log), "");
}

TEST_F(DXSpriteEngineTest, RemovalNoticeForTheDisplayDropsTheLink) {
  TDXDraw other(nullptr);
  // A removal notice for some other component, or an insert notice for the display itself, must
  // leave the link unchanged.
  form->DXSpriteEngine->Notification(&other, TOperation::opRemove);
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), &Display()) << "another component's removal";
  form->DXSpriteEngine->Notification(&Display(), TOperation::opInsert);
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), &Display());
  form->DXSpriteEngine->Notification(&Display(), TOperation::opRemove);
  EXPECT_EQ(form->DXSpriteEngine->DXDraw(), nullptr);
}

TEST_F(DXSpriteEngineTest, ComponentGoingFirstWithdrawsFromTheDisplay) {
  app.ShowMainForm();
  new TProbe(&Engine(), "a", log);
  // Deleting the component destroys the sprites of its scene.
  delete form->DXSpriteEngine;
  form->DXSpriteEngine = nullptr;
  EXPECT_EQ(Joined(log), "~a") << "the scene goes with the component";
  // The display must not call the departed component when it stops or starts again.
  form->DestroyHandle();
  Display().Initialize();
  EXPECT_TRUE(Display().Initialized());
}

TEST_F(DXSpriteEngineTest, WindowTeardownStopsUnlinksAndDestroysTheScene) {
  app.ShowMainForm();
  auto* a = new TProbe(&Engine(), "a", log);
  new TProbe(a, "a1", log);
  app.DestroyForms();
  form = nullptr;
  // Teardown destroys the parent before its child.
  EXPECT_EQ(Joined(log), "~a ~a1");
}

} // namespace
