// The ends that come to a player in a window from outside. The X server going away under it, with
// the title up or with a box up that the game thread waits on, ends it at once with its report line:
// no crash, no hang, and a new start on the same runtime folder is not refused. A stop signal that
// the box keeps from closing the program ends it a few seconds later all the same; Ctrl-C closes it
// in order, as in a headless run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/display_loss.h"
#include "platform/host/process_end.h"
#include "platform/services/program_end.h"
#include "shell/outside_ends.h"
#include "tests/shell/editor_socket.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/player_process.h"

// The X client headers come last: their macros (None, Bool, Status) would bend the names above.
#include "tests/shell/player_window.h"

namespace {

namespace fs = std::filesystem;

// The face of the box drawn across the middle of the game's window.
constexpr unsigned long kBoxFace = 0xD4D0C8;

class OutsideEndWindowTest : public PlayerWindowTest {
 protected:
  fs::path Game() const { return m_Folder / "game"; }
  // The sample game; with a box, without its title picture: the title scene's load fails with a box
  // that the game thread waits on, and nobody answers it.
  bool UseGame(bool box) {
    if (!UseSampleGame()) return false;
    if (box) fs::remove(Game() / "bmp" / "Title.bmp");
    return true;
  }
  // Waits for the title in the game's window, or for the box across its middle.
  bool Shown(cPlayerProcess& player, bool box) {
    Window w = 0;
    return Within(player.Work(kStartWorkMs), [&] {
      if (!w) w = FindGameWindow(m_X);
      if (!w) return false;
      if (!box) return WindowColours(m_X, w) > 8;
      int face = 0;
      for (int x = 0; x < 640; x += 8) face += WindowPixel(m_X, w, x, 240) == kBoxFace;
      return face > 10;
    });
  }
  // This test's own connection goes first: Xlib would end the test program with it.
  void EndTheServer() {
    XCloseDisplay(m_X);
    m_X = nullptr;
    m_Server.reset();
  }
  std::string Report() const { return headless_run::FileBytes(Game() / "Report_Game.txt"); }

  // The player gone within a bound of its work, with code, and the report's line for it.
  void ExpectEnded(cPlayerProcess& player, int code, const std::string& line) {
    const std::optional<int> ended = player.Wait(20);
    ASSERT_TRUE(ended.has_value()) << "the player still runs";
    EXPECT_EQ(*ended, code) << "128 + n: ended by signal n";
    EXPECT_NE(Report().find(line), std::string::npos) << Report();
  }

  // A start after the end, on the same runtime folder, is not refused: it runs and closes in order.
  void ExpectANewStartRuns() {
    const std::string trace = (m_Folder / "again.txt").string();
    cPlayerProcess again(Game(), {"--headless", "--frames", "5", "--trace", trace},
                         {{"XDG_RUNTIME_DIR", (m_Folder / "run").string()}});
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.Wait(), 0);
    const std::vector<std::string> lines = headless_run::Lines(trace);
    EXPECT_EQ(headless_run::Count(lines, "box 二重起動"), 0);
    headless_run::ExpectStopOrder(lines);
  }

  // The server ends while the player shows the title or the box.
  void LoseTheDisplay(bool box) {
    cPlayerProcess player(Game(), {}, WindowEnv());
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(Shown(player, box)) << (box ? "no box came up" : "no title came up");
    EndTheServer();
    ExpectEnded(player, kDisplayLostExitCode, "Window : the display connection is lost; the program ends");
    ExpectANewStartRuns();
  }
};

// It used to die in the mixer: Xlib's exit() ran the static destructors under the audio thread.
TEST_F(OutsideEndWindowTest, TheDisplayGoingAwayAtTheTitleEndsThePlayerAtOnce) {
  if (!UseGame(false)) GTEST_SKIP() << "no sample game to play";
  LoseTheDisplay(false);
}

// It used to hang for good, the game thread waiting for the box's answer, and keep every later start
// out.
TEST_F(OutsideEndWindowTest, TheDisplayGoingAwayWithABoxUpEndsThePlayerAtOnce) {
  if (!UseGame(true)) GTEST_SKIP() << "no sample game to play";
  LoseTheDisplay(true);
}

// The close waits for the box's answer, which never comes: the signal ends the program once its
// grace is over, with what a shell shows for a program ended by it. The editing program that started
// the test play hears of its end all the same.
TEST_F(OutsideEndWindowTest, AStopSignalThatABoxHoldsEndsThePlayerAFewSecondsLater) {
  if (!UseGame(true)) GTEST_SKIP() << "no sample game to play";
  const fs::path socket = m_Folder / "ed.sock";
  EditorSocket editor(socket, 5);
  ASSERT_TRUE(editor.Bound());
  cPlayerProcess player(Game(), {"--editor", "--editor-socket", socket.string()}, WindowEnv());
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(Shown(player, true)) << "no box came up";
  ASSERT_TRUE(player.Signal(SIGTERM));
  ExpectEnded(player, StopSignalExitCode(SIGTERM),
              "App : SIGTERM not answered within " + std::to_string(kEndGraceMs) + " ms; the program ends");
  EXPECT_NE(Report().find("App : SIGTERM; the program closes"), std::string::npos) << Report();
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{1, 4, 1}));
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 1}));
  ExpectANewStartRuns();
}

// SDL took SIGINT as its quit: the close came, but without its report line or the backstop.
TEST_F(OutsideEndWindowTest, SigintClosesTheWindowedPlayerAsAStopSignal) {
  if (!UseGame(false)) GTEST_SKIP() << "no sample game to play";
  const std::string trace = (m_Folder / "trace.txt").string();
  cPlayerProcess player(Game(), {"--trace", trace}, WindowEnv());
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(Shown(player, false)) << "no title came up";
  ASSERT_TRUE(player.Signal(SIGINT));
  ExpectEnded(player, 0, "App : SIGINT; the program closes");
  const std::vector<std::string> lines = headless_run::Lines(trace);
  const int heard = headless_run::Find(lines, "signal SIGINT");
  EXPECT_GE(heard, 0);
  EXPECT_LT(heard, headless_run::Find(lines, "stop music")) << "the close comes from the signal";
  headless_run::ExpectStopOrder(lines);
}

}  // namespace
