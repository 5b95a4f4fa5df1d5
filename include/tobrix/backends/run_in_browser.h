#pragma once
#include <functional>

#include <tobrix/export.h>

namespace tobrix {

class TApplication;

#if defined(__EMSCRIPTEN__) || defined(TOBRIX_DOXYGEN)

/// Runs a program in the browser: the whole of a browser build's main().
///
/// Makes the browser back end (tobrix::TWebBackend) and the application on it, calls
/// TApplication::Initialize, then start, which titles the application and creates its
/// forms exactly as a desktop main() does before TApplication::Run. It then shows the
/// main form, runs the first slice at once (so that the first picture is on the canvas
/// for the page's first paint) and returns, leaving the page to run the message loop one
/// TApplication::RunSlice per animation frame. While the picture stands still (a few
/// slices in a row leave the canvas as it was), the slices run from a timer at the
/// display's pace instead, which costs the browser far less: the timer wakes the page
/// once for every four slices, and each of them runs with the clock (the back end's
/// Milliseconds and Microseconds) reading the moment it was due, so the program still
/// sees every slice at the display's pace. A slice that changes the picture, or a key,
/// pointer or focus message for the program, goes back to animation frames. The
/// program runs on after main() has returned (the browser build keeps its runtime
/// alive).
///
/// When the application ends (Esc, TApplication::Terminate), the forms are destroyed,
/// ended is called, the page is told (window.tobrixStatus.ended and
/// window.tobrixEnded()), and the back end and the application are freed.
///
/// An error raised by start is shown in the page's error dialog; the forms made so far
/// are destroyed and the page is told that the program has ended.
///
/// The page the program runs in must follow the contract in @ref browser_page; the
/// engine's page template (share/tobrix/web/index.html.in) does.
///
/// Only in the browser build of the library (Emscripten): the desktop library has no
/// such function, and its programs call TApplication::Run. One program per page: a
/// second call while one runs does nothing and returns 1.
///
/// @param start called once with the application: sets its Title and creates its forms.
/// @param afterSlice called after every slice that leaves the program running (a game
///        may report its state to the page there); may be empty. It runs once per
///        slice, some 60 times a second, so it should allocate nothing. An error it raises is shown
///        in the error dialog.
/// @param ended called once the forms are destroyed, before the page is told (a program
///        clears its pointers to its forms there); may be empty.
/// @return 0 when the program runs on, 1 when it could not start (the page shows why).
TOBRIX_API int RunInBrowser(const std::function<void(TApplication&)>& start,
                            std::function<void()> afterSlice = {},
                            std::function<void()> ended = {});

#endif

} // namespace tobrix
