#pragma once
// The tests that drive windows on a virtual X server through Xlib: a fixture with the server and a
// connection to it, a key pressed, a window manager's close request and ping, and the colour of a point
// (waits for a state are bounded by work: tests/support/work_bound.h).
// Include it after every other header: the X client headers' macros (None, Bool, Status) would bend
// the names of the program's headers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/shell/stall_report.h"
#include "tests/support/child_process.h"
#include "tests/support/virtual_x_server.h"
#include "tests/support/game_folder.h"
#include "tests/support/work_bound.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// Xlib's default answer to a failed request ends the process; a test only wants to know.
inline int NoteXError(::Display*, XErrorEvent*) { return 0; }

// What a window manager sends when the window's close button is pressed.
inline void PressCloseButton(::Display* x, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &e);
  XFlush(x);
}

// What a desktop sends to ask whether a window still answers (_NET_WM_PING), as it does before it
// offers to force a window closed; true when the window's answer reaches the root window within ms.
inline bool WindowAnswersPing(::Display* x, Window w, int ms) {
  const Window root = DefaultRootWindow(x);
  XSelectInput(x, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
  static long s_Stamp = 1000;
  const long stamp = ++s_Stamp;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ping);
  e.xclient.data.l[1] = stamp;
  e.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(x, w, False, NoEventMask, &e);
  XFlush(x);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(x)) {
      XEvent got{};
      XNextEvent(x, &got);
      if (got.type == ClientMessage && got.xclient.message_type == protocols &&
          got.xclient.data.l[0] == static_cast<long>(ping) && got.xclient.data.l[1] == stamp)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A key pressed and let go in the window, as a user types it; a moment is left for it to arrive.
inline void PressKey(::Display* x, Window w, KeySym sym) {
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  const KeyCode code = XKeysymToKeycode(x, sym);
  XTestFakeKeyEvent(x, code, True, 0);
  XTestFakeKeyEvent(x, code, False, 0);
  XFlush(x);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The 0xRRGGBB colour of a point of a window (or of the root window), 0 when it cannot be read.
inline unsigned long WindowPixel(::Display* x, Window w, int px, int py) {
  XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

// A window's title as a window manager reads it (_NET_WM_NAME, UTF-8); empty when it has none.
inline std::string WindowTitle(::Display* x, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
  if (XGetWindowProperty(x, w, name, 0, 256, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
          Success ||
      !data)
    return "";
  std::string title(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return title;
}

// The first shown top-level window that pred (window, attributes) takes, or 0.
template <class Pred>
Window FindShownWindow(::Display* x, Pred pred) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && pred(children[i], a))
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// The shown top-level window with that title (UTF-8), or 0.
inline Window FindTitledWindow(::Display* x, const std::string& title) {
  return FindShownWindow(x, [&](Window w, const XWindowAttributes&) { return WindowTitle(x, w) == title; });
}

// A game folder, a virtual X server and a connection to it; skipped where there is no server and in
// the sanitizer build. A test that runs past kStallSeconds ends the program with its stacks.
class XServerTest : public GameFolderTest {
 protected:
  // Above the longest wait that a test bounds itself (a save held after the flow that makes it: 160 s
  // of the player's work).
  static constexpr int kStallSeconds = 200;

  void SetUp() override {
    m_Watch = std::make_unique<cStallWatch>(kStallSeconds);
    GameFolderTest::SetUp();
    if (kSanitizerBuild) GTEST_SKIP() << "not in the sanitizer build";
    m_Server = std::make_unique<cVirtualXServer>();
    if (!m_Server->Available()) GTEST_SKIP() << "no virtual X server";
    XSetErrorHandler(NoteXError);
    m_X = XOpenDisplay(m_Server->Display().c_str());
    ASSERT_NE(m_X, nullptr);
  }
  void TearDown() override {
    if (m_X) XCloseDisplay(m_X);
    m_X = nullptr;
    m_Server.reset();
    GameFolderTest::TearDown();
    m_Watch.reset();
  }

  std::unique_ptr<cStallWatch> m_Watch;
  std::unique_ptr<cVirtualXServer> m_Server;
  ::Display* m_X = nullptr;
};
