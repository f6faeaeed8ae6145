#pragma once
// The ends that come from outside the game. A stop signal (SIGTERM, SIGHUP, SIGINT: the session
// ends, a service manager, a user or Ctrl-C stops the game) closes the program in order, as the
// window's close button does, within the end's bound (program_end.h); another signal ends it at once
// with 128 + that signal's number. The same signal again within kStopRepeatMs is no other (a closing
// terminal's second SIGHUP). A display lost under the window ends it with kDisplayLostExitCode as
// soon as no save is under way. An end short of the orderly close tells the editing program that its
// test play is over.
#include <cstdint>

constexpr std::uint32_t kStopRepeatMs = 500;

// Watches the stop signals from here until the process is gone, and starts the end's watch; main
// calls it first. The watch is never ended: a signal that comes after the close, while main returns
// and the static destructors run, is heard as one during the close is, never taken by its default
// action.
void WatchOutsideEnds();
// main, as the close is done: a signal that came during the close is heard as one, its words in the
// report log, though the watch was still at the first one's words when the close ended.
void HearSignalsOfTheClose();
