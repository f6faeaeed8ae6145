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
  struct Case {
    int workSeconds;
    int exitCode;
  };
  for (const Case c : {Case{0, 0}, Case{30, 1}}) {
    const std::string errors = (m_Folder / ("stderr_" + std::to_string(c.workSeconds))).string();
    const auto start = std::chrono::steady_clock::now();
    const int code = RunInChild([&] {
      const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, 2);
      cStallWatch watch(1);
      std::this_thread::sleep_for(std::chrono::seconds(c.workSeconds));
      return 0;
    });
    EXPECT_EQ(code, c.exitCode) << c.workSeconds;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25)) << "ended at the bound";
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
