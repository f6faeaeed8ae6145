#include "shell/outside_ends.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/host/display_loss.h"
#include "platform/host/message_queue.h"
#include "platform/host/trace.h"
#include "platform/services/program_end.h"
#include "shell/app_state.h"
#include "shell/editor_link.h"

namespace {

// Never destroyed: its thread hears the signals through the static destructors too.
cStopSignalWatch* s_StopSignals = nullptr;

// The kernel releases what the process holds, but the editing program only hears of the end of its
// test play from the program itself.
sEndNotice TellTheEditor() {
  if (!g_EditorLaunched.load()) return {};
  return SendEditorEnd(g_Initialised.load() ? 1 : 0);
}

// Called on the thread that found the connection gone, inside the window system's library, which
// ends the process when this returns: it never does. Nothing is shown any more; a save under way
// still lands, within its bound, and the end's watch then ends the program.
void EndOnDisplayLost() {
  if (!BeginDisplayLostEnd())
    EndProgramNow(eEndKind::kDisplayLost, "Window : the display connection is lost; the program ends");
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Nothing here waits before the end has begun and the close is asked: the trace and the report log
// may be held by a thread stuck in its write, and this thread must go on to hear another signal. The
// words follow within their bound; the trace still says first where the close came from. Once main
// has returned there is nothing left to close: the signal is kept as the first, for the status of
// one that comes after it.
void CloseOnStopSignal(int signal) {
  const std::string name = StopSignalName(signal);
  TraceAhead("signal " + name);
  if (!BeginSignalEnd(signal)) return;
  PostMainWindowMessage(WM_CLOSE, 0, 0);
  ReportEndLine("App : " + name + "; the program closes");
}

}  // namespace

void WatchOutsideEnds() {
  StartEndWatch();
  SetEndNotice(TellTheEditor);
  SetDisplayLostHandler(EndOnDisplayLost);
  if (!s_StopSignals) s_StopSignals = new cStopSignalWatch(CloseOnStopSignal, EndOnAnotherSignal, kStopRepeatMs);
}

void HearSignalsOfTheClose() {
  // The first signal's words take kEndWordMs at most; another one then ends the program.
  if (s_StopSignals) s_StopSignals->HearArrived(2 * kEndWordMs);
}
