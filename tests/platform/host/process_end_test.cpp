// The stop signals heard off the signal handler: the first asks for the orderly close, another ends
// the program at once (but not the same one again at once), one ignored by whoever started the
// program stays ignored, a watch that ends hears every signal whose handler began before its end, and
// one that ends in time ends nothing and gives the signals back as it found them; the close's end can
// wait until the watch has heard every signal that came before it.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/process_end.h"
#include "tests/support/work_bound.h"

namespace {

// The same signal again is a repeat: longer than any test. Or it is always another.
constexpr std::uint32_t kAllRepeats = 600000;
constexpr std::uint32_t kNoRepeats = 0;

// What a watch did, in order.
class cWatchLog {
 public:
  cStopSignalWatch::FirstHandler First() {
    return [this](int signal) { Add("close " + StopSignalName(signal)); };
  }
  cStopSignalWatch::AnotherHandler Another() {
    return [this](int signal, int first) { Add("end " + StopSignalName(signal) + " after " + StopSignalName(first)); };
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
};

// The stop signals at their defaults for the length of a test, as a program started from a terminal
// finds them, whatever this test program inherited (nohup ignores SIGHUP, a background job SIGINT).
class StopSignalWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &byDefault, &m_Before[i]);
  }
  void TearDown() override {
    SetStopSignalHandlerHook(nullptr);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &m_Before[i], nullptr);
  }

 private:
  std::array<struct sigaction, kStopSignals.size()> m_Before{};
};

TEST_F(StopSignalWatchTest, TheFirstSignalAsksForTheCloseAndAnotherEndsAtOnce) {
  struct Case {
    std::vector<int> raised;
    std::uint32_t repeatMs;
    std::vector<std::string> done;
  };
  const Case cases[] = {
      {{SIGTERM, SIGHUP}, kAllRepeats, {"close SIGTERM", "end SIGHUP after SIGTERM"}},
      {{SIGHUP, SIGTERM}, kAllRepeats, {"close SIGHUP", "end SIGTERM after SIGHUP"}},
      {{SIGINT, SIGHUP}, kAllRepeats, {"close SIGINT", "end SIGHUP after SIGINT"}},
      {{SIGHUP, SIGINT}, kAllRepeats, {"close SIGHUP", "end SIGINT after SIGHUP"}},
      // A closing terminal's second SIGHUP is no other signal; what comes after it still is.
      {{SIGHUP, SIGHUP, SIGHUP, SIGTERM}, kAllRepeats, {"close SIGHUP", "end SIGTERM after SIGHUP"}},
      // The same signal once the moment of a repeat is over.
      {{SIGTERM, SIGTERM}, kNoRepeats, {"close SIGTERM", "end SIGTERM after SIGTERM"}},
  };
  for (const Case& c : cases) {
    std::string raised;
    for (const int signal : c.raised) raised += StopSignalName(signal) + " ";
    SCOPED_TRACE(raised);
    cWatchLog log;
    cStopSignalWatch watch(log.First(), log.Another(), c.repeatMs);
    // Without the watch the signal would end this test program.
    ASSERT_TRUE(watch.Watching());
    // Each is handled before raise returns: the watch hears them in this order.
    for (const int signal : c.raised) raise(signal);
    ASSERT_TRUE(log.WaitFor(c.done.size()));
    EXPECT_EQ(log.Done(), c.done);
  }
}

