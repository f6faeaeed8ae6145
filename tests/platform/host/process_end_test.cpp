// SIGTERM and SIGHUP heard off the signal handler: the first asks for the orderly close, another
// ends the program at once, one left unanswered ends it once the grace is over, and a watch that ends
// in time ends nothing and gives the signals back as it found them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/process_end.h"
#include "tests/support/work_bound.h"

namespace {

using WatchClock = std::chrono::steady_clock;

// Longer than any test: the watch is ended before it runs out.
constexpr std::uint32_t kNoGraceEnd = 600000;

// What a watch did, in order, and when it last ended the program.
class cWatchLog {
 public:
  cStopSignalWatch::CloseHandler Close() {
    return [this](int signal) { Add("close " + StopSignalName(signal)); };
  }
  cStopSignalWatch::EndHandler End() {
    return [this](int signal, bool timedOut) {
      m_EndedAt = WatchClock::now();
      Add("end " + StopSignalName(signal) + (timedOut ? " unanswered" : " again"));
    };
  }
  // Waits, bounded by this program's work, until count things were done.
  bool WaitFor(std::size_t count) {
    const cWorkBound bound(getpid(), 10000);
    std::unique_lock lock(m_Lock);
    while (m_Done.size() < count && !bound.Over()) m_Changed.wait_for(lock, std::chrono::milliseconds(10));
    return m_Done.size() >= count;
  }
  std::vector<std::string> Done() {
    std::lock_guard lock(m_Lock);
    return m_Done;
  }
  WatchClock::time_point EndedAt() {
    std::lock_guard lock(m_Lock);
    return m_EndedAt;
  }

 private:
  void Add(std::string what) {
    {
      std::lock_guard lock(m_Lock);
      m_Done.push_back(std::move(what));
    }
    m_Changed.notify_all();
  }

  std::mutex m_Lock;
  std::condition_variable m_Changed;
  std::vector<std::string> m_Done;
  WatchClock::time_point m_EndedAt;
};

TEST(StopSignalWatchTest, TheFirstSignalAsksForTheCloseAndAnotherEndsAtOnce) {
  const std::array<std::pair<int, int>, 3> cases = {{{SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}, {SIGTERM, SIGTERM}}};
  for (const auto& [first, second] : cases) {
    SCOPED_TRACE(StopSignalName(first) + " then " + StopSignalName(second));
    cWatchLog log;
    cStopSignalWatch watch(log.Close(), log.End(), kNoGraceEnd);
    // Without the watch the signal would end this test program.
    ASSERT_TRUE(watch.Watching());
    raise(first);
    ASSERT_TRUE(log.WaitFor(1));
    raise(second);
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.Done(), (std::vector<std::string>{"close " + StopSignalName(first),
                                                    "end " + StopSignalName(second) + " again"}));
  }
}

TEST(StopSignalWatchTest, ASignalLeftUnansweredEndsOnceTheGraceIsOver) {
  constexpr std::uint32_t kGraceMs = 100;
  cWatchLog log;
  cStopSignalWatch watch(log.Close(), log.End(), kGraceMs);
  ASSERT_TRUE(watch.Watching());
  const WatchClock::time_point raised = WatchClock::now();
  raise(SIGHUP);
  ASSERT_TRUE(log.WaitFor(2));
  EXPECT_EQ(log.Done(), (std::vector<std::string>{"close SIGHUP", "end SIGHUP unanswered"}));
  EXPECT_GE(log.EndedAt() - raised, std::chrono::milliseconds(kGraceMs));
}

TEST(StopSignalWatchTest, AWatchThatEndsInTimeEndsNothingAndGivesTheSignalsBack) {
  const std::array<int, 2> signals = {SIGTERM, SIGHUP};
  auto handlers = [&] {
    std::array<void (*)(int), 2> found{};
    for (std::size_t i = 0; i < signals.size(); ++i) {
      struct sigaction now {};
      sigaction(signals[i], nullptr, &now);
      found[i] = now.sa_handler;
    }
    return found;
  };
  const auto before = handlers();
  cWatchLog log;
  {
    cStopSignalWatch watch(log.Close(), log.End(), kNoGraceEnd);
    ASSERT_TRUE(watch.Watching());
    for (void (*h)(int) : handlers()) EXPECT_NE(h, SIG_DFL);
    raise(SIGTERM);
    ASSERT_TRUE(log.WaitFor(1));
  }
  EXPECT_EQ(log.Done(), std::vector<std::string>{"close SIGTERM"});
  // A signal after the end must not write to a watch that is gone: the old dispositions are back.
  EXPECT_EQ(handlers(), before);
}

}  // namespace
