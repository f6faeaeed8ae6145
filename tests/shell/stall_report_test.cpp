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
    cChildProcess child([&] {
      const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, 2);
      cStallWatch watch(c.boundSeconds);
      if (c.stalls)
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
      return 0;
    });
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
    EXPECT_NE(said.find("StallWatchTest.ATestThatOutlivesItsBoundEndsTheProgramWithItsStacks has run for 1 s"),
              std::string::npos) << said;
    if (access("/usr/bin/gdb", X_OK) == 0) {
      EXPECT_NE(said.find("nanosleep"), std::string::npos) << "the working thread's stack: " << said;
    }
  }
}

}  // namespace
