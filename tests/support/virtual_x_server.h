#pragma once
// A virtual X server (Xvfb) for the life of the object, on a display of its own, for the tests that
// need a real window. Available() is false where Xvfb is not installed or does not come up.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/work_bound.h"

class cVirtualXServer {
 public:
  cVirtualXServer() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // The server takes a display number that no other server holds and writes it down once it
    // accepts clients: test programs running side by side never meet on one display.
    int ready[2];
    if (pipe(ready) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    if (m_Pid > 0) {
      const cWorkBound bound(m_Pid, kStartMs);
      while (!bound.Over() && c != '\n') {
        if (poll(&wait, 1, std::min(bound.RealMillisecondsLeft(), 100)) <= 0) continue;
        if (read(wait.fd, &c, 1) != 1) break;  // the server ended without a display
        if (c != '\n') number += c;
      }
    }
    close(ready[0]);
    m_Up = c == '\n' && !number.empty();
    if (m_Up) m_Display = ":" + number;
  }
  ~cVirtualXServer() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
  }
  cVirtualXServer(const cVirtualXServer&) = delete;
  cVirtualXServer& operator=(const cVirtualXServer&) = delete;

  bool Available() const { return m_Up; }
  const std::string& Display() const { return m_Display; }

 private:
  // The server's work to come up; a loaded machine stretches the real time it takes, not this.
  static constexpr int kStartMs = 20000;

  std::string m_Display;
  pid_t m_Pid = -1;
  bool m_Up = false;
};

// The sanitizer build leaves the X client libraries' own allocations unexplained; the normal build
// runs the window tests.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
