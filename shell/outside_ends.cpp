#include "shell/outside_ends.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/host/display_loss.h"
#include "platform/host/message_queue.h"
#include "platform/host/saves_under_way.h"
#include "platform/host/trace.h"
#include "platform/services/log.h"
#include "shell/app_state.h"
#include "shell/editor_link.h"

namespace {

// The kernel releases what the process holds, but the editing program only hears of the end of its
// test play from the program itself.
[[noreturn]] void EndAtOnce(int code) {
  if (g_EditorLaunched.load()) NotifyEditorEnd(g_Initialised.load() ? 1 : 0);
  EndProcessNow(code);
}

std::atomic<std::uint32_t> s_StopGraceMs{kStopGraceMs};

// Nothing is shown any more; a save under way still lands, within its bound.
void EndOnDisplayLost() {
  ReportLog("Window : the display connection is lost; the program ends");
  Trace("display lost");
  while (SaveWait() == eSaveWait::kWaiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ReportSaveCutOff();
  EndAtOnce(kDisplayLostExitCode);
}

void CloseOnStopSignal(int signal) {
  const std::string name = StopSignalName(signal);
  ReportLog("App : %s; the program closes", name.c_str());
  Trace("signal " + name);
  // The wait for saves under way counts from here.
  SaveWaitDeadline();
  PostMainWindowMessage(WM_CLOSE, 0, 0);
}

// The stop signal's end waits while a save is under way, within the saves' bound.
eSaveWait HoldForSave() {
  static std::atomic<bool> s_Told{false};
  const eSaveWait wait = SaveWait();
  if (wait != eSaveWait::kWaiting) return wait;
  if (const std::optional<std::string> save = SaveUnderWay(); save && !s_Told.exchange(true))
    ReportLog("App : the end waits for the save of %s", save->c_str());
  return wait;
}

void EndOnStopSignal(int signal, bool timedOut) {
  const std::string name = StopSignalName(signal);
  if (timedOut)
    ReportLog("App : %s not answered within %u ms; the program ends", name.c_str(),
              static_cast<unsigned>(s_StopGraceMs.load()));
  else
    ReportLog("App : %s again; the program ends", name.c_str());
  ReportSaveCutOff();
  Trace("signal " + name + " ends the program");
  EndAtOnce(StopSignalExitCode(signal));
}

}  // namespace

std::unique_ptr<cStopSignalWatch> WatchOutsideEnds() {
  SetDisplayLostHandler(EndOnDisplayLost);
  return std::make_unique<cStopSignalWatch>(CloseOnStopSignal, EndOnStopSignal, s_StopGraceMs.load(), kStopRepeatMs,
                                            HoldForSave);
}

void SetStopGraceMs(std::uint32_t ms) { s_StopGraceMs = ms; }
