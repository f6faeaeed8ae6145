#pragma once
// The real player in a window on a virtual X server: the sample game in the test's folder, the
// environment that sends the player's window to the server, and the game's window as the server
// sees it. Include it last, as x_session.h.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/player_process.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "tools/sample_game.h"
#endif

#include "tests/shell/x_session.h"

// The viewable top-level window of at least the game's size, or 0.
inline Window FindGameWindow(::Display* x) {
  return FindShownWindow(x, [](Window, const XWindowAttributes& a) { return a.width >= 640 && a.height >= 480; });
}

// How many colours a grid of points of the window shows.
inline std::size_t WindowColours(::Display* x, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, w, &a)) return 0;
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return 0;
  std::set<unsigned long> colours;
  for (int y = 0; y < a.height; y += 7)
    for (int px = 0; px < a.width; px += 7) colours.insert(XGetPixel(image, px, y));
  XDestroyImage(image);
  return colours.size();
}

class PlayerWindowTest : public XServerTest {
 protected:
  // The sample game in this test's game folder; false when this build has none (or, a failure, when
  // it cannot be written).
  bool UseSampleGame() {
#if PLAYER_HAVE_SAMPLE_GAME
    const bool written = WriteSampleGame(m_Folder / "game");
    EXPECT_TRUE(written) << "the sample game could not be written";
    return written;
#else
    return false;
#endif
  }
  // The environment of a player that opens its window on the virtual X server.
  std::vector<std::pair<std::string, std::string>> WindowEnv() {
    std::filesystem::create_directories(m_Folder / "run");
    return {{"DISPLAY", m_Server->Display()},
            {"SDL_VIDEODRIVER", "x11"},
            {"XDG_RUNTIME_DIR", (m_Folder / "run").string()}};
  }
};
