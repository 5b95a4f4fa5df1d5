#pragma once
#include <cstdint>
#include <functional>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>

namespace tobrix {

using TDXTimerEvent = std::function<void(TObject* sender, int32_t lagCount)>;

// The frame clock. While enabled it is the application's idle handler: every time
// the message queue is empty it ticks, measures the time since the previous tick
// (LagCount, in Interval units, at least 1) and fires OnTimer. It also measures the
// ticks per second over windows of at least one second.
class TOBRIX_API TDXTimer : public TComponent {
public:
  explicit TDXTimer(TComponent* owner);
  ~TDXTimer() override;
  const char* ClassName() const override { return "TDXTimer"; }

  bool ActiveOnly = true;
  uint32_t Interval = 1000;
  TDXTimerEvent OnTimer;

  // The millisecond source; the application's clock unless replaced (tests and tools
  // drive the timer with their own).
  std::function<uint32_t()> Clock;

  bool Enabled() const { return enabled_; }
  // Starts or stops the clock; before the end of loading it only stores the value.
  void SetEnabled(bool value);

  int32_t FramesPerSecond() const { return framesPerSecond_; }
  bool Running() const { return running_; }

  void Loaded() override;

  // One call of the idle handler.
  void DoIdle(bool& done);

private:
  uint32_t Now();
  void Start();
  void Stop();

  bool enabled_ = true;
  bool loaded_ = false;
  bool running_ = false;
  uint32_t lastTick_ = 0;
  uint32_t windowStart_ = 0;
  int64_t ticksInWindow_ = 0;
  int32_t framesPerSecond_ = 0;
};

} // namespace tobrix