// A background job's SIGINT, SIGHUP under nohup: what was ignored when the program started is
// neither heard nor taken, and stays ignored after the watch.
TEST_F(StopSignalWatchTest, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignore {};
  struct sigaction now {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGINT, &ignore, nullptr), 0);
  cWatchLog log;
  {
    cStopSignalWatch watch(log.First(), log.Another(), kNoRepeats);
    ASSERT_TRUE(watch.Watching());
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    // Heard in order: a SIGINT heard would come before the SIGTERM.
    raise(SIGINT);
    raise(SIGTERM);
    ASSERT_TRUE(log.WaitFor(1));
  }
  EXPECT_EQ(log.Done(), std::vector<std::string>{"close SIGTERM"});
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// A watch may end while its thread is still at the first signal's words. A signal that comes then,
// before or during the watch's end, is heard: it ends the program with its own status, never by its
// default action (which would end this test program).
TEST_F(StopSignalWatchTest, AnotherSignalThatComesBeforeTheWatchHasEndedIsHeard) {
  const auto handler = [](int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  };
  for (const bool beforeTheEnd : {true, false}) {
    SCOPED_TRACE(beforeTheEnd ? "the second signal before the watch's end" : "the second signal during it");
    cWatchLog log;
    std::atomic<bool> closeGoesOn{false};
    auto first = [&](int signal) {
      log.First()(signal);
      while (!closeGoesOn.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto watch = std::make_unique<cStopSignalWatch>(first, log.Another(), kAllRepeats);
    ASSERT_TRUE(watch->Watching());
    raise(SIGTERM);
    ASSERT_TRUE(log.WaitFor(1));
    if (beforeTheEnd) raise(SIGHUP);
    std::atomic<bool> ending{false};
    std::thread ends([&] {
      ending = true;
      watch.reset();
    });
    ASSERT_TRUE(Within(5000, [&] { return ending.load(); }, std::chrono::milliseconds(1)));
    // The watch's end has begun; its thread is still at the close, and the signals are still its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(handler(SIGHUP), SIG_DFL);
    if (!beforeTheEnd && handler(SIGHUP) != SIG_DFL) raise(SIGHUP);
    closeGoesOn = true;
    ends.join();
    EXPECT_EQ(log.Done(), (std::vector<std::string>{"close SIGTERM", "end SIGHUP after SIGTERM"}));
    EXPECT_EQ(handler(SIGHUP), SIG_DFL) << "the disposition found is back";
  }
}

// The close that the first signal asked for can be done while the watch's thread is still at that
// signal's words, with another signal that came meanwhile waiting for it: the close's end waits until
// the thread has heard it, so that its words still reach the report log.
TEST_F(StopSignalWatchTest, ASignalThatCameDuringTheCloseIsHeardBeforeTheCloseGoesOn) {
  cWatchLog log;
  auto first = [&](int signal) {
    log.First()(signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  cStopSignalWatch watch(first, log.Another(), kAllRepeats);
  ASSERT_TRUE(watch.Watching());
  raise(SIGTERM);
  ASSERT_TRUE(log.WaitFor(1));
  raise(SIGHUP);
  EXPECT_TRUE(watch.HearArrived(20000));
  EXPECT_EQ(log.Done(), (std::vector<std::string>{"close SIGTERM", "end SIGHUP after SIGTERM"}));
  // Nothing came since: nothing to wait for.
  EXPECT_TRUE(watch.HearArrived(0));
}

// The threads of this process, by their ids, with their names.
std::map<pid_t, std::string> Tasks() {
  std::map<pid_t, std::string> tasks;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      tasks[static_cast<pid_t>(std::stol(entry->d_name))] = name;
    }
    closedir(dir);
  }
  return tasks;
}

// A handler held after it took its signal for the watch, until the watch's thread has ended (its task
// is gone from /proc), and only then writing its note: it comes after the thread's last look. Only
// what a signal handler may do; bounded, should the thread never end.
char s_WatchTaskPath[64];
std::atomic<bool> s_HandlerHeld{false};
void HoldUntilTheWatchThreadHasEnded(int) {
  s_HandlerHeld = true;
  struct stat task {};
  for (int ms = 0; ms < 20000 && stat(s_WatchTaskPath, &task) == 0; ++ms) {
    const timespec step{0, 1000000};
    nanosleep(&step, nullptr);
  }
}

TEST_F(StopSignalWatchTest, ASignalWhoseHandlerIsUnderWayAsTheWatchEndsIsHeard) {
  cWatchLog log;
  const std::map<pid_t, std::string> before = Tasks();
  auto watch = std::make_unique<cStopSignalWatch>(log.First(), log.Another(), kNoRepeats);
  ASSERT_TRUE(watch->Watching());
  std::vector<pid_t> added;
  for (const auto& [task, name] : Tasks())
    if (before.count(task) == 0 && name == kStopSignalThreadName) added.push_back(task);
  ASSERT_EQ(added.size(), 1u) << "the watch's thread";
  std::snprintf(s_WatchTaskPath, sizeof s_WatchTaskPath, "/proc/self/task/%d", static_cast<int>(added[0]));
  s_HandlerHeld = false;
  SetStopSignalHandlerHook(HoldUntilTheWatchThreadHasEnded);

  // A thread of the test's own takes the signal, and its handler is held.
  std::jthread raiser([] { raise(SIGTERM); });
  ASSERT_TRUE(Within(5000, [] { return s_HandlerHeld.load(); }, std::chrono::milliseconds(1)));
  watch.reset();
  EXPECT_EQ(log.Done(), std::vector<std::string>{"close SIGTERM"});
}

TEST_F(StopSignalWatchTest, AWatchThatEndsInTimeEndsNothingAndGivesTheSignalsBack) {
  auto handlers = [] {
    std::array<void (*)(int), kStopSignals.size()> found{};
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
      struct sigaction now {};
      sigaction(kStopSignals[i], nullptr, &now);
      found[i] = now.sa_handler;
    }
    return found;
  };
  const auto before = handlers();
  cWatchLog log;
  {
    cStopSignalWatch watch(log.First(), log.Another(), kNoRepeats);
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
