// Fuzzes the session file reader: the header, then every record to the end of the
// bytes, and the replay answering from them. The replay is asked what a program asks
// in a frame (the clock, the events, the keyboard, the game pad, a present of a small
// surface) until the recording is over, so that the records reach the code that
// applies them (the keys it toggles, the modes it hands out).
//
// A reader error is the answer to bad bytes. A finding is a crash, a sanitizer report,
// or a reader that goes on handing out records after it has reported an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "session/session_backends.h"
#include "session/session_journal.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>

using namespace tobrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TSessionReader reader;
    std::string error;
    if (!reader.OpenMemory(data, size, error))
      return 0;
    TSessionItem item;
    while (reader.Next(item, error)) {
    }
    if (reader.Offset() > size)
      std::abort(); // read past the bytes it was given
  }

  auto reader = std::make_unique<TSessionReader>();
  std::string error;
  if (!reader->OpenMemory(data, size, error))
    return 0;
  TReplayBackend replay(std::move(reader), "fuzz");
  TDirectDraw device;
  TDirectDrawSurface surface(&device);
  if (!surface.SetSize(8, 4))
    std::abort();
  TBackendEvent event;
  std::array<bool, 256> keys{};
  TJoystickState joystick;
  // Bounded: every round takes at least one record or ends the replay.
  for (size_t round = 0; round < size + 1; ++round) {
    while (replay.PollEvent(event)) {
      if (event.kind == TBackendEvent::Kind::Quit)
        break;
    }
    if (event.kind == TBackendEvent::Kind::Quit)
      break;
    replay.Milliseconds();
    replay.Microseconds();
    replay.ReadKeyPresses(keys);
    replay.ReadKeyboard(keys);
    replay.ReadJoystick(0, joystick);
    replay.HasFocus();
    replay.PresentFrame(surface, false);
  }
  int status = 0;
  replay.Finish(status);
  return 0;
}
