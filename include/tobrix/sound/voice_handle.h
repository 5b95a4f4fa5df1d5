#pragma once
#include <cstdint>

#include <tobrix/export.h>

namespace tobrix {

/// One sound started by TDXSound::Play: which voice plays it and which of the voice's
/// sounds it is. A plain value, free to copy and keep; the device it came from steers
/// it (TDXSound::Stop, SetVolume, SetPan, IsPlaying). Once the sound has ended or been
/// stopped, the handle refers to nothing: a later sound on the same voice has a
/// serial of its own, so an old handle never steers it.
class TOBRIX_API TVoiceHandle {
public:
  /// No sound: Play's result when nothing started.
  TVoiceHandle() = default;
  /// A sound on voice index whose start was the serial-th of that voice.
  TVoiceHandle(int index, uint32_t serial) : index_(index), serial_(serial) {}

  /// Whether a voice started.
  explicit operator bool() const { return serial_ != 0; }
  /// The voice the sound started on, -1 for none.
  int Index() const { return index_; }
  /// Which start of that voice it was; 0 for none.
  uint32_t Serial() const { return serial_; }

  /// Whether both name the same start of the same voice.
  friend bool operator==(const TVoiceHandle& a, const TVoiceHandle& b) {
    return a.index_ == b.index_ && a.serial_ == b.serial_;
  }

private:
  int index_ = -1;
  uint32_t serial_ = 0;
};

} // namespace tobrix
