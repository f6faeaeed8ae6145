#pragma once
// Work that may block on what the program does not control (a file on a share gone slow, a pipe whose
// reader stopped reading, a lock that a stuck thread holds), for the ends of the program, which must
// not wait for it for good.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class eBoundedRun {
  kDone,      // all of it was done within the bound
  kLate,      // some of it was not done by then: it is left to finish by itself
  kNoThread,  // a thread could not be had: what had none was never run
};

// Runs each work on a thread of its own, side by side, and waits for them all at most ms from now.
// Work not done by then is left to finish by itself, or never: it must own what it uses.
eBoundedRun RunEachWithin(std::uint32_t ms, std::vector<std::function<void()>> works);
// One work: true when it was done within ms. False at once when no thread can be had.
bool RunWithin(std::uint32_t ms, std::function<void()> work);

// Writes text to standard error, past stdio (a stream locked by a stuck thread would hold the write),
// within ms: true when it was all written by then.
bool WriteStandardErrorWithin(std::string text, std::uint32_t ms);

// Set by tests only (the player never sets it): while set, no thread is had for a bounded call, as on
// a system out of threads.
extern std::atomic<bool> g_RefuseBoundedThreads;
