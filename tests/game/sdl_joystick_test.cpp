// The real SDL back end with a virtual joystick, which SDL runs through the same code
// as a device plugged in: the stick walks the hero, and devices plugged in and pulled
// out while the program runs leave no trace. Needs a display (the test command runs
// them in a virtual X server); without one the program exits with kNoDisplay, which
// CTest reports as skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "scene.h"
#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dx_input.h>

using namespace tobrix;

namespace {

struct DeviceCase {
  const char* name;
  SDL_JoystickType type;
};

class SdlJoystickTest : public testing::TestWithParam<DeviceCase> {
protected:
  void SetUp() override {
    HeroLook = HeroWait = HeroRightWait = HeroLeftWait = 0;
    Hero = nullptr;
    Stones = LastTree = nullptr;
    GraphicsArchiveName = TOBRIX_GFX_ARCHIVE;
    backend_ = std::make_unique<TSdlBackend>();
    app_ = std::make_unique<TApplication>(*backend_);
    app_->Title = "Tobrix Engine beta build 0.03";
    // main has found a display, so a window that cannot be made is a failure here.
    ASSERT_NO_THROW(app_->CreateForm(MainForm));
    app_->ShowMainForm();
    ASSERT_NE(Hero, nullptr) << "the scene was not built";
    // The input is read only while the window has the focus; without a window
    // manager it is given explicitly.
    for (Uint32 id = 1; id < 64; ++id)
      if (SDL_Window* window = SDL_GetWindowFromID(id))
        SDL_SetWindowInputFocus(window);
    for (int i = 0; i < 200 && !backend_->HasFocus(); ++i) {
      Pump();
      SDL_Delay(10);
    }
    ASSERT_TRUE(backend_->HasFocus());
  }

  void TearDown() override {
    DetachAll();
    app_.reset();
    backend_.reset();
    MainForm = nullptr;
    Hero = nullptr;
    Stones = LastTree = nullptr;
  }

  void Pump() {
    while (app_->HandleMessage()) {
    }
  }
  // Frames as the message loop runs them: the queued messages, then one tick.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Pump();
      app_->Idle();
    }
  }

  // Plugs in a device with its stick pushed to x (SDL's range).
  void Attach(Sint16 x) {
    DetachAll();
    index_ = SDL_JoystickAttachVirtual(GetParam().type, 6, 15, 1);
    ASSERT_GE(index_, 0) << SDL_GetError();
    device_ = SDL_JoystickOpen(index_);
    ASSERT_NE(device_, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(device_, 0, x);
  }
  void DetachAll() {
    if (device_)
      SDL_JoystickClose(device_);
    device_ = nullptr;
    if (index_ >= 0)
      SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }

  std::unique_ptr<TSdlBackend> backend_;
  std::unique_ptr<TApplication> app_;
  SDL_Joystick* device_ = nullptr;
  int index_ = -1;
};

TEST_P(SdlJoystickTest, StickWalksTheHeroAndPluggedDevicesLeaveNoTrace) {
  Frames(5);
  const double start = Hero->X;
  EXPECT_TRUE(MainForm->DXInput->States == TDXInputStates());

  // Plugged in with the stick pushed right: the hero faces right and walks.
  Attach(32767);
  Frames(20);
  EXPECT_TRUE(MainForm->DXInput->States.Contains(stRight));
  EXPECT_EQ(HeroLook, 2);
  const double walked = Hero->X;
  EXPECT_GT(walked, start + 30);

  // Pulled out while pushed: nothing is left held.
  DetachAll();
  Frames(10);
  EXPECT_TRUE(MainForm->DXInput->States == TDXInputStates());
  const double stopped = Hero->X;
  Frames(10);
  EXPECT_EQ(Hero->X, stopped);
  EXPECT_LE(stopped, walked + 3 * 3); // at most the frames before the removal arrived

  // Plugged in again, pushed left: the new device steers.
  Attach(-32768);
  Frames(20);
  EXPECT_TRUE(MainForm->DXInput->States.Contains(stLeft));
  EXPECT_EQ(HeroLook, 6);
  EXPECT_LT(Hero->X, stopped - 30);
  DetachAll();
  Frames(5);
  EXPECT_TRUE(MainForm->DXInput->States == TDXInputStates());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SdlJoystickTest,
    testing::Values(DeviceCase{"GameController", SDL_JOYSTICK_TYPE_GAMECONTROLLER},
                    DeviceCase{"PlainJoystick", SDL_JOYSTICK_TYPE_ARCADE_STICK}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

} // namespace

// The exit status that tells CTest the tests were skipped (SKIP_RETURN_CODE).
constexpr int kNoDisplay = 77;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  {
    // Whether there is a display is the back end's own judgement: a window it cannot
    // open for want of one is reported as "No display: ...".
    TSdlBackend probe;
    try {
      probe.CreateMainWindow("display probe", 8, 8);
      probe.DestroyMainWindow();
    } catch (const std::exception& e) {
      if (std::string(e.what()).rfind("No display", 0) == 0) {
        std::printf("skipped: %s\n", e.what());
        return kNoDisplay;
      }
      std::printf("the display probe failed: %s\n", e.what());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
