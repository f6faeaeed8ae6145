#pragma once
// The process's signals, all set here: the stop signals that come from outside it (SIGTERM, SIGHUP,
// SIGINT: the session ends, a service manager or a user stops the game), the signals of a failed
// write, and the end at once for what cannot wait for the orderly close.
#include <signal.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/host/saves_under_way.h"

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

// The signals that ask the program to close in order.
inline constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGHUP, SIGINT};

// "SIGTERM", "SIGHUP", "SIGINT", or "signal N".
std::string StopSignalName(int signal);
// The exit code of a process ended by a stop signal it did not answer in time: what a shell shows
// for one killed by it.
int StopSignalExitCode(int signal);

// While the object lives, the stop signals are heard on a thread of its own (the signal handler only
// writes a note), never inside a signal handler: close(signal) runs there for the first; end runs
// once graceMs have passed since without the object being destroyed (end(first, true)), or when
// another comes first (end(that one, false)). hold, when given, says what the end meets once the
// grace is over: while a save is under way with time left the end waits on, asking again every few
// milliseconds, and the close gets its grace again once the save is done; past the saves' bound it
// ends at once. A repeat of the first signal within repeatMs of the one before is not another: a
// terminal that closes sends SIGHUP twice (the kernel, then the shell). end is meant not to return;
// the watch stops if it does. A stop signal found ignored at the start (a background job's SIGINT,
// SIGHUP under nohup) stays ignored; the dispositions found come back at the end. One watch at a
// time.
class cStopSignalWatch {
 public:
  using CloseHandler = std::function<void(int signal)>;
  using EndHandler = std::function<void(int signal, bool timedOut)>;
  using HoldHandler = std::function<eSaveWait()>;
  cStopSignalWatch(CloseHandler close, EndHandler end, std::uint32_t graceMs, std::uint32_t repeatMs,
                   HoldHandler hold = {});
  ~cStopSignalWatch();
  cStopSignalWatch(const cStopSignalWatch&) = delete;
  cStopSignalWatch& operator=(const cStopSignalWatch&) = delete;

  // False when the signals could not be taken (the process then keeps their old dispositions).
  bool Watching() const { return m_Watching; }

 private:
  void Run();

  CloseHandler m_Close;
  EndHandler m_End;
  HoldHandler m_Hold;
  std::uint32_t m_GraceMs;
  std::uint32_t m_RepeatMs;
  int m_StopFd = -1;
  bool m_Watching = false;
  std::thread m_Thread;
};
