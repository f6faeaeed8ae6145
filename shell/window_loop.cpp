#include "shell/window_loop.h"

#include <optional>
#include <vector>

#include "platform/host/host_window.h"
#include "platform/host/input_devices.h"
#include "platform/services/program_end.h"
#include "platform/ui/window.h"
#include "shell/app_state.h"
#include "shell/headless.h"
#include "shell/main_window.h"

namespace {

// Waits of the loop: a short one while active (only so an idle loop does not burn a core), a longer
// one while inactive (WaitMessage; the window's own events are looked at between two waits).
constexpr std::uint32_t kActiveWaitMs = 1;
constexpr std::uint32_t kInactiveWaitMs = 10;

// The window's events in the window procedure's terms; the mouse and text events are only for the
// dialogs, which read them in their own loop.
std::optional<HostMessage> MessageOf(const HostWindowEvent& e) {
  switch (e.kind) {
    case HostWindowEventKind::Close: return HostMessage(WM_CLOSE);
    case HostWindowEventKind::Activate: return HostMessage(WM_ACTIVATEAPP, 1);
    case HostWindowEventKind::Deactivate: return HostMessage(WM_ACTIVATEAPP, 0);
    case HostWindowEventKind::Moved: return HostMessage(WM_MOVE);
    case HostWindowEventKind::Resized: return HostMessage(WM_SIZE);
    case HostWindowEventKind::KeyDown: return HostMessage(WM_KEYDOWN, static_cast<std::uintptr_t>(e.virtualKey));
    default: return std::nullopt;
  }
}

// While the close waits (for a thread, for a save) the window still answers the window system: a
// desktop that pings a window and hears nothing offers to force it closed, which would cut a save off
// without a word. Nothing new is shown during a close, so input goes unread.
void AnswerWindowSystemWhileClosing() {
  if (CurrentThreadQueue() == &MainWindowQueue()) AnswerHostWindowSystem();
}

}  // namespace

void BindWindowThread() {
  MainWindowQueue().BindToCurrentThread([](const HostMessage& msg) {
    return MainWndProc(g_MainWindow.Handle(), msg.message, msg.wParam, msg.lParam);
  });
  SetEndWaitHook(AnswerWindowSystemWhileClosing);
}

void UnbindWindowThread() {
  SetEndWaitHook(nullptr);
  MainWindowQueue().UnbindFromCurrentThread();
}

std::intptr_t RunWindowLoop() {
  std::vector<HostWindowEvent> events;
  events.reserve(32);
  // A headless frame's thread waiting until everything posted here has been handled.
  std::optional<HostMessage> settle;
  cMessageQueue& queue = MainWindowQueue();
  for (;;) {
    bool busy = false;
    events.clear();
    PumpHostWindowEvents(events);
    for (const HostWindowEvent& e : events)
      if (std::optional<HostMessage> msg = MessageOf(e)) DispatchMainWindowMessage(*msg);
    busy = !events.empty();

    bool holdPosted = false;
    for (;;) {
      holdPosted = !settle && HeadlessFrameRunning();
      std::optional<HostMessage> msg = holdPosted ? queue.TryTakeSent() : queue.TryTake();
      if (!msg) break;
      busy = true;
      if (msg->message == WM_QUIT) return static_cast<std::intptr_t>(msg->wParam);
      if (msg->message == WM_GAME_SETTLE) {
        if (settle) ReplyMessage(*settle, 0);
        settle = std::move(msg);
        continue;
      }
      DispatchMainWindowMessage(*msg);
    }
    // The queue is empty: what the frame posted, and what handling it posted, has been handled.
    if (settle) {
      ReplyMessage(*settle, 0);
      settle.reset();
    }
    if (cScreen* screen = g_MainWindow.Screen(); screen && screen->ShowPendingFrame()) busy = true;
    HeadlessWindowTick();
    if (!busy) queue.WaitWithin(g_AppActive.load() ? kActiveWaitMs : kInactiveWaitMs, holdPosted);
  }
}
