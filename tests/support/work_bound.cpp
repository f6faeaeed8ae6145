#include "tests/support/work_bound.h"

#include <dirent.h>
#include <linux/kcmp.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a look at a process finds: each of its tasks with its time on a run queue, in nanoseconds, and
// whether one of them waits for the disk.
struct sTaskLook {
  std::map<pid_t, std::int64_t> queued;
  bool waitsForTheDisk = false;
};

// The second field of a schedstat file: nanoseconds spent waiting on a run queue; -1 when unread.
std::int64_t QueuedNanoseconds(const char* schedstat) {
  std::FILE* file = std::fopen(schedstat, "r");
  if (!file) return -1;
  unsigned long long running = 0, queued = 0;
  const bool read = std::fscanf(file, "%llu %llu", &running, &queued) == 2;
  std::fclose(file);
  return read ? static_cast<std::int64_t>(queued) : -1;
}

// Whether the thread whose stat file this is waits uninterruptibly: for the disk, as a page of its
// program read back or a write that waits for write-back.
bool WaitsForTheDisk(const char* stat) {
  std::FILE* file = std::fopen(stat, "r");
  if (!file) return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // The state follows the command name in parentheses, which may hold blanks.
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  return after && after[1] == ' ' && after[2] == 'D';
}

// The threads of pid into look, and the processes that they started into children when it is given.
void LookAtThreads(pid_t pid, sTaskLook& look, std::vector<pid_t>* children) {
  char folder[64];
  std::snprintf(folder, sizeof folder, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(folder);
  if (!tasks) return;
  while (const dirent* entry = readdir(tasks)) {
    const long tid = std::strtol(entry->d_name, nullptr, 10);
    if (tid <= 0) continue;
    char name[96];
    std::snprintf(name, sizeof name, "%s/%ld/schedstat", folder, tid);
    if (const std::int64_t queued = QueuedNanoseconds(name); queued >= 0) look.queued[static_cast<pid_t>(tid)] = queued;
    std::snprintf(name, sizeof name, "%s/%ld/stat", folder, tid);
    look.waitsForTheDisk = look.waitsForTheDisk || WaitsForTheDisk(name);
    if (!children) continue;
    std::snprintf(name, sizeof name, "%s/%ld/children", folder, tid);
    if (std::FILE* file = std::fopen(name, "r")) {
      for (long child = 0; std::fscanf(file, "%ld", &child) == 1;) children->push_back(static_cast<pid_t>(child));
      std::fclose(file);
    }
  }
  closedir(tasks);
}

// The threads of pid, and those of the processes that it started and that share its memory as threads
// do: the sanitizers' leak check at the exit runs in one while the threads of the program stand
// stopped.
sTaskLook LookAtTasks(pid_t pid) {
  sTaskLook look;
  std::vector<pid_t> children;
  LookAtThreads(pid, look, &children);
  for (const pid_t child : children)
    if (syscall(SYS_kcmp, pid, child, KCMP_VM, 0, 0) == 0) LookAtThreads(child, look, nullptr);
  return look;
}

}  // namespace

std::int64_t ProcessorMilliseconds(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* file = std::fopen(name, "r");
  if (!file) return -1;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // The command name in parentheses may hold blanks: the fields are counted from its end. utime and
  // stime are the 14th and 15th fields, the 12th and 13th after the name.
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  unsigned long long user = 0, system = 0;
  if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return -1;
  static const long ticks = sysconf(_SC_CLK_TCK);
  return static_cast<std::int64_t>((user + system) * 1000 / static_cast<unsigned long long>(ticks > 0 ? ticks : 100));
}

cWorkBound::cWorkBound(pid_t pid, int workMs)
    : m_Pid(pid),
      m_WorkMs(workMs),
      m_StartWorkMs(std::max<std::int64_t>(ProcessorMilliseconds(pid), 0)),
      m_RealStart(std::chrono::steady_clock::now()),
      m_RealEnd(m_RealStart + std::chrono::milliseconds(std::int64_t{workMs} * kRealTimePerWork)),
      m_QueuedAtStart(LookAtTasks(pid).queued),
      m_QueuedSeen(m_QueuedAtStart),
      m_LastLook(m_RealStart) {}

std::int64_t cWorkBound::CrowdedMilliseconds(std::chrono::steady_clock::time_point now) const {
  const sTaskLook look = LookAtTasks(m_Pid);
  for (const auto& [tid, queued] : look.queued) m_QueuedSeen[tid] = queued;
  // The time since the last look counts as a wait for the disk when a task waits for it now: the looks
  // come every few milliseconds, so that the sum follows the time waited.
  if (look.waitsForTheDisk) m_DiskWait += now - m_LastLook;
  m_LastLook = now;
  // The sum of the waits: threads that take turns (a headless run's game and window threads) each
  // wait for their own turns, and the longest wait of one would count only part of the delay.
  std::int64_t waited = std::chrono::duration_cast<std::chrono::nanoseconds>(m_DiskWait).count();
  for (const auto& [tid, queued] : m_QueuedSeen) {
    // A thread number taken again by a later thread may read less than at the start: it counts nothing.
    const auto start = m_QueuedAtStart.find(tid);
    waited += std::max<std::int64_t>(queued - (start != m_QueuedAtStart.end() ? start->second : 0), 0);
  }
  // Threads that wait side by side sum to more than the time that passes: never more than that counts,
  // so the bound never ends later than its real time would without any crowding.
  const auto passed = std::chrono::floor<std::chrono::milliseconds>(now - m_RealStart);
  return std::min(waited / 1000000, static_cast<std::int64_t>(passed.count()));
}

bool cWorkBound::Over() const {
  if (RealMillisecondsLeft() == 0) return true;
  const std::int64_t used = ProcessorMilliseconds(m_Pid);
  return used >= 0 && used - m_StartWorkMs >= m_WorkMs;
}

int cWorkBound::RealMillisecondsLeft() const {
  // Rounded up: the bound is not over while any of it is left. With the time passed rounded down, the
  // two never add up to more than the whole bound.
  const auto now = std::chrono::steady_clock::now();
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_RealEnd - now);
  return static_cast<int>(std::max<std::int64_t>(left.count() + CrowdedMilliseconds(now), 0));
}

std::chrono::nanoseconds ThreadProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds ThreadQueuedTime() {
  return std::chrono::nanoseconds(std::max<std::int64_t>(QueuedNanoseconds("/proc/thread-self/schedstat"), 0));
}
