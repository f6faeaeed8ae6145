#include "platform/host/process_end.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

constexpr std::array<int, 2> kStopSignals = {SIGTERM, SIGHUP};

// The handler's only way out: a pipe made once and never closed, since a handler may still be
// running on another thread while a watch ends.
int s_SignalPipe[2] = {-1, -1};
std::once_flag s_PipeMade;
std::array<struct sigaction, kStopSignals.size()> s_Previous{};

void OnStopSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // The pipe does not block: a full one already holds more signals than the watch looks at.
  [[maybe_unused]] const ssize_t written = write(s_SignalPipe[1], &byte, 1);
  errno = saved;
}

bool MakeSignalPipe() {
  std::call_once(s_PipeMade, [] {
    if (pipe2(s_SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) s_SignalPipe[0] = s_SignalPipe[1] = -1;
  });
  return s_SignalPipe[0] >= 0;
}

// Signals that came to an earlier watch after its thread had ended are none of this one's.
void DrainSignalPipe() {
  unsigned char bytes[64];
  while (read(s_SignalPipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void EndProcessNow(int code) { _exit(code); }

std::string StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

int StopSignalExitCode(int signal) { return 128 + signal; }

cStopSignalWatch::cStopSignalWatch(CloseHandler close, EndHandler end, std::uint32_t graceMs)
    : m_Close(std::move(close)), m_End(std::move(end)), m_GraceMs(graceMs) {
  if (!MakeSignalPipe()) return;
  m_StopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_StopFd < 0) return;
  DrainSignalPipe();
  // Installed before SDL starts: SDL leaves a signal that already has a handler to it (and keeps
  // turning SIGINT into its quit event).
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &s_Previous[i]);
  m_Watching = true;
  m_Thread = std::thread([this] { Run(); });
}

cStopSignalWatch::~cStopSignalWatch() {
  if (m_Watching)
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &s_Previous[i], nullptr);
  if (m_StopFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_StopFd, &one, sizeof one);
  }
  if (m_Thread.joinable()) m_Thread.join();
  if (m_StopFd >= 0) close(m_StopFd);
}

void cStopSignalWatch::Run() {
  using Clock = std::chrono::steady_clock;
  int first = 0;
  Clock::time_point deadline;
  for (;;) {
    int timeoutMs = -1;
    if (first != 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      timeoutMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    std::array<pollfd, 2> fds{{{s_SignalPipe[0], POLLIN, 0}, {m_StopFd, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    // A signal that comes while the watch waits interrupts the wait; its byte is read next time.
    if (ready < 0 && (errno == EINTR || errno == ENOMEM)) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if (ready == 0) {
      m_End(first, true);
      return;
    }
    unsigned char byte = 0;
    if (read(s_SignalPipe[0], &byte, 1) != 1) continue;
    if (first == 0) {
      first = byte;
      deadline = Clock::now() + std::chrono::milliseconds(m_GraceMs);
      m_Close(first);
      continue;
    }
    m_End(byte, false);
    return;
  }
}
