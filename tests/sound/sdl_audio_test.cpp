// The SDL back end's audio output: SDL's audio thread pulls from the source until
// the output closes; where no sound card answers, opening fails quietly. No display
// is needed for either.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <tobrix/backends/sdl_backend.h>

using namespace tobrix;

namespace {

class TCountingSource : public TAudioSource {
public:
  void MixAudio(int16_t* out, int frames) noexcept override {
    for (int i = 0; i < frames * kChannels; ++i)
      out[i] = 0;
    frames_ += frames;
    ++pulls_;
  }
  std::atomic<int64_t> frames_{0};
  std::atomic<int> pulls_{0};
};

// Waits for the audio thread to have pulled at least count times, up to a deadline
// far beyond what SDL needs.
bool WaitForPulls(const TCountingSource& source, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (source.pulls_ < count) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::yield();
  }
  return true;
}

class ScopedAudioDriver {
public:
  explicit ScopedAudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER"))
      old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~ScopedAudioDriver() {
    if (old_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

private:
  std::string old_;
};

TEST(SdlAudio, TheAudioThreadPullsFromTheSourceUntilClosed) {
  // SDL's dummy driver plays into nothing at the device's pace, on its own thread.
  ScopedAudioDriver driver("dummy");
  TSdlBackend backend;
  TCountingSource source;
  ASSERT_TRUE(backend.OpenAudio(source));
  ASSERT_TRUE(WaitForPulls(source, 3)) << "no pull within 10 s";

  // While the lock is held, the thread does not pull.
  backend.LockAudio();
  const int held = source.pulls_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  EXPECT_EQ(source.pulls_, held);
  backend.UnlockAudio();
  EXPECT_TRUE(WaitForPulls(source, held + 1));

  backend.CloseAudio();
  const int closed = source.pulls_;
  const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < later)
    std::this_thread::yield();
  EXPECT_EQ(source.pulls_, closed) << "no pull once CloseAudio has returned";
}

TEST(SdlAudio, WithoutASoundCardOpeningFailsWithoutAWord) {
  // Where a sound card answers, the output opens instead; either way nothing is
  // written to standard error (ALSA's library would otherwise list its complaints).
  testing::internal::CaptureStderr();
  bool opened = false;
  {
    TSdlBackend backend;
    TCountingSource source;
    opened = backend.OpenAudio(source);
    backend.CloseAudio();
  }
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "") << (opened ? "with a sound card" : "without a sound card");
}

} // namespace
