#pragma once
#include <cstdint>

// The run's random numbers: xorshift64*, so that one seed always gives one game.
class TXorRandom {
public:
  explicit TXorRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // A whole number in [0, bound).
  int32_t Below(int32_t bound) { return static_cast<int32_t>((Next() >> 33) % uint64_t(bound)); }
  // A number in [low, high).
  double Between(double low, double high) {
    return low + (high - low) * static_cast<double>(Next() >> 11) / 9007199254740992.0;
  }

private:
  uint64_t state_;
};
