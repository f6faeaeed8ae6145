// The X connection's I/O error handler. Xlib's headers stay in this file: their macros (None, Bool,
// Status) would bend the program's names.
#include "platform/host/display_loss.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/host/process_end.h"

#include <X11/Xlib.h>

namespace {

std::atomic<DisplayLostHandler> s_Handler{nullptr};

// Never returns: Xlib ends the process with exit() when an I/O error handler does.
[[noreturn]] int OnConnectionLost(::Display*) {
  if (DisplayLostHandler handler = s_Handler.load()) handler();
  EndProcessNow(kDisplayLostExitCode);
}

}  // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) { s_Handler = handler; }

void WatchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnConnectionLost);
}
