#pragma once
// Bounds on waits and costs by the work done, not by the clock alone: a machine busy with other work
// stretches real time, not the processor time of what is waited for.
#include <sys/types.h>

#include <chrono>
#include <cstdint>

// The processor time, user and system, of every thread of the running process pid so far, in
// milliseconds; -1 when it cannot be read (the process is gone).
std::int64_t ProcessorMilliseconds(pid_t pid);

// A wait on a process bounded by its work: over once it has used workMs of processor time (a hang
// that spins) or once real time reaches kRealTimePerWork times that (a hang that waits).
constexpr int kRealTimePerWork = 3;
class cWorkBound {
 public:
  cWorkBound(pid_t pid, int workMs);
  bool Over() const;
  // The wait left before the real-time bound, in milliseconds (at least 0).
  int RealMillisecondsLeft() const;

 private:
  pid_t m_Pid;
  std::int64_t m_WorkMs;
  std::int64_t m_StartWorkMs;
  std::chrono::steady_clock::time_point m_RealEnd;
};

// The processor time the calling thread has used so far.
std::chrono::nanoseconds ThreadProcessorTime();
