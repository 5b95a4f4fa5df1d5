#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>

class THero;

// The program as the entry point creates it, on the offscreen display: the real
// main window, its components, handlers, scene and hero. The program-wide hero state
// starts at zero for every test, as it does in a fresh process.
class GameFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window (loading its components); Start also shows it, which
  // starts the display and builds the scene.
  void Create();
  void Start();
  // Runs one frame with the keys held (virtual-key codes) and the given lag.
  void Frame(std::initializer_list<uint16_t> keys = {}, uint32_t lag = 16);
  // Runs n frames with the same keys.
  void Frames(int n, std::initializer_list<uint16_t> keys = {}, uint32_t lag = 16);
  // Handles every queued message.
  void Pump();
  THero& TheHero();

  tobrix::TOffscreenBackend backend;
  std::unique_ptr<tobrix::TApplication> app;
};
