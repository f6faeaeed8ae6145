// The bound on the tests of real windows: a test that outlives it ends the program with a failure
// and the stacks of its threads; one that ends in time is let be.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/shell/stall_report.h"
#include "tests/support/child_process.h"
#include "tests/support/game_folder.h"

namespace {

using StallWatchTest = GameFolderTest;

TEST_F(StallWatchTest, ATestThatOutlivesItsBoundEndsTheProgramWithItsStacks) {
  // A test that ends long before its bound, and one that would never end by itself: only the watch
  // can end the second, so how long either takes on a busy machine decides nothing.
  struct Case {
    int boundSeconds;
    bool stalls;
    int exitCode;
  };
  for (const Case c : {Case{600, false, 0}, Case{1, true, 1}}) {
    const std::string errors = (m_Folder / ("stderr_" + std::to_string(c.boundSeconds))).string();
    const std::string firing = "StallWatchTest.ATestThatOutlivesItsBoundEndsTheProgramWithItsStacks has run for 1 s";
    const auto start = std::chrono::steady_clock::now();
    cChildProcess child([&] {
      const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, 2);
      cStallWatch watch(c.boundSeconds);
      if (c.stalls)
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
      return 0;
    });
    if (c.stalls) {
      // The watch fires at its bound: not before, and not long after. The child only sleeps, so its
      // work bound is real time (what a crowded processor kept its threads waiting aside).
      const int boundMs = c.boundSeconds * 1000;
      const bool fired = Within(cWorkBound(child.Pid(), boundMs),
                                [&] { return ReadHostFile(errors).find(firing) != std::string::npos; });
      const auto firedAfter = std::chrono::steady_clock::now() - start;
      ASSERT_TRUE(fired) << "the watch had not fired " << kRealTimePerWork << " times its bound after its start";
      EXPECT_GE(firedAfter, std::chrono::seconds(c.boundSeconds)) << "the watch fired before its bound";
    }
    // The child's own work is small; the stacks come from gdb, a process of its own.
    const std::optional<ChildEnd> end = child.WaitWithin(60000);
    ASSERT_TRUE(end.has_value()) << c.boundSeconds << ": the watch did not end the program";
    EXPECT_EQ(end->signal, 0) << c.boundSeconds;
    EXPECT_EQ(end->code, c.exitCode) << c.boundSeconds;
    const std::string said = ReadHostFile(errors);
    if (c.exitCode == 0) {
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_NE(said.find(firing), std::string::npos) << said;
    if (access("/usr/bin/gdb", X_OK) == 0) {
      EXPECT_NE(said.find("nanosleep"), std::string::npos) << "the working thread's stack: " << said;
    }
  }
}

}  // namespace
