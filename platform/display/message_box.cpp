// Boxes and dialogs over a full-screen display. The game screen makes way (the dialog mode: scene
// ended, the cursor shown) and the box or dialog is drawn in the game's frame, which keeps the full
// screen.
#include "platform/display/blit.h"
#include "platform/display/display.h"
#include "platform/host/box_sink.h"
#include "platform/host/screen.h"
#include "platform/host/text_codec.h"
#include "platform/services/log.h"

namespace {

// The window the display runs in; null when it has none (a display without a screen).
cScreen* DisplayWindow() { return g_DisplayParams.hWnd; }

// The cursor, which the game hides in full screen, for the time of the dialog.
void ShowCursorForDialog(bool on) {
  if (cScreen* window = DisplayWindow()) window->SetCursorVisible(on);
}

}  // namespace

std::int32_t DDSetDialogMode(std::int32_t on) {
  if (g_DisplayParams.windowed) return 1;
  if (DisplayIsD3D()) {
    if (on) SceneEnd();
    ShowCursorForDialog(on != 0);
    return 1;
  }
  if (!g_lpDD) return 1;
  if (on) {
    // The picture the dialog is shown over must be the one the player sees: the shown surface, which
    // a lost display no longer has.
    const cDDSurface* primary = g_PrimarySurface.lpDDPart ? g_PrimarySurface.lpDDPart->surface.get() : nullptr;
    if (!primary || FAILED(primary->IsLost())) return 0;
  }
  ShowCursorForDialog(on != 0);
  return 1;
}

std::int32_t DDMesBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  if (!DDSetDialogMode(1)) {
    LogF(SJ("DDMesBox 失敗! %s, %s").c_str(), text.c_str(), caption.c_str());
    return 0;
  }
  const int answer = ShowBox(text, caption, type);
  DDSetDialogMode(0);
  return answer;
}
