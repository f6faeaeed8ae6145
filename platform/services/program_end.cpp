#include "platform/services/program_end.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/host/bounded_call.h"
#include "platform/host/display_loss.h"
#include "platform/host/saves_under_way.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "platform/services/format.h"
#include "platform/services/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Read by every thread, the watch included, and never destroyed under it: plain atomics.
std::atomic<bool> s_Begun{false};
std::atomic<bool> s_Exiting{false};
std::atomic<bool> s_DisplayLost{false};
std::atomic<int> s_FirstSignal{0};
// The end of the grace, in nanoseconds of the steady clock; 0 before an end began.
std::atomic<std::int64_t> s_GraceEndNs{0};
std::atomic<std::uint32_t> s_GraceMs{kEndGraceMs};
std::atomic<bool> s_Watched{false};
std::atomic<const char*> s_Step{nullptr};
std::atomic<void (*)()> s_WaitHook{nullptr};
std::atomic<EndNotice> s_Notice{nullptr};
std::atomic<bool> s_Ending{false};
std::atomic<bool> s_SaveFailed{false};
std::atomic<bool> s_StoodDown{false};

// The watch bounds the static destructors, not what the process does after the last of them (a
// sanitizer's leak check in the test builds): made before every other static object, this one goes
// after them all, and the watch stands down then. The exit is the orderly end's: it claims the end.
struct sStandDown {
  ~sStandDown() {
    s_StoodDown = true;
    ClaimOrderlyExit();
  }
};
sStandDown s_StandDown __attribute__((init_priority(101)));

// The watch sleeps on this until an end begins. The watch holds it too, so that it outlives the
// static destructors that it bounds.
struct sWatch {
  std::mutex lock;
  std::condition_variable begun;
};
std::shared_ptr<sWatch> s_Watch;

[[noreturn]] void Forever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

std::int64_t Ns(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}
Clock::time_point At(std::int64_t ns) { return Clock::time_point(std::chrono::nanoseconds(ns)); }
// Begins the end with a grace of graceMs from now, or brings a begun end's grace nearer.
void Begin(std::uint32_t graceMs) {
  const auto now = Clock::now();
  const std::int64_t graceEnd = Ns(now + std::chrono::milliseconds(graceMs));
  std::int64_t was = 0;
  if (!s_GraceEndNs.compare_exchange_strong(was, graceEnd))
    while (graceEnd < was && !s_GraceEndNs.compare_exchange_weak(was, graceEnd)) {
    }
  // The wait for saves under way counts from the end's beginning.
  SaveWaitDeadline();
  if (s_Begun.exchange(true)) return;
  if (std::shared_ptr<sWatch> watch = s_Watch) {
    { std::lock_guard lock(watch->lock); }
    watch->begun.notify_all();
  }
}

// The end of the grace: from the end's beginning, or again from the end of a save since.
Clock::time_point GraceEnd() {
  auto graceEnd = At(s_GraceEndNs.load());
  if (const auto done = LastSaveDone()) {
    const std::uint32_t graceMs = s_DisplayLost.load() ? 0 : s_GraceMs.load();
    graceEnd = std::max(graceEnd, *done + std::chrono::milliseconds(graceMs));
  }
  return graceEnd;
}

std::string CutOffText(const std::string& gamePath) {
  return FormatString("Save : %s was not saved: the program ended before its save was done; the file before it is kept",
                      gamePath.c_str());
}

std::string FailedText(const std::string& gamePath) {
  return FormatString("Save : %s was not saved: its save failed while the program ended; the file before it is kept",
                      gamePath.c_str());
}

// The files whose failed save has been told, so that its words come once whoever finds it first: the
// saving thread or the end. The saving thread holds the lock over its mark, its claim and its words,
// which are bounded: an end short of the orderly close takes the lock to fix its status and its
// words, so it waits for them, and a failure is in its status only when it is in its words.
std::mutex s_ToldLock;
std::set<std::string> s_ToldFailed;  // guarded by s_ToldLock
bool s_EndFixed = false;             // guarded by s_ToldLock: an end short of the orderly close fixed its words
std::atomic<void (*)()> s_TellHook{nullptr};

// A save failed since the end began: told by its saving thread (NoteSaveFailure) or marked in the
// list of saves as it left it.
bool AnySaveFailed() { return s_SaveFailed.load() || (!s_Exiting.load() && !SavesFailedInEnd().empty()); }

// Words of the end's that may write to the report log, under way: main's exit waits for them (each
// within its bound), since the static destructors free the log. Counted before the exit is looked
// at, so that words which begin later find it and leave the log alone.
std::atomic<int> s_LogWordsUnderWay{0};
struct sLogWords {
  sLogWords() { s_LogWordsUnderWay.fetch_add(1); }
  ~sLogWords() { s_LogWordsUnderWay.fetch_sub(1); }
};

