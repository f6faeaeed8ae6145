#include "tests/support/work_bound.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The second field of a schedstat file: nanoseconds spent waiting on a run queue; -1 when unread.
std::int64_t QueuedNanoseconds(const char* schedstat) {
  std::FILE* file = std::fopen(schedstat, "r");
  if (!file) return -1;
  unsigned long long running = 0, queued = 0;
  const bool read = std::fscanf(file, "%llu %llu", &running, &queued) == 2;
  std::fclose(file);
  return read ? static_cast<std::int64_t>(queued) : -1;
}

// Each thread of pid with its time on a run queue.
std::map<pid_t, std::int64_t> QueuedThreads(pid_t pid) {
  std::map<pid_t, std::int64_t> threads;
  char folder[64];
  std::snprintf(folder, sizeof folder, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(folder);
  if (!tasks) return threads;
  while (const dirent* entry = readdir(tasks)) {
    const long tid = std::strtol(entry->d_name, nullptr, 10);
    if (tid <= 0) continue;
    char name[96];
    std::snprintf(name, sizeof name, "%s/%ld/schedstat", folder, tid);
    if (const std::int64_t queued = QueuedNanoseconds(name); queued >= 0) threads[static_cast<pid_t>(tid)] = queued;
  }
  closedir(tasks);
  return threads;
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
      m_QueuedAtStart(QueuedThreads(pid)),
      m_QueuedSeen(m_QueuedAtStart) {}

std::int64_t cWorkBound::CrowdedMilliseconds(std::chrono::steady_clock::time_point now) const {
  for (const auto& [tid, queued] : QueuedThreads(m_Pid)) m_QueuedSeen[tid] = queued;
  // The sum of the waits: threads that take turns (a headless run's game and window threads) each
  // wait for their own turns, and the longest wait of one would count only part of the delay.
  std::int64_t waited = 0;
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
