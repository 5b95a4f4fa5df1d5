// Playing and mixing allocate nothing once the waves are loaded: starting sounds on
// every voice, mixing them through the offscreen sink as the clock runs, loops
// wrapping, voices ending and starting again, all counted through the global
// operator new.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_count.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>

using namespace tobrix;

namespace {

// A mono 16-bit wave of frames samples at 44100 Hz, a ramp.
std::vector<uint8_t> RampWave(int frames) {
  std::vector<uint8_t> file = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                               'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                               1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,   2,
                               0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
  const uint32_t dataSize = static_cast<uint32_t>(frames) * 2;
  for (int i = 0; i < 4; ++i) {
    file[40 + i] = static_cast<uint8_t>(dataSize >> (8 * i));
    file[4 + i] = static_cast<uint8_t>((dataSize + 36) >> (8 * i));
  }
  for (int i = 0; i < frames; ++i) {
    const auto sample = static_cast<uint16_t>((i * 97) % 20000 - 10000);
    file.push_back(static_cast<uint8_t>(sample));
    file.push_back(static_cast<uint8_t>(sample >> 8));
  }
  return file;
}

TEST(MixAllocations, NoneWhilePlayingAndMixing) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXSound sound(nullptr);
  TDXWaveList list(nullptr);
  sound.Initialize();
  ASSERT_TRUE(sound.Audible());
  list.SetDXSound(&sound);
  for (int i = 0; i < 8; ++i) {
    const auto file = RampWave(300 + 500 * i);
    auto* item = static_cast<TWaveCollectionItem*>(list.Items().Add());
    item->LoadFromMemory(file.data(), file.size(), "ramp.wav");
    item->SetVolume(20 + 10 * i);
    item->SetLooped(i == 7);
  }

  const uint64_t before = AllocationCount();
  list.Items().Items(7)->Play(); // loops under the others all along
  for (int frame = 0; frame < 600; ++frame) {
    for (int i = 0; i < 7; ++i)
      if ((frame + i) % 9 == 0) {
        // Steered through its handle as a game does: panned, turned down, cut short.
        const TVoiceHandle voice = list.Items().Items(i)->Play();
        sound.SetPan(voice, frame % 200 - 100);
        sound.SetVolume(voice, 30 + frame % 70);
        if (frame % 5 == 0)
          sound.Stop(voice);
      }
    sound.SetMasterVolume(60 + frame % 40);
    backend.AdvanceTime(16);
  }
  const uint64_t allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(backend.AudioFramesAudible(), 0u) << "the waves were heard";
  EXPECT_GT(list.Items().Items(0)->PlayCount(), 50);
}

} // namespace
