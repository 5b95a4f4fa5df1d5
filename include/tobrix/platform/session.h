#pragma once
#include <cstdint>
#include <string>

#include <tobrix/export.h>

namespace tobrix {

/// Recording a whole session of any program on the engine, and replaying it exactly.
///
/// Nothing in a game is needed for either: the engine reads the environment when the
/// application (TApplication) is made.
/// - `TOBRIX_RECORD=FILE` records the session to FILE: the clock as the program read
///   it, every input event and every reading of the keyboard, the mouse, the game pad
///   and the focus, in the order the program took them, the seeds of the engine's
///   random numbers (Random()), the name, size and checksum of every data file the
///   program loaded, values the program took from outside through Value, and a
///   checksum of the presented frame every `TOBRIX_RECORD_CHECK_EVERY` ticks (1, every
///   tick, by default).
/// - `TOBRIX_REPLAY=FILE` replays FILE instead of running on the program's own back
///   end: no window, no sound, as fast as the program runs. The replay answers every
///   question the program asks the machine from the recording and compares the frames.
///   At the end it writes `replay: identical, N ticks` to standard output, or, at the
///   first tick where the program does something else than the recorded one (another
///   frame, another question), `replay: tick N: ...` and the difference. It ends the
///   program with status 0 when identical, 1 when it differed, and 2 when the recording
///   cannot be replayed: a damaged file, another program or engine version, other data
///   files. `TOBRIX_REPLAY_PNG=DIR` writes the frames of the ticks
///   `TOBRIX_REPLAY_TICKS=FIRST-LAST` (all by default) to DIR as PNG files,
///   `TOBRIX_REPLAY_GIF=FILE` writes them as one animated GIF.
///
/// The file format is described in @ref session_format. A tick is one presented frame.
class TOBRIX_API TSession {
public:
  /// Whether this run records its session.
  static bool Recording();
  /// Whether this run is a replay: a program skips what must not happen twice (saving a
  /// best score, sending anything anywhere).
  static bool Replaying();
  /// A value the program takes from outside the engine that changes what it shows (a
  /// saved best score, the date): returns value, and records it when recording; a
  /// replay returns the recorded value instead.
  static int64_t Value(int64_t value);
  /// The frame checksum the session uses: 64 bits over the visible pixels of the
  /// presented surface, row by row.
  static uint64_t FrameChecksum(const class TDirectDrawSurface& surface);

  /// Starts recording to path, as TOBRIX_RECORD does; call before making the
  /// application. Returns false (with the reason in error) when the file cannot be made.
  [[nodiscard]] static bool Record(const std::string& path, std::string& error);
};

} // namespace tobrix
