#pragma once
// The real player program, started as a child process for the end-to-end tests: its arguments, a
// private runtime folder (so parallel tests do not share the one-instance lock), and a bounded wait.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/process_end.h"
#include "tests/shell/stall_report.h"
#include "tests/support/child_process.h"

// The bounds of a test's waits on a player, in the player's work (cWorkBound): each at least five
// times what the state waited for cost in the slowest build that runs the wait (the ThreadSanitizer
// build for thread_tests, else the sanitizer build), measured with a busy loop on every core and three
// test processes a core.
// Its start until its first scene shows: its window, the title's first frame, a box or the launcher
// of the start-up, the first page of its trace (4.8 s in the ThreadSanitizer build).
constexpr int kStartWorkMs = 40000;
// frames frames played, after the start or after a state already reached: a trace line of that
// frame, a stage's play after its fade-in (a frame of the talk stage cost 70 ms in the
// ThreadSanitizer build).
constexpr int FramesWorkMs(int frames) { return frames * 400; }
// What a running player does in answer to the test: a report log's line after a signal, the sound or
// picture of a key, the file or window of a click, the next window of a box answered (0.15 s).
constexpr int kAnswerWorkMs = 5000;
// A whole run, from its start to its end (the heaviest of the tests: the talk stage's guide, 41 s in
// the ThreadSanitizer build).
constexpr int kRunWorkSeconds = 240;

class cPlayerProcess {
 public:
  // Starts the player in folder with args; extra environment as NAME=VALUE pairs; its standard
  // output into stdoutFile and its standard error into stderrFile when they are named. With
  // dropRootRights a player started by root runs as kNobodyId, so that file permissions hold for it
  // (it exits with kCannotDropRights when it cannot). inChild runs in the child last, just before the
  // player starts: what the player inherits from whoever starts it (limits, ignored signals, streams).
  // binary is the program started: the player, or the same player with a seam for tests.
  cPlayerProcess(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {},
                 const std::filesystem::path& stdoutFile = {}, const std::filesystem::path& stderrFile = {},
                 bool dropRootRights = false, const std::function<void()>& inChild = {},
                 const char* binary = PLAYER_BINARY) {
    m_Pid = fork();
    if (m_Pid != 0) return;
    if (dropRootRights && !DropRootRights()) _exit(kCannotDropRights);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!stdoutFile.empty() && !std::freopen(stdoutFile.c_str(), "w", stdout)) _exit(126);
    if (!stderrFile.empty() && !std::freopen(stderrFile.c_str(), "w", stderr)) _exit(126);
    // The stop signals as a start from a terminal finds them, whatever the test program inherited
    // (nohup ignores SIGHUP, a background job SIGINT): the player keeps what it finds ignored.
    for (const int stop : kStopSignals) signal(stop, SIG_DFL);
    if (inChild) inChild();
    std::vector<std::string> all = {binary, "-C", folder.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary, argv.data());
    _exit(127);
  }
  ~cPlayerProcess() {
    // A player that a failed test gives up on tells where it stands before it is ended.
    if (m_Pid > 0 && !Poll() && testing::Test::HasFailure())
      std::fprintf(stderr, "The player %d still runs; the stacks of its threads:\n%s", static_cast<int>(m_Pid),
                   ThreadStacks(m_Pid).c_str());
    if (m_Pid > 0 && !m_Exit) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
  }
  cPlayerProcess(const cPlayerProcess&) = delete;
  cPlayerProcess& operator=(const cPlayerProcess&) = delete;

  bool Started() const { return m_Pid > 0; }
  pid_t Pid() const { return m_Pid; }
  // Sends the running player a signal; false once it has ended (its pid may belong to another).
  bool Signal(int signal) { return m_Pid > 0 && !Poll() && kill(m_Pid, signal) == 0; }
  // A bound of ms of the player's work, for waits on what it shows.
  cWorkBound Work(int ms) const { return cWorkBound(m_Pid, ms); }
  // The exit code once it has ended; nullopt while it runs.
  std::optional<int> Poll() {
    if (m_Exit) return m_Exit;
    int status = 0;
    rusage usage{};
    if (wait4(m_Pid, &status, WNOHANG, &usage) != m_Pid) return std::nullopt;
    m_Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_KilledBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    m_PeakKilobytes = usage.ru_maxrss;
    return m_Exit;
  }
  // The signal that ended it by its default action (0: it exited), once it has ended.
  int KilledBy() const { return m_KilledBy; }
  // The most memory it held at once (its peak resident set), in KiB, once it has ended.
  long PeakKilobytes() const { return m_PeakKilobytes; }
  // Waits while the player has used less than seconds of processor time (and real time is within
  // its bound, cWorkBound); the exit code, or nullopt when it still runs (it is then killed).
  std::optional<int> Wait(int seconds = kRunWorkSeconds) {
    const cWorkBound bound(m_Pid, seconds * 1000);
    while (!bound.Over()) {
      if (auto code = Poll()) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Poll();
  }
  // Waits no longer than limit of real time, for an end within a bound of the program's own; the exit
  // code, or nullopt when it still runs.
  std::optional<int> WaitWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (auto code = Poll()) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Poll();
  }

 private:
  pid_t m_Pid = -1;
  std::optional<int> m_Exit;
  int m_KilledBy = 0;
  long m_PeakKilobytes = 0;
};
