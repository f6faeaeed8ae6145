#pragma once
// One processor core crowded by a busy loop, for the tests of runs that must go the same way however
// their threads are scheduled: while the object lives, the calling thread and every process it starts
// run on that core only, beside a child that never stops computing.
#include <sched.h>
#include <sys/types.h>

class cCrowdedCore {
 public:
  cCrowdedCore();
  ~cCrowdedCore();
  cCrowdedCore(const cCrowdedCore&) = delete;
  cCrowdedCore& operator=(const cCrowdedCore&) = delete;

  // False when the core could not be taken or the busy loop not started.
  bool Crowded() const { return m_Busy > 0; }

 private:
  cpu_set_t m_Before{};
  bool m_Pinned = false;
  pid_t m_Busy = -1;
};