// Writes the lines to the report log and the traces to the trace, and the lines to standard error too
// when told, each within the end's bound for a word. The report log only while main has not
// returned, or when the exit waits for these words whatever comes (exitWaits: the end short of the
// orderly one, begun before main returned).
void Say(const std::vector<std::string>& lines, const std::vector<std::string>& traces, bool toStderr,
         bool exitWaits = false) {
  const sLogWords underWay;
  if (toStderr) {
    std::string text;
    for (const std::string& line : lines) text += "player: " + Cp932ToUtf8(line) + "\n";
    WriteStandardErrorWithin(std::move(text), kEndWordMs);
  }
  // The trace keeps the lines at once, ahead of whatever is traced after them.
  for (const std::string& line : traces)
    if (!line.empty()) TraceAhead(line);
  const bool toLog = !lines.empty() && (exitWaits || !s_Exiting.load());
  if (!toLog && traces.empty()) return;
  // The report lines and what the trace keeps ahead (a stop signal's line too) are written side by
  // side, each by a helper of its own within the word's bound: a report log held by a stuck writer
  // leaves the trace its whole bound. A trace that cannot be written keeps its lines for whoever
  // writes to it next.
  const auto until = Clock::now() + std::chrono::milliseconds(kEndWordMs);
  std::vector<std::function<void()>> words;
  if (toLog) words.push_back([lines, until] { ReportEndLines(lines, until); });
  words.push_back([] { WriteTraceAhead(); });
  RunEachWithin(kEndWordMs, std::move(words));
}

int ShortEndStatus(eEndKind kind, bool saveCutOrFailed, int signal) {
  if (signal != 0) return StopSignalExitCode(signal);
  if (kind == eEndKind::kDisplayLost) return kDisplayLostExitCode;
  return saveCutOrFailed ? kSaveCutOffExitCode : kStuckThreadExitCode;
}

// The failed saves of an end short of the orderly close, fixed once: whether any failed since the end
// began, with the words of those that no saving thread has told. A saving thread at its words
// meanwhile is waited for; one that comes later says nothing.
// Once main has returned no save is under way, and the lists may be gone under the static destructors.
bool FixFailedSaves(std::vector<std::string>* lines, bool exiting) {
  if (exiting) return s_SaveFailed.load();
  std::lock_guard lock(s_ToldLock);
  s_EndFixed = true;
  bool failed = s_SaveFailed.load();
  // A failed save whose saving thread has not told it yet (its report line may be what holds the end).
  for (const std::string& path : SavesFailedInEnd()) {
    failed = true;
    if (s_ToldFailed.insert(path).second) lines->push_back(FailedText(path));
  }
  return failed;
}

// The one end short of the orderly close: the first caller's; any other waits for it to end the
// process. One that begins before main has returned may use what the static destructors free: the
// exit waits for it (BeginProgramExit); one that begins after uses none of that.
[[noreturn]] void EndShort(eEndKind kind, const std::string& reason, int signal, const std::string& trace) {
  if (s_Ending.exchange(true)) Forever();
  const bool exiting = s_Exiting.load();
  std::vector<std::string> lines{reason};
  std::vector<std::string> traces{trace};
  const sSaveWait save = exiting ? sSaveWait{} : SaveWait();
  if (!save.gamePath.empty()) lines.push_back(CutOffText(save.gamePath));
  const bool saveFailed = FixFailedSaves(&lines, exiting);
  if (const EndNotice notice = s_Notice.load()) {
    sEndNotice said = notice();
    if (!said.report.empty()) lines.push_back(std::move(said.report));
    traces.push_back(std::move(said.trace));
  }
  Say(lines, traces, true, !exiting);
  EndProcessNow(ShortEndStatus(kind, !save.gamePath.empty() || saveFailed, signal));
}

// The end past its grace, and past the wait for a save when there was one.
[[noreturn]] void EndPastBound(const std::string& savedFor, std::uint32_t savedMs) {
  const int signal = s_FirstSignal.load();
  const char* step = s_Step.load();
  std::string reason;
  if (s_DisplayLost.load()) {
    reason = "Window : the display connection is lost";
  } else {
    reason = signal != 0 ? "App : " + StopSignalName(signal) + " not answered" : "App : the close did not end";
    reason += FormatString(" within %u ms", static_cast<unsigned>(s_GraceMs.load()));
    if (step) reason += FormatString(" (at %s)", step);
  }
  if (!savedFor.empty())
    reason +=
        FormatString("; the end waited %u ms for the save of %s", static_cast<unsigned>(savedMs), savedFor.c_str());
  reason += "; the program ends";
  const eEndKind kind = s_DisplayLost.load() ? eEndKind::kDisplayLost : eEndKind::kClose;
  EndShort(kind, reason, signal,
           signal != 0 ? "signal " + StopSignalName(signal) + " ends the program" : "the end is over its bound");
}

