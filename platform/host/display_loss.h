#pragma once
// The display connection lost under a window (the session ends, the X server stops or restarts).
// Left to itself Xlib ends the process with exit() on the thread that noticed, while the other
// threads run on over what exit destroys: a crash in the audio thread, or a hang when a thread waits
// on another. The program's handler is called instead, on that thread; it is meant to end the
// process itself (EndProcessNow), and the process ends with kDisplayLostExitCode when it returns.
//
// The exit code says the program did not end as it should: a failure, like Xlib's own.
constexpr int kDisplayLostExitCode = 1;

using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

// Takes the display connection's fatal errors from the window system. Called once the video
// subsystem runs, after whatever SDL sets while it starts: the last handler set is the one called.
void WatchDisplayConnection();
