#include "tests/support/crowded_core.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

cCrowdedCore::cCrowdedCore() {
  if (sched_getaffinity(0, sizeof m_Before, &m_Before) != 0) return;
  // The first core this thread may run on: tests side by side may share it, which only crowds it more.
  int core = 0;
  while (core < CPU_SETSIZE && !CPU_ISSET(core, &m_Before)) ++core;
  if (core == CPU_SETSIZE) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) return;
  m_Pinned = true;
  m_Busy = fork();
  if (m_Busy == 0) {
    volatile unsigned long n = 0;
    for (;;) n = n + 1;
  }
}

cCrowdedCore::~cCrowdedCore() {
  if (m_Busy > 0) {
    kill(m_Busy, SIGKILL);
    waitpid(m_Busy, nullptr, 0);
  }
  if (m_Pinned) sched_setaffinity(0, sizeof m_Before, &m_Before);
}