// The watch: asleep until an end begins, then awake every step until the end is over its bound.
void Watch(std::shared_ptr<sWatch> watch) {
  {
    std::unique_lock lock(watch->lock);
    watch->begun.wait(lock, [] { return s_Begun.load(); });
  }
  // The save that the end waited for last, and since when.
  std::string savedFor;
  std::uint64_t savedNumber = 0;
  Clock::time_point heldSince;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndStepMs));
    const auto now = Clock::now();
    const auto graceEnd = s_Exiting.load() ? At(s_GraceEndNs.load()) : GraceEnd();
    if (now < graceEnd || s_StoodDown.load()) continue;
    const sSaveWait save = s_Exiting.load() ? sSaveWait{} : SaveWait();
    if (save.state == eSaveWait::kWaiting) {
      if (save.number != savedNumber) {
        savedFor = save.gamePath;
        savedNumber = save.number;
        heldSince = now;
        const char* waits = s_DisplayLost.load()        ? "Window : the display connection is lost; the end waits"
                            : s_FirstSignal.load() != 0 ? "App : the end waits"
                                                        : "App : the close waits";
        ReportEndLine(FormatString("%s for the save of %s", waits, save.gamePath.c_str()));
      }
      continue;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - heldSince).count();
    EndPastBound(savedFor, savedFor.empty() ? 0 : static_cast<std::uint32_t>(std::max<std::int64_t>(waited, 0)));
  }
}

}  // namespace

bool StartEndWatch() {
  if (s_Watched.load()) return true;
  auto watch = std::make_shared<sWatch>();
  try {
    std::thread(Watch, watch).detach();
  } catch (const std::system_error&) {
    return false;
  }
  s_Watch = std::move(watch);
  s_Watched = true;
  return true;
}

void BeginCloseEnd() { Begin(s_GraceMs.load()); }

bool BeginSignalEnd(int signal) {
  int none = 0;
  s_FirstSignal.compare_exchange_strong(none, signal);
  // The exit's grace is fixed, and what Begin looks at may be gone under the static destructors.
  if (s_Exiting.load()) return false;
  Begin(s_GraceMs.load());
  return true;
}

void BeginProgramExit() {
  Begin(s_GraceMs.load());
  // The saves' list may be gone under the static destructors: the grace is fixed here, at what is
  // left of it, but never less than kExitGraceMs.
  const auto least = Clock::now() + std::chrono::milliseconds(std::min(s_GraceMs.load(), kExitGraceMs));
  s_GraceEndNs = Ns(std::max(GraceEnd(), least));
  s_Step = "the program's exit";
  s_Exiting = true;
  // An end short of the orderly one that began before may be writing to the report log, which the
  // static destructors free: it ends the process, with its status and its words. Other words of the
  // end's (a stop signal's line) are waited for.
  if (s_Ending.load()) Forever();
  while (s_LogWordsUnderWay.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ClaimOrderlyExit() {
  if (s_Ending.exchange(true)) Forever();
}

bool BeginDisplayLostEnd() {
  s_DisplayLost = true;
  Begin(0);
  Say({}, {"display lost"}, false);
  return s_Watched.load();
}

bool ProgramEndWatched() { return s_Begun.load() && s_Watched.load(); }

void SetEndStep(const char* step) { s_Step = step; }

void SetEndWaitHook(void (*hook)()) { s_WaitHook = hook; }

void WhileEndWaits() {
  if (void (*hook)() = s_WaitHook.load()) hook();
}

void SetEndNotice(EndNotice notice) { s_Notice = notice; }

void ReportEndLine(const std::string& line, const std::string& trace) {
  Say(line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line},
      trace.empty() ? std::vector<std::string>{} : std::vector<std::string>{trace}, false);
}

void EndProgramNow(eEndKind kind, const std::string& reason) { EndShort(kind, reason, s_FirstSignal.load(), {}); }

void EndOnAnotherSignal(int signal, int first) {
  EndShort(eEndKind::kClose,
           FormatString("App : %s after %s; the program ends", StopSignalName(signal).c_str(),
                        StopSignalName(first).c_str()),
           signal, "signal " + StopSignalName(signal) + " ends the program");
}

void NoteSaveFailure(const std::string& path) {
  if (!s_Begun.load()) return;
  std::lock_guard lock(s_ToldLock);
  if (s_EndFixed) return;
  s_SaveFailed = true;
  if (!s_ToldFailed.insert(path).second) return;
  if (void (*hook)() = s_TellHook.load()) hook();
  Say({FailedText(path)}, {}, true);
}

bool SayInEnd(const std::string& line) {
  if (!s_Begun.load()) return false;
  Say({line}, {}, true);
  return true;
}

int OrderlyEndStatus(int code) {
  if (code != 0 || !AnySaveFailed()) return code;
  const int signal = s_FirstSignal.load();
  return signal != 0 ? StopSignalExitCode(signal) : kSaveCutOffExitCode;
}

void SetEndGraceMs(std::uint32_t ms) { s_GraceMs = ms; }

void SetSaveFailureTellHook(void (*hook)()) { s_TellHook = hook; }

void ResetProgramEnd() {
  s_Begun = false;
  s_Exiting = false;
  s_DisplayLost = false;
  s_FirstSignal = 0;
  s_GraceEndNs = 0;
  s_Step = nullptr;
  s_SaveFailed = false;
  s_TellHook = nullptr;
  {
    std::lock_guard lock(s_ToldLock);
    s_ToldFailed.clear();
    s_EndFixed = false;
  }
  // The wait for saves belongs to the end: a later one counts anew.
  ResetSaveWait();
}
