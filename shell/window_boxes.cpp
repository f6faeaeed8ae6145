#include "shell/window_boxes.h"

#include <optional>

#include "platform/host/box_sink.h"
#include "platform/ui/message_box_dialog.h"
#include "shell/app_state.h"

void UseWindowBoxes() { SetBoxSink(ShowWindowBox); }

int ShowWindowBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  cMessageQueue& window = MainWindowQueue();
  // Before the window thread takes messages the caller is the only thread there is.
  if (CurrentThreadQueue() == &window || !window.HasOwner()) return RunMessageBoxDialog(g_hMainWnd, text, caption, type);
  sBoxRequest request{&text, &caption, type};
  const std::optional<std::intptr_t> answer =
      SendMainWindowMessage(WM_GAME_MESSAGEBOX, 0, reinterpret_cast<std::intptr_t>(&request));
  // Cancelled, or a window already destroyed: nobody is there to answer.
  if (!answer || *answer == 0) return ShowHeadlessBox(text, caption, type);
  return static_cast<int>(*answer);
}

std::intptr_t HandleMessageBoxRequest(std::intptr_t lParam) {
  const auto* request = reinterpret_cast<const sBoxRequest*>(lParam);
  if (!request) return 0;
  return RunMessageBoxDialog(g_hMainWnd, *request->text, *request->caption, request->type);
}
