#pragma once
// The ends that come from outside the game. A stop signal (SIGTERM, SIGHUP, SIGINT: the session
// ends, a service manager, a user or Ctrl-C stops the game) closes the program in order, as the
// window's close button does; when that has not ended it kStopGraceMs later (a box waits for an
// answer, a thread does not stop), or another signal comes, it ends at once with 128 + the signal's
// number. The same signal again within kStopRepeatMs is no other (a closing terminal's second
// SIGHUP). A display lost under the window ends it at once with kDisplayLostExitCode. Each end at
// once writes its line to the report log first and tells the editing program that its test play is
// over.
#include <cstdint>
#include <memory>

#include "platform/host/process_end.h"

constexpr std::uint32_t kStopGraceMs = 5000;
constexpr std::uint32_t kStopRepeatMs = 500;

// For the life of the result; main's first object, so it is the last to go.
std::unique_ptr<cStopSignalWatch> WatchOutsideEnds();
