#pragma once
// The ends that come from outside the game. A stop signal (SIGTERM, SIGHUP, SIGINT: the session
// ends, a service manager, a user or Ctrl-C stops the game) closes the program in order, as the
// window's close button does; when that has not ended it kStopGraceMs later (a box waits for an
// answer, a thread does not stop), or another signal comes, it ends at once with 128 + the signal's
// number. A save under way holds that end until the save is done, up to the saves' bound counted
// from the signal (saves_under_way.h); a save that an end cuts off all the same is told on standard
// error and in the report log. The same signal again within kStopRepeatMs is no other (a closing
// terminal's second SIGHUP). A display lost under the window ends it with kDisplayLostExitCode as
// soon as no save is under way. Each end writes its line to the report log first and tells the
// editing program that its test play is over.
#include <cstdint>
#include <memory>

#include "platform/host/process_end.h"

constexpr std::uint32_t kStopGraceMs = 5000;
constexpr std::uint32_t kStopRepeatMs = 500;

// For the life of the result; main's first object, so it is the last to go.
std::unique_ptr<cStopSignalWatch> WatchOutsideEnds();
// Tests: the grace of the watches made from here on.
void SetStopGraceMs(std::uint32_t ms);
