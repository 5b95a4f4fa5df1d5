// What recording a session costs the demo, and how fast a replay runs.
//
// - DemoTick/plain and DemoTick/recorded: one tick of the demo (the whole frame and its
//   present into the offscreen display) without and with the session being recorded;
//   the difference is the recording's cost per frame, frame checksum included.
//   "allocs/tick" counts the heap allocations of the recorded ticks.
// - FrameChecksum: the checksum of one 800 x 600 frame of 16 bits, the bulk of that cost.
// - Replay: the ticks of a recorded session replayed, "ticks/s" against the 62.5 ticks
//   a second the session was played at ("x real time").
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "game_session.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/session.h>

using namespace tobrix;

namespace {

constexpr uint32_t kLag = 16;
constexpr int kReplayTicks = 600;

std::string TempFile(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("tobrix-bench-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

void DemoTick(benchmark::State& state) {
  const bool recorded = state.range(0) != 0;
  const std::string path = TempFile("tick.tbxrec");
  std::string error;
  if (recorded && !TSession::Record(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    TGameSession session(TOBRIX_GFX_ARCHIVE);
    for (int i = 0; i < 10; ++i) // settled: the scene built, the first frames drawn
      session.Tick(kLag);
    const uint64_t allocations = AllocationCount();
    int64_t ticks = 0;
    for (auto _ : state) {
      session.Tick(kLag);
      ++ticks;
    }
    state.counters["allocs/tick"] =
        static_cast<double>(AllocationCount() - allocations) / static_cast<double>(ticks);
  }
  std::filesystem::remove(path);
}
BENCHMARK(DemoTick)->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMicrosecond);

void FrameChecksum(benchmark::State& state) {
  TGameSession session(TOBRIX_GFX_ARCHIVE);
  session.Tick(kLag);
  const TDirectDrawSurface& frame = session.BackSurface();
  for (auto _ : state)
    benchmark::DoNotOptimize(TSession::FrameChecksum(frame));
  state.SetBytesProcessed(state.iterations() * frame.Width() * frame.Height() * 2);
}
BENCHMARK(FrameChecksum)->Unit(benchmark::kMicrosecond);

// The replay's report goes to standard output at the end of every replayed session:
// kept out of the benchmark's table.
struct TQuietStdout {
  int saved = ::dup(1);
  TQuietStdout() {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~TQuietStdout() {
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
  }
};

void Replay(benchmark::State& state) {
  const std::string path = TempFile("replay.tbxrec");
  std::string error;
  if (!TSession::Record(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    TGameSession session(TOBRIX_GFX_ARCHIVE);
    for (int i = 0; i < kReplayTicks; ++i)
      session.Tick(kLag);
  }
  ::setenv("TOBRIX_REPLAY", path.c_str(), 1);
  int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      TQuietStdout quiet;
      TGameSession session(TOBRIX_GFX_ARCHIVE);
      state.ResumeTiming();
      for (int i = 0; i < kReplayTicks; ++i)
        session.Tick(kLag);
      state.PauseTiming();
    }
    state.ResumeTiming();
    ticks += kReplayTicks;
  }
  ::unsetenv("TOBRIX_REPLAY");
  std::filesystem::remove(path);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["x real time"] = benchmark::Counter(
      static_cast<double>(ticks) * kLag / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(Replay)->Unit(benchmark::kMillisecond);

} // namespace
