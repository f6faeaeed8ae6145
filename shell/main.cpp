// The program's entry, as the game's WinMain: the report log, one instance, the hidden main window,
// the start-up, the game thread, and the window thread's loop until the window is destroyed. Every
// road out of the game itself ends with exit code 0 (unless a save failed while the program ended:
// program_end.h); a window that cannot be made (no display) and a replay check that finds a
// difference end with 1. The ends from outside (stop signals, the
// display lost) are shell/outside_ends.h's.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/host/audio_mixer.h"
#include "platform/host/clock.h"
#include "platform/host/instance_lock.h"
#include "platform/host/message_queue.h"
#include "platform/host/process_end.h"
#include "platform/host/screen.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "platform/services/boxes.h"
#include "platform/services/log.h"
#include "platform/services/paths.h"
#include "platform/services/program_end.h"
#include "platform/services/record.h"
#include "platform/services/system_report.h"
#include "platform/ui/window.h"
#include "script/event_scripts.h"
#include "shell/app_state.h"
#include "shell/editor_link.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/main_window.h"
#include "shell/outside_ends.h"
#include "shell/run_options.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/window_boxes.h"
#include "shell/window_loop.h"

namespace {

constexpr std::int32_t kClientWidth = 640;
constexpr std::int32_t kClientHeight = 480;
constexpr std::uint32_t kMainWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The end of a start whose window cannot be made (no display).
constexpr int kNoWindowExitCode = 1;
// The command line's own work, before the game starts: help, version, the game folder, the trace
// and the headless set-up. A value means the program ends here with that code.
std::optional<int> PrepareRun(int argc, char** argv) {
  std::string error;
  if (!ParseRunOptions(argc, argv, &g_RunOptions, &error)) {
    std::fprintf(stderr, "player: %s\n%s", error.c_str(), RunOptionsUsage().c_str());
    return 2;
  }
  if (g_RunOptions.help) {
    std::fputs(RunOptionsUsage().c_str(), stdout);
    return 0;
  }
  if (g_RunOptions.version) {
    std::printf("player %u\n", static_cast<unsigned>(kRecordVersion));
    return 0;
  }
  if (!g_RunOptions.gameFolder.empty()) {
    std::error_code ec;
    AnchorRunFiles(g_RunOptions, std::filesystem::current_path(ec));
    std::filesystem::current_path(g_RunOptions.gameFolder, ec);
    if (ec) {
      std::fprintf(stderr, "player: cannot enter the game folder %s\n", g_RunOptions.gameFolder.c_str());
      return 1;
    }
  }
  if (!g_RunOptions.traceFile.empty() && !OpenTrace(g_RunOptions.traceFile)) {
    std::fprintf(stderr, "player: cannot write the trace %s\n", g_RunOptions.traceFile.c_str());
    return 1;
  }
  if (!StartHeadless(g_RunOptions, &error)) {
    std::fprintf(stderr, "player: %s\n", error.c_str());
    return 1;
  }
  return std::nullopt;
}

// The main window's screen: a window, or the frame keeper of a headless run.
std::unique_ptr<cScreen> MakeScreen() {
  if (g_RunOptions.headless) return std::make_unique<cHeadlessScreen>(kClientWidth, kClientHeight);
  return cSdlScreen::Open("", kClientWidth, kClientHeight, false, false);
}

// The report log's lines are diagnostics: a game on a read-only medium or share, or in a folder too
// deep to name, plays without them (its saves fail with their boxes). Standard error says so once.
void ReportLogUnwritable() {
  const int error = errno;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  const std::string where = ec ? std::string("the game folder") : folder.native();
  std::fprintf(stderr, "player: Report_Game.txt cannot be written in %s%s%s; the game goes on without its report log\n",
               where.c_str(), error ? ": " : "", error ? std::strerror(error) : "");
}

// InitGame, with what escapes it (a checked container's exception on a damaged project) reported
// and taken as a failed start, like the window thread's other work.
bool StartGame(const char* lpCmdLine, int nCmdShow) {
  try {
    return InitGame(lpCmdLine, nCmdShow);
  } catch (const std::exception& e) {
    ReportLog("Window : %s", e.what());
  } catch (...) {
    ReportLog("Window : unknown exception");
  }
  return false;
}

int WinMain(const char* lpCmdLine, int nCmdShow) {
  // 1-3: the logs first.
  LogInit(0, "EC_Game.txt");
  std::string reportPath = "Report_Game.txt";
  MakeAbsolutePath(reportPath);
  errno = 0;
  // The log at this name may be a running player's: it is emptied only once this start is the one.
  if (!ReportLogOpenHeld(reportPath)) ReportLogUnwritable();
  ReportLog("App : ver %s", "556");
  WriteSystemReport();

  // 4-5: the editor's test play, and one instance.
  g_EditorLaunched = nCmdShow == SW_SHOW ? 1 : 0;
  cInstanceLock instance;
  if (!AcquireSingleInstance(instance)) {
    ReportLogDropHeld();
    return 0;
  }
  ReportLogClaim();

  // 6-9: the window, hidden, laid out and centred.
  BindWindowThread();
  g_MainWindow.Layout(kClientWidth, kClientHeight, 100, 100, kClientWidth, kClientHeight, kMainWindowStyle, 0, 0, 0,
                      0, 0);
  std::unique_ptr<cScreen> screen = MakeScreen();
  if (!screen) {
    // A start that shows nothing is no success: the reason to the report log, the words in a box
    // (on standard error where no window opens), a status that says so, and the lock let go.
    ReportLogUtf8("Window : %s", cSdlScreen::OpenFailure().c_str());
    ErrBox(SJ("ウインドウが生成出来ません！"));
    instance.Release();
    return kNoWindowExitCode;
  }
  g_MainWindow.Create(std::move(screen));
  g_MainWindow.CenterOnDesktop();

  // 10-11: the start-up.
  if (g_EditorLaunched) NotifyEditorStart();
  if (!StartGame(lpCmdLine, nCmdShow)) {
    UnInitGame();
    g_MainWindow.ReleaseScreen();
    instance.Release();
    if (g_EditorLaunched) NotifyEditorEnd(0);
    return 0;
  }
  g_Initialised = 1;

  // 13-16: the game thread with its hand-shake, and the window thread's loop until the window is
  // destroyed.
  const std::intptr_t code = RunStartedGame();
  SetEndStep("the game's shut-down");
  UnInitGame();
  LogF("UnInitGame後");
  SetEndStep("the window's release");
  g_MainWindow.ReleaseScreen();
  UnbindWindowThread();
  SetEndStep("the one-instance lock's release");
  instance.Release();
  LogF("ReleaseMutex後");
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a stream the start left closed is nobody's descriptor.
  OpenClosedStandardStreams();
  // First, before any thread or SDL starts: SDL leaves a signal that already has a handler alone.
  IgnoreFailedWriteSignals();
  WatchOutsideEnds();
  if (std::optional<int> early = PrepareRun(argc, argv)) return *early;
  LinkEditor(g_RunOptions.editorSocket);
  // A headless run answers its boxes itself; a windowed one draws them.
  if (!g_RunOptions.headless) UseWindowBoxes();
  // Stage play runs the flows of its objects through the event scripts.
  InstallEventScripts();
  const int run = WinMain(g_RunOptions.stageText.c_str(), g_RunOptions.ShowCode());
  SetEndStep("the replay check's result");
  const int code = FinishReplayCheck(run);
  HearSignalsOfTheClose();
  // The close is done; a sound device left in its write or its open must not hold the exit after it
  // (glibc's exit flushes every stream, a sound driver's too). What is left, the static destructors,
  // is bounded.
  if (AudioDeviceLeft()) {
    const int status = OrderlyEndStatus(code);
    ClaimOrderlyExit();
    EndProcessNow(status);
  }
  BeginProgramExit();
  return OrderlyEndStatus(code);
}
