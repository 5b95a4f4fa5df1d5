#pragma once
#include <cstdint>
#include <functional>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>

namespace tobrix {

/// The handler of a tick: sender is the timer, lagCount the time since the previous
/// tick in Interval units (at least 1).
using TDXTimerEvent = std::function<void(TObject* sender, int32_t lagCount)>;

/// The frame clock. While enabled it is the application's idle handler: every time
/// the message queue is empty it ticks, measures the time since the previous tick
/// (LagCount, in Interval units, at least 1) and fires OnTimer. It also measures the
/// ticks per second over windows of at least one second.
class TOBRIX_API TDXTimer : public TComponent {
public:
  /// A timer owned by owner; enabled, but it runs only from the end of loading.
  explicit TDXTimer(TComponent* owner);
  /// Stops the clock, giving up the idle handler.
  ~TDXTimer() override;
  const char* ClassName() const override { return "TDXTimer"; }

  /// Milliseconds a tick waits for at least; 0 ticks whenever the queue is empty.
  uint32_t Interval = 1000;
  /// Called on every tick; none does nothing.
  TDXTimerEvent OnTimer;

  // --- A setting of a form description that this engine accepts and ignores ---
  /// Whether the timer ticks only while the window has the focus. \note Accepted so
  /// that stored descriptions load; it has no effect: the timer ticks whether or not
  /// the window has the focus.
  bool ActiveOnly = true;

  /// The millisecond source; the application's clock unless replaced (tests and tools
  /// drive the timer with their own).
  std::function<uint32_t()> Clock;

  /// Whether the timer is on (it runs once loaded, see Running).
  bool Enabled() const { return enabled_; }
  /// Starts or stops the clock; before the end of loading it only stores the value.
  void SetEnabled(bool value);

  /// The exact time between the last tick and the one before it (for the first tick:
  /// since the start), in seconds, to a microsecond where the back end's clock is that
  /// fine (TBackend::Microseconds); with a Clock of its own, that clock's milliseconds.
  /// LagCount is this in whole Interval units, at least 1; a game that moves things
  /// by speed times time reads this instead. 0 before the first tick.
  double DeltaSeconds() const { return deltaSeconds_; }

  /// The ticks per second measured over the last window of at least one second,
  /// rounded; 0 before the first window ends.
  int32_t FramesPerSecond() const { return framesPerSecond_; }
  /// Whether the timer is the application's idle handler now.
  bool Running() const { return running_; }

  /// Starts the clock when enabled.
  void Loaded() override;

  /// One call of the idle handler: ticks when Interval has passed since the previous
  /// tick. Sets done to false, so the loop keeps calling without waiting for messages.
  void DoIdle(bool& done);

private:
  uint32_t Now() const;
  uint64_t NowMicroseconds() const;
  void Start();
  void Stop();

  bool enabled_ = true;
  bool loaded_ = false;
  bool running_ = false;
  uint32_t lastTick_ = 0;
  uint64_t lastTickUs_ = 0;
  double deltaSeconds_ = 0;
  uint32_t windowStart_ = 0;
  int64_t ticksInWindow_ = 0;
  int32_t framesPerSecond_ = 0;
};

} // namespace tobrix
