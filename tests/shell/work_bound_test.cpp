// The bound that the tests put on their waits for a child: a child that waits for good is over at its
// real-time bound; one that a crowded processor keeps waiting for its turn is not taken for a hang.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/work_bound.h"

namespace {

// The first processor this process may run on.
int FirstAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return 0;
}

// True when the system counts the time a thread spends waiting for a processor.
bool CountsQueuedTime() { return access("/proc/thread-self/schedstat", R_OK) == 0; }

// Holds the calling thread to one processor; false when it may not.
bool PinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// A child that spins on one processor.
int SpinOn(int cpu) {
  if (!PinTo(cpu)) return 2;
  std::atomic<unsigned long> turns{0};
  for (;;) turns.fetch_add(1, std::memory_order_relaxed);
}

// A task that shares the memory of the calling process and spins on the processors that it may use,
// waited for: as the sanitizers' leak check runs at a program's exit while its threads stand stopped.
int WaitForASharerSpinning() {
  alignas(16) static char stack[64 * 1024];
  const pid_t sharer = clone(
      [](void*) -> int {
        // It goes with the child, which the test kills.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::atomic<unsigned long> turns{0};
        for (;;) turns.fetch_add(1, std::memory_order_relaxed);
      },
      stack + sizeof stack, CLONE_VM | SIGCHLD, nullptr);
  if (sharer < 0) return 3;
  int status = 0;
  waitpid(sharer, &status, __WALL);
  return 0;
}

// A crowd of count children, each spinning on processor cpu.
std::vector<std::unique_ptr<cChildProcess>> CrowdOn(int cpu, int count) {
  std::vector<std::unique_ptr<cChildProcess>> crowd;
  for (int i = 0; i < count; ++i) crowd.push_back(std::make_unique<cChildProcess>([cpu] { return SpinOn(cpu); }));
  return crowd;
}

TEST(WorkBoundTest, AChildThatWaitsIsOverAtTheRealBoundAndACrowdedOneIsNot) {
  if (!CountsQueuedTime()) GTEST_SKIP() << "the system does not count the time spent waiting for a processor";
  constexpr int kWorkMs = 250;
  const auto realBound = std::chrono::milliseconds(kWorkMs * kRealTimePerWork);

  // Waiting for good: over once real time reaches its bound, not before.
  cChildProcess sleeper([] {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    return 0;
  });
  const auto start = std::chrono::steady_clock::now();
  const cWorkBound waiting(sleeper.Pid(), kWorkMs);
  while (!waiting.Over()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(std::chrono::steady_clock::now() - start, realBound);

  // Ready to work all along but sharing its processor with seven others: after more than its real
  // bound it has done half the work of its bound, and it is not over.
  const int cpu = FirstAllowedCpu();
  const auto crowd = CrowdOn(cpu, 7);
  cChildProcess crowded([cpu] { return SpinOn(cpu); });
  const cWorkBound kept(crowded.Pid(), kWorkMs);
  std::this_thread::sleep_for(realBound * 4 / 3);
  ASSERT_FALSE(crowded.WaitWithin(0).has_value()) << "the crowded child ended";
  EXPECT_FALSE(kept.Over()) << ProcessorMilliseconds(crowded.Pid()) << " ms of work";
}

TEST(WorkBoundTest, TheWaitsOfATaskThatSharesTheChildsMemoryAreTheChilds) {
  if (!CountsQueuedTime()) GTEST_SKIP() << "the system does not count the time spent waiting for a processor";
  constexpr int kWorkMs = 250;
  const auto realBound = std::chrono::milliseconds(kWorkMs * kRealTimePerWork);
  // The child only waits, while the task does its work on a processor that seven others spin on: after
  // more than the child's real bound the task has waited most of that time for its turns, and the
  // child is not over.
  const int cpu = FirstAllowedCpu();
  const auto crowd = CrowdOn(cpu, 7);
  cChildProcess child([cpu] { return PinTo(cpu) ? WaitForASharerSpinning() : 2; });
  const cWorkBound kept(child.Pid(), kWorkMs);
  std::this_thread::sleep_for(realBound * 4 / 3);
  ASSERT_FALSE(child.WaitWithin(0).has_value()) << "the child ended";
  EXPECT_FALSE(kept.Over());
}

TEST(WorkBoundTest, ThreadsWaitingSideBySideMoveTheBoundNoFasterThanTimePasses) {
  if (!CountsQueuedTime()) GTEST_SKIP() << "the system does not count the time spent waiting for a processor";
  // Three threads of this process spinning on one processor: each waits two thirds of the time for
  // its turn, together twice the time that passes.
  const int cpu = FirstAllowedCpu();
  std::atomic<bool> stop{false};
  std::vector<std::thread> spinners;
  for (int i = 0; i < 3; ++i)
    spinners.emplace_back([&stop, cpu] {
      PinTo(cpu);
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  const cWorkBound bound(getpid(), 1000000);
  const auto start = std::chrono::steady_clock::now();
  const int leftAtStart = bound.RealMillisecondsLeft();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const int leftAfter = bound.RealMillisecondsLeft();
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  stop = true;
  for (std::thread& spinner : spinners) spinner.join();
  // The time a thread is credited with on getting its turn may reach back a little before the bound.
  constexpr int kSlackMs = 50;
  EXPECT_LE(leftAfter, leftAtStart + kSlackMs) << passed.count() << " ms passed";
}

TEST(WorkBoundTest, ThreadsTakingTurnsOnACrowdedProcessorCountTheirWaitsWhole) {
  if (!CountsQueuedTime()) GTEST_SKIP() << "the system does not count the time spent waiting for a processor";
  // Two threads of this process take turns, as a headless run's game and window threads do, on a
  // processor that seven children spin on: a turn is a few milliseconds of work, most of it a wait
  // for the processor while the other thread sleeps. Their waits together are most of the time that
  // passes, the longest of one thread about half of it.
  const int cpu = FirstAllowedCpu();
  const auto crowd = CrowdOn(cpu, 7);
  std::mutex mutex;
  std::condition_variable turnChanged;
  int turn = 0;
  bool stop = false;
  std::vector<std::thread> players;
  for (int me = 0; me < 2; ++me)
    players.emplace_back([&, me] {
      PinTo(cpu);
      std::unique_lock lock(mutex);
      for (;;) {
        turnChanged.wait(lock, [&] { return stop || turn == me; });
        if (stop) return;
        lock.unlock();
        const auto until = ThreadProcessorTime() + std::chrono::milliseconds(5);
        while (ThreadProcessorTime() < until) {
        }
        lock.lock();
        turn = 1 - me;
        turnChanged.notify_all();
      }
    });
  constexpr int kWorkMs = 1000000;
  constexpr int kRealBoundMs = kWorkMs * kRealTimePerWork;
  const cWorkBound bound(getpid(), kWorkMs);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const int left = bound.RealMillisecondsLeft();
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  {
    const std::lock_guard lock(mutex);
    stop = true;
  }
  turnChanged.notify_all();
  for (std::thread& player : players) player.join();
  EXPECT_LE(left, kRealBoundMs) << "the bound ran slower than real time";
  EXPECT_LT(kRealBoundMs - left, passed.count() / 3)
      << "the bound moved on while the threads waited their turns, " << passed.count() << " ms passed";
}

}  // namespace
