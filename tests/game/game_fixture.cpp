/*
 * Runs the program on the offscreen backend for tests. SetUp zeroes the program-wide hero globals,
 * sets the default archive and builds a fresh application. Create and Start make and show the main
 * window. Frame sets the held keys and advances the clock before one idle pass.
 */
#include "game_fixture.h"

#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "scene.h"

using namespace tobrix;

void GameFixture::SetUp() {
  HeroLook = HeroWait = HeroRightWait = HeroLeftWait = 0;
  Hero = nullptr;
  Stones = LastTree = nullptr;
  GraphicsArchiveName = TOBRIX_GFX_ARCHIVE;
  app = std::make_unique<TApplication>(backend);
  app->Title = "Tobrix Engine beta build 0.03";
}

void GameFixture::TearDown() {
  app.reset(); // tears the forms down in the program's order
  MainForm = nullptr;
  Hero = nullptr;
  Stones = LastTree = nullptr;
}

void GameFixture::Create() { app->CreateForm(MainForm); }

void GameFixture::Start() {
  if (!MainForm) Create();
  app->ShowMainForm();
}

void GameFixture::Frame(std::initializer_list<uint16_t> keys, uint32_t lag) {
  // Every key is released first, so each frame holds only the keys listed for it and never those
  // of the frame before.
  backend.ReleaseAllKeys();
  for (uint16_t k : keys) backend.SetKeyDown(k, true);
  backend.AdvanceTime(lag);
  app->Idle();
}

void GameFixture::Frames(int n, std::initializer_list<uint16_t> keys, uint32_t lag) {
  for (int i = 0; i < n; ++i) Frame(keys, lag);
}

void GameFixture::Pump() {
  while (app->HandleMessage()) {
  }
}

THero& GameFixture::TheHero() {
  EXPECT_NE(Hero, nullptr);
  return *Hero;
}
