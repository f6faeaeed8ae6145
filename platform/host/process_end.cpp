#include "platform/host/process_end.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The handler's only way out: a pipe made once and never closed, since a handler may still be
// running on another thread while a watch ends.
int s_SignalPipe[2] = {-1, -1};
std::once_flag s_PipeMade;
// What each stop signal had before the watch took it; none for one left as it was (ignored).
std::array<std::optional<struct sigaction>, kStopSignals.size()> s_Previous{};

// Whether the handler writes its notes for a watch, and how many handlers are under way: a watch that
// ends waits for those that began while it took the signals. Both are read and written inside the
// handler, so they are lock-free.
std::atomic<bool> s_Taking{false};
std::atomic<int> s_HandlersUnderWay{0};
std::atomic<void (*)(int)> s_HandlerHook{nullptr};
// The notes the handler has written, for a watch to tell whether it has heard all that came.
std::atomic<std::uint64_t> s_NotesWritten{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<void (*)(int)>::is_always_lock_free &&
              std::atomic<std::uint64_t>::is_always_lock_free);

// A signal as the handler heard it: when it came, not when the watch got round to it, so that a
// busy watch does not take a repeat for another signal.
struct SignalNote {
  int signal;
  std::int64_t arrivedNs;
};

// A signal that came as the watch ended, once the watch no longer took notes: the disposition found
// takes it, as it would have a moment later. The signal is blocked while its handler runs, so the
// one raised here comes once the handler has returned.
void PassOn(int signal) {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    if (kStopSignals[i] == signal && s_Previous[i]) {
      sigaction(signal, &*s_Previous[i], nullptr);
      raise(signal);
    }
}

void OnStopSignal(int signal) {
  const int saved = errno;
  s_HandlersUnderWay.fetch_add(1);
  if (s_Taking.load()) {
    if (void (*hook)(int) = s_HandlerHook.load()) hook(signal);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const SignalNote note{signal, static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec};
    // Whole notes only: a pipe write of this size is never split. The pipe does not block: a full one
    // already holds more signals than the watch looks at.
    if (write(s_SignalPipe[1], &note, sizeof note) == sizeof note) s_NotesWritten.fetch_add(1);
  } else {
    PassOn(signal);
  }
  s_HandlersUnderWay.fetch_sub(1);
  errno = saved;
}

// Until every handler that began before now has returned. A handler is short: a note, or a
// disposition given back.
void WaitForHandlers() {
  while (s_HandlersUnderWay.load() != 0) std::this_thread::yield();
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

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is this one, as those below it are open.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) close(null);
  }
}

void IgnoreFailedWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

std::string StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "signal " + std::to_string(signal);
  }
}

int StopSignalExitCode(int signal) { return 128 + signal; }

cStopSignalWatch::cStopSignalWatch(FirstHandler first, AnotherHandler another, std::uint32_t repeatMs)
    : m_First(std::move(first)), m_Another(std::move(another)), m_RepeatMs(repeatMs) {
  if (!MakeSignalPipe()) return;
  m_StopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_StopFd < 0) return;
  DrainSignalPipe();
  m_Heard = s_NotesWritten.load();
  s_Taking = true;
  // Installed before SDL starts: SDL leaves a signal that already has a handler to it (and otherwise
  // turns SIGINT and SIGTERM into its quit event).
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    s_Previous[i].reset();
    struct sigaction found {};
    // Whoever started the player ignored it on purpose (a background job, nohup).
    if (sigaction(kStopSignals[i], nullptr, &found) != 0 || found.sa_handler == SIG_IGN) continue;
    s_Previous[i] = found;
    if (sigaction(kStopSignals[i], &action, nullptr) != 0) s_Previous[i].reset();
  }
  m_Watching = true;
  m_Thread = std::thread([this] { Run(); });
  pthread_setname_np(m_Thread.native_handle(), kStopSignalThreadName);
}

cStopSignalWatch::~cStopSignalWatch() {
  if (m_StopFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_StopFd, &one, sizeof one);
  }
  // The thread may still be at a signal's words: until it has ended, another signal must still find
  // the watch's handler.
  if (m_Thread.joinable()) m_Thread.join();
  // No handler takes a note from here on; those already under way write theirs, and the last look
  // hears them.
  s_Taking = false;
  WaitForHandlers();
  if (m_Watching) {
    HearWaiting();
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
      if (s_Previous[i]) sigaction(kStopSignals[i], &*s_Previous[i], nullptr);
    // One that came meanwhile passes on what it found: the next watch may change it only after.
    WaitForHandlers();
  }
  if (m_StopFd >= 0) close(m_StopFd);
}

void cStopSignalWatch::Run() {
  for (;;) {
    std::array<pollfd, 2> fds{{{s_SignalPipe[0], POLLIN, 0}, {m_StopFd, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), -1);
    // A signal that comes while the watch waits interrupts the wait; its byte is read next time.
    if (ready < 0 && (errno == EINTR || errno == ENOMEM)) continue;
    // Asked to stop, it still hears the signals that came before: another one ends the program then.
    if (ready < 0 || (fds[1].revents != 0 && (fds[0].revents & POLLIN) == 0)) break;
    SignalNote note{};
    if (read(s_SignalPipe[0], &note, sizeof note) != sizeof note) continue;
    const bool goesOn = Hear(note.signal, note.arrivedNs);
    m_Heard.fetch_add(1);
    if (!goesOn) break;
  }
  m_Ended = true;
}

bool cStopSignalWatch::HearArrived(std::uint32_t ms) {
  if (!m_Watching) return true;
  const std::uint64_t arrived = s_NotesWritten.load();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (m_Heard.load() < arrived && !m_Ended.load()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool cStopSignalWatch::Hear(int signal, std::int64_t arrivedNs) {
  // Only a signal the watch took: whatever else reaches the pipe is no note of its handler's.
  bool taken = false;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) taken = taken || (kStopSignals[i] == signal && s_Previous[i]);
  if (!taken) return true;
  if (m_FirstSignal == 0) {
    m_FirstSignal = signal;
    m_LastArrivedNs = arrivedNs;
    m_First(signal);
    return true;
  }
  // Two threads may take signals at once and write their notes in either order.
  const std::int64_t repeatNs = static_cast<std::int64_t>(m_RepeatMs) * 1000000;
  if (signal == m_FirstSignal && std::abs(arrivedNs - m_LastArrivedNs) < repeatNs) {
    m_LastArrivedNs = std::max(m_LastArrivedNs, arrivedNs);
    return true;
  }
  m_Done = true;
  m_Another(signal, m_FirstSignal);
  return false;
}

void cStopSignalWatch::HearWaiting() {
  SignalNote note{};
  while (!m_Done && read(s_SignalPipe[0], &note, sizeof note) == sizeof note) {
    Hear(note.signal, note.arrivedNs);
    m_Heard.fetch_add(1);
  }
}

void SetStopSignalHandlerHook(void (*hook)(int signal)) { s_HandlerHook = hook; }
