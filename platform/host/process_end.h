#pragma once
// The process's signals, all set here: the stop signals that come from outside it (SIGTERM, SIGHUP,
// SIGINT: the session ends, a service manager or a user stops the game), the signals of a failed
// write, and the end at once for what cannot wait for the orderly close; and the standard streams
// that a start may find closed.
#include <signal.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>


// Ends the process now with code: no static destructor and no exit handler runs, so no thread is
// left running over destroyed objects. What the kernel holds for the process goes with it (the
// one-instance lock, the sound device, files). The logs write every line through, so nothing waits
// in a buffer; stdio is not flushed, as a stream locked by a stuck thread would hold this end too.
[[noreturn]] void EndProcessNow(int code);

// SIGPIPE (a reader that went away: stderr piped to a log reader that died) and SIGXFSZ (a write past
// the file-size limit) are ignored, so that such a write fails with EPIPE or EFBIG like any failed
// write (a save shows its failure box, a log loses its line) instead of ending the process. Called
// first in main. The player starts no other program, so none inherits them.
void IgnoreFailedWriteSignals();

// A launcher or a service manager may start the program with standard input, output or error
// closed: the next descriptor opened would take that number, and whatever is written to the stream
// would land in it. Each one closed is opened on /dev/null. Called first in main, before anything
// else is opened. Where /dev/null cannot be opened (a sandbox without it) the number stays closed, as
// the start left it.
void OpenClosedStandardStreams();

// The signals that ask the program to close in order.
inline constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGHUP, SIGINT};

// "SIGTERM", "SIGHUP", "SIGINT", or "signal N".
std::string StopSignalName(int signal);
// The exit code of a process ended by a stop signal it did not answer in time: what a shell shows
// for one killed by it.
int StopSignalExitCode(int signal);

// The name of the thread that hears the stop signals, as the system lists the process's threads.
inline constexpr const char* kStopSignalThreadName = "stop signals";

// While the object lives, the stop signals are heard on a thread of its own (the signal handler only
// writes a note), never inside a signal handler: first(signal) runs for the first, another(signal,
// first) for one that comes after it. A repeat of the first signal within repeatMs of the one before
// is not another: a terminal that closes sends SIGHUP twice (the kernel, then the shell). another is
// meant not to return; the watch stops if it does. How long the close that the first asks for may
// take is the end's business, not the watch's. A stop signal found ignored at the start (a background
// job's SIGINT, SIGHUP under nohup) stays ignored. The player keeps its watch until the process is
// gone. A watch that ends hears every signal whose handler began before its end, those that its
// thread had not got round to included; a signal that comes after that is taken as it would have
// been without the watch (by the disposition found), never lost. One watch at a time.
class cStopSignalWatch {
 public:
  using FirstHandler = std::function<void(int signal)>;
  using AnotherHandler = std::function<void(int signal, int first)>;
  cStopSignalWatch(FirstHandler first, AnotherHandler another, std::uint32_t repeatMs);
  ~cStopSignalWatch();
  cStopSignalWatch(const cStopSignalWatch&) = delete;
  cStopSignalWatch& operator=(const cStopSignalWatch&) = delete;

  // False when the signals could not be taken (the process then keeps their old dispositions).
  bool Watching() const { return m_Watching; }
  // Waits, up to ms, until the thread has heard every signal that came before this call: the close
  // the first one asked for can be done before the thread got round to one that came during it (it
  // is still at the first one's words). True then, or once the thread has ended (another signal's
  // handler returned).
  bool HearArrived(std::uint32_t ms);

 private:
  void Run();
  // Hears one signal that came at arrivedNs; false once the watch is done (another signal was heard).
  bool Hear(int signal, std::int64_t arrivedNs);
  // Hears the signals whose notes wait in the pipe, without waiting for more.
  void HearWaiting();

  FirstHandler m_First;
  AnotherHandler m_Another;
  std::uint32_t m_RepeatMs;
  int m_FirstSignal = 0;
  std::int64_t m_LastArrivedNs = 0;
  bool m_Done = false;
  // The notes the thread has heard, and whether it has ended: HearArrived waits on them.
  std::atomic<std::uint64_t> m_Heard{0};
  std::atomic<bool> m_Ended{false};
  int m_StopFd = -1;
  bool m_Watching = false;
  std::thread m_Thread;
};

// Tests: runs in the stop signals' handler once it has taken a signal for the watch, before the
// handler writes its note (null: nothing). It must do only what a signal handler may.
void SetStopSignalHandlerHook(void (*hook)(int signal));
