#pragma once
// Running part of a test in a child process, for limits and rights that must not reach the test
// program itself (a file-size limit, giving up root's rights).
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "tests/support/work_bound.h"

// The exit code of a child that could not give up its rights.
constexpr int kCannotDropRights = 77;
// The user and group that a child running as root becomes, so that folder permissions apply to it.
constexpr unsigned kNobodyId = 65534;

// Runs body in a child process and gives its exit code (-1 when it did not exit normally).
int RunInChild(const std::function<int()>& body);

// How a child process ended: its exit code, or the signal that ended it.
struct ChildEnd {
  int code = 0;
  int signal = 0;  // non-zero: ended by this signal, code is meaningless
};

// body in a child process of its own, ending with body's result, with its standard error going to
// stderrFile when one is named. A child still running when the object goes is killed.
class cChildProcess {
 public:
  explicit cChildProcess(const std::function<int()>& body, const std::filesystem::path& stderrFile = {});
  ~cChildProcess();
  cChildProcess(const cChildProcess&) = delete;
  cChildProcess& operator=(const cChildProcess&) = delete;

  pid_t Pid() const { return m_Pid; }
  // Waits for the end while the child has used less than ms of processor time (and real time is
  // within its bound, cWorkBound); nullopt while the child still runs (or never started).
  std::optional<ChildEnd> WaitWithin(int ms);

 private:
  pid_t m_Pid = -1;
  int m_PidFd = -1;
  std::optional<ChildEnd> m_End;
};

// In a child running as root: becomes kNobodyId. True when the child now obeys permissions.
bool DropRootRights();

// When running as root: hands folder and everything in it to kNobodyId, so that a child that has
// dropped its rights can still work there. False when that failed.
bool GiveTreeToNobody(const std::filesystem::path& folder);
