#include "shell/game_loop.h"

#include <atomic>

#include "platform/host/message_queue.h"
#include "platform/services/log.h"
#include "platform/services/thread.h"
#include "platform/ui/window.h"
#include "shell/app_state.h"
#include "shell/headless.h"
#include "shell/scene_manager.h"
#include "shell/window_loop.h"

namespace {

int SceneManagerFrame() { return g_SceneManager.Frame(); }

std::atomic<FrameFunction> s_Frame{SceneManagerFrame};

// The game thread's queue exists before the thread runs, so the first post is taken at once; a
// thread that still takes nothing after this long is not waited for any longer.
constexpr std::uint32_t kGameThreadHandshakeMs = 5000;

// True when the thread must end.
bool IsQuit(const HostMessage& msg) {
  if (msg.message != WM_QUIT) return false;
  LogF("GameLoop WM_QUIT!");
  return true;
}

}  // namespace

void SetGameFrameFunction(FrameFunction frame) { s_Frame = frame ? frame : SceneManagerFrame; }

std::uint32_t GameLoop(void*) {
  for (;;) {
    // Every other message is dropped; a sender among them is told it was not handled.
    if (auto msg = GetThreadMessageWithin(0)) {
      if (IsQuit(*msg)) return 1;
      continue;
    }
    // Once the close has begun no frame is worth running: the quit request is on its way.
    if (g_AppActive.load() == 0 || FrameBudgetSpent() || MessageShutdownBegun()) {
      if (auto msg = IdleWithoutFrame(kIdleWithoutFrameMs); msg && IsQuit(*msg)) return 1;
      continue;
    }
    cHeadlessFrame frame;
    if (MessageShutdownBegun()) continue;
    if (s_Frame.load()() == 0) {
      PostMainWindowMessage(WM_CLOSE, 0, 0);
      return 1;
    }
  }
}

std::intptr_t RunStartedGame() {
  if (!thGame.Start(GameLoop, nullptr)) {
    ReportLog("Thread : the game thread does not start");
    PostMainWindowMessage(WM_CLOSE, 0, 0);
  }
  if (thGame.m_hThread && !PostThreadMessageWithin(thGame, WM_APP, kGameThreadHandshakeMs)) {
    ReportLog("Thread : the game thread takes no messages");
    PostMainWindowMessage(WM_CLOSE, 0, 0);
  }
  return RunWindowLoop();
}
