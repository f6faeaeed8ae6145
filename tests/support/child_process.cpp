/*
 * Forks children that run a body and end with its result. RunInChild waits for the end at once,
 * while cChildProcess keeps the child, sends its standard error to a file when asked, and waits
 * for its end within a bound of processor time. A child whose end was never seen is killed and
 * reaped when the object goes. Two helpers let a child running as root give up its rights and hand
 * it a folder to work in.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  // _exit rather than exit, so the child leaves without running the test program's static
  // destructors or flushing buffers copied from the parent.
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

cChildProcess::cChildProcess(const std::function<int()>& body, const std::filesystem::path& stderrFile) {
  m_Pid = fork();
  if (m_Pid == 0) {
    if (!stderrFile.empty()) {
      const int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Exit code 126 marks a child whose standard error could not be redirected; body is not run.
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(126);
      close(fd);
    }
    _exit(body());
  }
  if (m_Pid > 0) m_PidFd = static_cast<int>(syscall(SYS_pidfd_open, m_Pid, 0));
}

cChildProcess::~cChildProcess() {
  if (m_Pid > 0 && !m_End) {
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, nullptr, 0);
  }
  if (m_PidFd >= 0) close(m_PidFd);
}

std::optional<ChildEnd> cChildProcess::WaitWithin(int ms) {
  if (m_End || m_Pid <= 0) return m_End;
  const cWorkBound bound(m_Pid, ms);
  for (;;) {
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
      // The end is kept, so a later call returns it without waiting, and the destructor does not
      // kill a child already reaped.
      m_End = WIFSIGNALED(status) ? ChildEnd{0, WTERMSIG(status)} : ChildEnd{WEXITSTATUS(status), 0};
      return m_End;
    }
    if (bound.Over()) return std::nullopt;
    // The process's descriptor becomes readable when it ends; the processor time is looked at again
    // a few times a second. Without a descriptor (an old kernel) the wait looks every few milliseconds.
    if (m_PidFd >= 0) {
      pollfd ready{m_PidFd, POLLIN, 0};
      poll(&ready, 1, std::min(bound.RealMillisecondsLeft(), 100));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

bool DropRootRights() { return geteuid() != 0 || (setgid(kNobodyId) == 0 && setuid(kNobodyId) == 0); }

bool GiveTreeToNobody(const std::filesystem::path& folder) {
  if (geteuid() != 0) return true;
  if (lchown(folder.c_str(), kNobodyId, kNobodyId) != 0) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (lchown(entry.path().c_str(), kNobodyId, kNobodyId) != 0) return false;
  return !ec;
}
