/*
 * Runs the program on the offscreen backend. Each session zeroes the program-wide hero state, then
 * creates and shows the main form. The destructor releases the application before clearing those
 * globals. Form and BackSurface dereference MainForm, so they hold only while a session lives.
 */
#include "game_session.h"

#include <string>

#include "main_form.h"
#include "main_unit.h"
#include "scene.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>

using namespace tobrix;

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
  // The clock moves first so that the idle pass sees lag milliseconds elapsed.
  backend_.AdvanceTime(lag);
  app_->Idle();
}

TMainForm& TGameSession::Form() const {
  return *MainForm;
}

TDirectDrawSurface& TGameSession::BackSurface() const {
  return *MainForm->DXDraw->BackSurface();
}
