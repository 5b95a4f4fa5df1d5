/*
 * Drives a periodic callback from the application's idle hook. Once loaded and enabled, Start
 * installs DoIdle as Application's OnIdle handler. Each idle pass then checks whether Interval
 * milliseconds have passed; if so, it records the exact elapsed seconds, updates a frame rate
 * counted over windows of at least one second, and calls OnTimer with the number of whole
 * intervals that passed. Clock, when set, replaces the back end's millisecond clock. Before
 * Loaded, SetEnabled only stores the flag.
 */
#include <tobrix/platform/dx_timer.h>

#include <algorithm>

#include <tobrix/platform/application.h>

namespace tobrix {

TDXTimer::TDXTimer(TComponent* owner) : TComponent(owner) {}

TDXTimer::~TDXTimer() {
  Stop();
}

uint32_t TDXTimer::Now() const {
  if (Clock)
    return Clock();
  return Application ? Application->Backend().Milliseconds() : 0;
}

uint64_t TDXTimer::NowMicroseconds() const {
  // With a custom Clock or no back end, microseconds come from the millisecond clock and so step
  // by 1000.
  if (Clock || !Application)
    return uint64_t{Now()} * 1000;
  return Application->Backend().Microseconds();
}

void TDXTimer::SetEnabled(bool value) {
  enabled_ = value;
  if (!loaded_)
    return;
  if (enabled_)
    Start();
  else
    Stop();
}

void TDXTimer::Loaded() {
  loaded_ = true;
  if (enabled_)
    Start();
}

void TDXTimer::Start() {
  if (running_ || !Application)
    return;
  running_ = true;
  lastTick_ = windowStart_ = Now();
  lastTickUs_ = NowMicroseconds();
  deltaSeconds_ = 0;
  ticksInWindow_ = 0;
  Application->OnIdle = [this](bool& done) { DoIdle(done); };
}

void TDXTimer::Stop() {
  if (!running_)
    return;
  running_ = false;
  if (Application)
    Application->OnIdle = nullptr;
}

void TDXTimer::DoIdle(bool& done) {
  done = false;
  const uint32_t now = Now();
  // For example, lastTick_ 4294967290 and now 6 give an elapsed time of 12.
  const uint32_t elapsed = now - lastTick_; // modulo 2^32
  if (elapsed < Interval)
    return;
  lastTick_ = now;
  // The exact time; where the fine clock went backwards (a millisecond clock that
  // wrapped around, a clock set back) the millisecond count stands in for it.
  const uint64_t nowUs = NowMicroseconds();
  const uint64_t elapsedUs = nowUs >= lastTickUs_ ? nowUs - lastTickUs_ : uint64_t{elapsed} * 1000;
  lastTickUs_ = nowUs;
  deltaSeconds_ = static_cast<double>(elapsedUs) / 1e6;
  // For example, Interval 16 and elapsed 50 give a lag of 3; an Interval of 0 divides by 1.
  uint32_t lag = elapsed / std::max<uint32_t>(Interval, 1);
  if (lag < 1)
    lag = 1;

  ++ticksInWindow_;
  // The signed cast of the wrapped difference, kept at least 1, so it never divides by zero.
  const int64_t span = std::max<int64_t>(static_cast<int32_t>(now - windowStart_), 1);
  if (span >= 1000) {
    // ticks * 1000 / span, rounded to the nearest integer, halves to the even one.
    const int64_t num = ticksInWindow_ * 1000;
    int64_t q = num / span;
    const int64_t r2 = (num % span) * 2;
    // For example, 3 ticks over a span of 2000 give q 1 and r2 2000, equal to the span, and odd q
    // rounds up to 2.
    if (r2 > span || (r2 == span && (q & 1)))
      ++q;
    framesPerSecond_ = static_cast<int32_t>(q);
    ticksInWindow_ = 0;
    windowStart_ = now;
  }
  if (OnTimer)
    OnTimer(this, static_cast<int32_t>(lag));
}

} // namespace tobrix
