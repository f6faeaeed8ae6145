#pragma once
// Bounds on waits and costs by the work done, not by the clock alone: a machine busy with other work
// stretches real time, not the processor time of what is waited for.
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <thread>

// How far past a bound of the program's own a test's clock may run before the test takes it for a
// hang. The program's status and its words prove that it kept its bound; the clock, which a busy
// machine stretches, only guards against a wait that never ends.
constexpr std::chrono::milliseconds kHangMargin{10000};

// The processor time, user and system, of every thread of the running process pid so far, in
// milliseconds; -1 when it cannot be read (the process is gone).
std::int64_t ProcessorMilliseconds(pid_t pid);

// A wait on a process bounded by its work: over once it has used workMs of processor time (a hang
// that spins) or once real time reaches kRealTimePerWork times that (a hang that waits). The real
// time that the threads of the process spent ready to run but kept off every processor by other work,
// or waiting for the disk, is not counted (their waits summed, never more than the real time passed):
// a crowded machine delays a process, and so does one short of memory, which has the process read
// the pages of its program back again and again; neither makes it hang. (The system adds a thread's
// wait for a processor when the thread gets its turn, a few milliseconds later on a machine crowded
// evenly; a wait for the disk is seen at the looks.) The waits of a process that it started and that
// shares its memory count as its threads' waits: the sanitizers' leak check at the exit runs in one
// while the threads of the program stand stopped.
constexpr int kRealTimePerWork = 3;
class cWorkBound {
 public:
  cWorkBound(pid_t pid, int workMs);
  bool Over() const;
  // The wait left before the real-time bound, in milliseconds (at least 0).
  int RealMillisecondsLeft() const;

 private:
  // Milliseconds that the process's threads have waited for a processor or for the disk since the
  // bound was made, by now: the sum of their waits, but never more than the real time that has passed.
  std::int64_t CrowdedMilliseconds(std::chrono::steady_clock::time_point now) const;

  pid_t m_Pid;
  std::int64_t m_WorkMs;
  std::int64_t m_StartWorkMs;
  std::chrono::steady_clock::time_point m_RealStart;
  std::chrono::steady_clock::time_point m_RealEnd;
  // Each thread's wait for a processor in nanoseconds, when the bound was made and as last seen: a
  // thread that has ended keeps what it waited.
  std::map<pid_t, std::int64_t> m_QueuedAtStart;
  mutable std::map<pid_t, std::int64_t> m_QueuedSeen;
  // The waits for the disk seen so far, and when the tasks were last looked at.
  mutable std::chrono::steady_clock::duration m_DiskWait{};
  mutable std::chrono::steady_clock::time_point m_LastLook;
};

// Polls pred every step until it holds or the bound is over; its last answer.
template <class Pred>
bool Within(const cWorkBound& bound, Pred pred, std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
  while (!bound.Over()) {
    if (pred()) return true;
    std::this_thread::sleep_for(step);
  }
  return pred();
}
// The same, bounded by the work of this process (the threads it waits for are its own): ms of its
// processor time, or kRealTimePerWork times that of real time.
template <class Pred>
bool Within(int ms, Pred pred, std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
  return Within(cWorkBound(getpid(), ms), pred, step);
}

// The processor time the calling thread has used so far.
std::chrono::nanoseconds ThreadProcessorTime();

// The time the calling thread has spent ready to run but waiting for a processor; zero where the
// system does not count it.
std::chrono::nanoseconds ThreadQueuedTime();
