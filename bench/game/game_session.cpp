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
