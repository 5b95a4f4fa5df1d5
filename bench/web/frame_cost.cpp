// The cost of one demo frame, the same source built natively and for WebAssembly, so
// that the two can be compared on one machine (bench/web/compare.sh runs both).
//
//   frame_cost ARCHIVE [FRAMES]
//
// Runs the real main window on the offscreen display with the scene from ARCHIVE: the
// whole idle tick (input, move, fill, draw, overlay, present into memory) and the
// frame's expansion to the RGBA bytes a browser canvas takes, with the hero walking
// right and left so that the view scrolls. Prints the median over five rounds of the
// time per frame, in microseconds. frame_cost_asyncify is the same with the loop
// yielding to the browser through Asyncify instead of returning to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(TOBRIX_YIELD_BY_ASYNCIFY)
#include <emscripten.h>
#endif

#include "frame_conversion.h"
#include "game_session.h"
#include "main_unit.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/types.h>

using namespace tobrix;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: frame_cost ARCHIVE [FRAMES]\n");
    return 2;
  }
  const int frames = argc == 3 ? std::max(1, std::atoi(argv[2])) : 2000;
  TGameSession session(argv[1]);
  if (!Hero) {
    std::fprintf(stderr, "frame_cost: the scene was not built from %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> rgba(800 * 600 * 4);
  TOffscreenBackend& backend = session.Backend();
  int step = 0;
  auto frame = [&] {
    // 300 frames to the right, 300 back: the view scrolls in every frame.
    const bool right = (step++ / 300) % 2 == 0;
    backend.SetKeyDown(VK_RIGHT, right);
    backend.SetKeyDown(VK_LEFT, !right);
    session.Tick(16);
#if defined(TOBRIX_YIELD_BY_ASYNCIFY)
    // The program's loop left as it is, handing control to the browser from inside the
    // frame: Asyncify instruments every function that may be on the stack then. The
    // yield itself (a timer round trip) is kept out of the figures by being rare.
    if (step % 1000 == 0)
      emscripten_sleep(0);
#endif
    const TDirectDrawSurface& back = session.BackSurface();
    ExpandRGB565ToRGBA8888(back.Pixels(), back.Pitch(), rgba.data(), 800 * 4, 800, 600);
  };
  for (int i = 0; i < 100; ++i)
    frame();

  std::vector<double> rounds;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
      frame();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    rounds.push_back(spent.count() / frames);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("%.1f us per frame (median of 5 rounds of %d frames; fastest %.1f)\n", rounds[2],
              frames, rounds[0]);
  return rgba[4 * (300 * 800 + 400)] == 0xEE ? 3 : 0; // keeps the expansion from being dropped
}
