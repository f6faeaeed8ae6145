#pragma once
// What the tests of real windows say when a program stops answering: the stacks of its threads, and
// a bound on a whole test, so that a stall ends the test program at once with its reason instead of
// at the test runner's time limit with none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The stacks of every thread of process pid, from gdb where it is installed; else a line that says so.
inline std::string ThreadStacks(pid_t pid) {
  if (access("/usr/bin/gdb", X_OK) != 0) return "(no stacks: gdb is not installed)\n";
  const std::string command =
      "/usr/bin/gdb -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt' 2>&1";
  std::string text;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
  }
  return text;
}

// The processes whose parent is this one.
inline std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("PPid:")) {
        if (std::stol(line.substr(5)) == getpid()) children.push_back(static_cast<pid_t>(std::stol(name)));
        break;
      }
  }
  return children;
}

// Ends the test program when the running test has taken longer than seconds: the test's name, the
// stacks of this program and of its children (the player, the X server) to standard error, the
// children killed, exit code 1.
class cStallWatch {
 public:
  explicit cStallWatch(int seconds) : m_Thread([this, seconds] { Watch(seconds); }) {}
  ~cStallWatch() {
    {
      std::lock_guard lock(m_Lock);
      m_Done = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
  }
  cStallWatch(const cStallWatch&) = delete;
  cStallWatch& operator=(const cStallWatch&) = delete;

 private:
  void Watch(int seconds) {
    std::unique_lock lock(m_Lock);
    if (m_Wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Done; })) return;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "%s.%s has run for %d s without ending: it has stalled. The stacks of its threads:\n",
                 test ? test->test_suite_name() : "?", test ? test->name() : "?", seconds);
    // Where the kernel lets only a process's ancestors trace it, this one allows its own gdb.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    std::fprintf(stderr, "%s", ThreadStacks(getpid()).c_str());
    for (pid_t child : ChildProcesses()) {
      std::fprintf(stderr, "The stacks of child process %d:\n%s", static_cast<int>(child), ThreadStacks(child).c_str());
      kill(child, SIGKILL);
    }
    std::fflush(stderr);
    _exit(1);
  }

  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_Done = false;
  std::thread m_Thread;
};
