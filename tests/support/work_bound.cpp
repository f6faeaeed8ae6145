#include "tests/support/work_bound.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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
      m_RealEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t{workMs} * kRealTimePerWork)) {}

bool cWorkBound::Over() const {
  if (std::chrono::steady_clock::now() >= m_RealEnd) return true;
  const std::int64_t used = ProcessorMilliseconds(m_Pid);
  return used >= 0 && used - m_StartWorkMs >= m_WorkMs;
}

int cWorkBound::RealMillisecondsLeft() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_RealEnd - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

std::chrono::nanoseconds ThreadProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
