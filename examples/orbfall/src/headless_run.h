#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <tobrix/platform/backend.h>

// Plays Orbfall on the offscreen back end with a fixed 16 ms per frame, so that a
// script and a seed always give the same game, and reports what happened.
//
// A key script is lines of "FRAMES KEY..." (keys: up down left right fire esc; the
// game pad: pad-up pad-down pad-left pad-right pad-fire; none for nothing), each
// holding its keys for FRAMES frames; '#' starts a comment. "esc" and "pause" (the P
// key) are pressed once before the step's first frame; "unfocused" takes the focus
// from the window for the step.
class THeadlessRun {
public:
  struct TStep {
    int32_t Frames = 0;
    std::vector<uint16_t> Keys;
    bool Escape = false;
    bool Pause = false;
    bool Unfocused = false;
    // The game pad's stick and buttons; none when no pad word is given.
    std::optional<tobrix::TJoystickState> Pad;
  };
  // Parses a script; on a bad line returns false with the reason in error.
  static bool ParseScript(const std::string& text, std::vector<TStep>& steps, std::string& error);
  // Random keys from seed for frames frames, held 5 to 60 frames each: the soak.
  static std::vector<TStep> RandomSteps(uint64_t seed, int64_t frames);

  // Where the last frame goes as a PNG (empty: nowhere), and every how many frames a
  // PNG is written into pngFolder for animations (0: never).
  std::string LastFramePng;
  std::string PngFolder;
  int32_t PngEvery = 0;
  // Every how many frames the live sprites and the heap in use are reported (0: never).
  int64_t MemoryEvery = 0;
  // The file that keeps the best score between runs; empty (the default) keeps it for
  // the run only, so that scripted runs leave the player's record alone.
  std::string BestScoreFile;

  // Runs the steps, writing a line per phase change and a summary to out. Returns the
  // process status: 0, or 1 when the game failed or (with MemoryEvery) memory grew.
  int Run(const std::vector<TStep>& steps, std::ostream& out);
};
