#include "game_session.h"

#include <string>

#include "direct_draw_surface.h"
#include "direct_draw_surface_canvas.h"
#include "dx_timer.h"
#include "dxdraw.h"
#include "main_form.h"
#include "main_unit.h"
#include "scene.h"

TGameSession::TGameSession(const std::string& archiveName) {
  HeroLook = HeroWait = HeroRightWait = HeroLeftWait = 0;
  Hero = nullptr;
  Stones = LastTree = nullptr;
  GraphicsArchiveName = archiveName;
  app_ = std::make_unique<TApplication>(backend_);
  app_->CreateForm(MainForm);
  app_->ShowMainForm();
}

TGameSession::~TGameSession() {
  app_.reset(); // tears the forms down in the program's order
  MainForm = nullptr;
  Hero = nullptr;
  Stones = LastTree = nullptr;
}

void TGameSession::Tick(uint32_t lag) {
  backend_.AdvanceTime(lag);
  app_->Idle();
}

TMainForm& TGameSession::Form() const {
  return *MainForm;
}

TDirectDrawSurface& TGameSession::BackSurface() const {
  return *MainForm->DXDraw->BackSurface();
}

void DrawStatusOverlay(TMainForm& form) {
  TDirectDrawSurfaceCanvas& canvas = form.DXDraw->BackSurface()->TextCanvas();
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = clGray;
  canvas.Font.Size = 6;
  canvas.TextOut(6, 6, "FPS=" + std::to_string(form.DXTimer->FramesPerSecond()));
  canvas.TextOut(6, 16, " HeroWait=" + std::to_string(HeroWait));
  canvas.TextOut(6, 26, " HeroLook=" + std::to_string(HeroLook));
  canvas.TextOut(6, 36, " HeroRightWait=" + std::to_string(HeroRightWait));
  canvas.TextOut(6, 46, " HeroLeftWait=" + std::to_string(HeroLeftWait));
  canvas.Release();
}
