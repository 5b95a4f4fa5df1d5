#pragma once
#include <cstdint>

#include <tobrix/export.h>

namespace tobrix {

/// Random numbers a replay can reproduce: xorshift64*, so that one seed always gives
/// the same numbers on every machine and in the browser.
///
/// A game takes its numbers from the engine's generator, Random(). The engine seeds it
/// when the application is made (from the system's entropy), a recorded session keeps
/// that seed and every later call of Seed on it, and a replay puts them back, so that
/// a replayed game draws exactly the numbers the recorded one drew. Other TRandom
/// objects are the program's own and are neither recorded nor restored.
class TOBRIX_API TRandom {
public:
  /// A generator started from seed (0 stands for a fixed non-zero seed).
  explicit TRandom(uint64_t seed = 0) { Start(seed); }

  /// Starts the sequence again from seed. On the engine's generator, a recording keeps
  /// the seed, and a replay uses the recorded seed instead of this one.
  void Seed(uint64_t seed);
  /// The next 64 random bits.
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  /// A whole number in [0, bound); 0 when bound is not positive.
  int32_t Below(int32_t bound) {
    if (bound <= 0)
      return 0;
    return static_cast<int32_t>((Next() >> 33) % static_cast<uint64_t>(bound));
  }
  /// A number in [low, high), from 53 random bits.
  double Between(double low, double high) {
    return low + (high - low) * static_cast<double>(Next() >> 11) / 9007199254740992.0;
  }
  /// A number in [0, 1).
  double Real() { return Between(0.0, 1.0); }
  /// True with probability p.
  bool Chance(double p) { return Real() < p; }

private:
  void Start(uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
  uint64_t state_ = 0;
};

/// The engine's generator: the one a recorded session keeps and a replay restores.
TOBRIX_API TRandom& Random();

} // namespace tobrix
