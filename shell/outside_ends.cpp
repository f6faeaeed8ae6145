#include "shell/outside_ends.h"

#include "platform/host/display_loss.h"
#include "platform/host/message_queue.h"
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

void EndOnDisplayLost() {
  ReportLog("Window : the display connection is lost; the program ends");
  Trace("display lost");
  EndAtOnce(kDisplayLostExitCode);
}

void CloseOnStopSignal(int signal) {
  const std::string name = StopSignalName(signal);
  ReportLog("App : %s; the program closes", name.c_str());
  Trace("signal " + name);
  PostMainWindowMessage(WM_CLOSE, 0, 0);
}

void EndOnStopSignal(int signal, bool timedOut) {
  const std::string name = StopSignalName(signal);
  if (timedOut)
    ReportLog("App : %s not answered within %u ms; the program ends", name.c_str(), static_cast<unsigned>(kStopGraceMs));
  else
    ReportLog("App : %s again; the program ends", name.c_str());
  Trace("signal " + name + " ends the program");
  EndAtOnce(StopSignalExitCode(signal));
}

}  // namespace

std::unique_ptr<cStopSignalWatch> WatchOutsideEnds() {
  SetDisplayLostHandler(EndOnDisplayLost);
  return std::make_unique<cStopSignalWatch>(CloseOnStopSignal, EndOnStopSignal, kStopGraceMs, kStopRepeatMs);
}
