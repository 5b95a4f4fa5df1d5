#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One step of a replay script: a number of frames with a set of keys held and a
// fixed frame lag.
struct TReplayStep {
  int32_t Frames = 1;
  std::vector<uint16_t> Keys; // virtual-key codes held through the step
  bool Escape = false;        // Escape is pressed before the step's first frame
  int32_t Lag = 16;
};

// Parses a script: one step per line, "FRAMES KEYS [LAG]"; KEYS is "-" or key names
// joined by "+", case-insensitive. Blank lines and lines starting with '#' are
// skipped. On a malformed line returns false with error set to
// "script line N: reason".
bool ParseReplayScript(const std::string& text, std::vector<TReplayStep>& steps,
                       std::string& error);
