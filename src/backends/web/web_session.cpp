// The page's side of a recording made in the browser: the page starts the program with
// TOBRIX_RECORD naming a file of the in-memory file system, and reads that file when
// the player saves the recording. The recorder writes through a buffer, so the page
// first has the buffer written out.
#include <emscripten/emscripten.h>

#include "session/session_state.h"

// Writes the recording so far to its file; 0 when the program records nothing (or has
// ended, which closed the file in full).
extern "C" EMSCRIPTEN_KEEPALIVE int tobrix_session_flush() {
  return tobrix::session::Flush() ? 1 : 0;
}
