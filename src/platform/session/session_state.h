#pragma once
#include <cstdint>
#include <string>

namespace tobrix {

class TBackend;

// The engine's side of recording and replaying sessions: what the application, the
// file stream and the random numbers call. Everything here does nothing unless a
// session is being recorded or replayed.
namespace session {

// Called as the application is made: reads TOBRIX_RECORD / TOBRIX_REPLAY (or a
// recording asked for by TSession::Record) and returns the back end the application
// is to use: own itself, own wrapped by the recorder, or the replay. Seeds the
// engine's random numbers. A recording that cannot be replayed at all ends the program
// here with status 2 and the reason.
TBackend& Begin(TBackend& own);
// Called as the application is destroyed: ends the recording, or reports the replay
// and, when it differed or failed, ends the program with its status.
void End();
// Writes what the recording holds so far to its file, so that the file can be read
// while the program runs on (the browser's page offers it for download). Returns
// false when nothing is being recorded.
bool Flush();
// A data file was opened for reading (path as given, fd its open descriptor).
void DataFileOpened(const std::string& path, int fd);
// The engine's generator is seeded with seed: returns the seed to use.
uint64_t Seeded(uint64_t seed);

} // namespace session
} // namespace tobrix
