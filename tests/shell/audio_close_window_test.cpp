// The close of a player in a window whose sound device has stopped answering: SDL's disk driver
// writes into a FIFO that nobody reads, so its audio thread sits in the device's write once the pipe
// is full. Escape closes the player in order all the same, the device left at its close's bound, with
// its report line and exit code 0. A device whose open is never answered (the disk driver waits for a
// reader of its FIFO, which never comes) holds neither the start nor Escape past the open's bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/audio_mixer.h"
#include "platform/services/program_end.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/player_process.h"
#include "tests/support/unread_fifo.h"

// The X client headers come last: their macros (None, Bool, Status) would bend the names above.
#include <X11/keysym.h>

#include "tests/shell/player_window.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class AudioCloseWindowTest : public PlayerWindowTest {};

TEST_F(AudioCloseWindowTest, EscapeClosesInOrderWhileTheSoundDevicesWriteHangs) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const fs::path fifo = m_Folder / "device.fifo";
  const cUnreadFifo reader(fifo);
  ASSERT_GE(reader.fd, 0);
  auto env = WindowEnv();
  env.insert(env.end(), {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", fifo.string()}});
  cPlayerProcess player(m_Folder / "game", {}, env, {}, m_Folder / "stderr.txt");
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] {
    if (!w) w = FindGameWindow(m_X);
    return (w && reader.Full()) || player.Poll();
  }));
  ASSERT_EQ(player.Poll(), std::nullopt) << "the player ended before the close";

  const auto start = std::chrono::steady_clock::now();
  PressKey(m_X, w, XK_Escape);
  const std::optional<int> code = player.Wait(20);
  const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(code.has_value()) << "the player still runs";
  // 0: the close ended in order within the end's grace, which the end's watch keeps (past it: 3). The
  // clock only guards against a hang: the X server and a busy machine stretch it, not the program.
  EXPECT_EQ(*code, 0);
  EXPECT_GE(took, kAudioCloseLimit);
  EXPECT_LT(took, milliseconds(kEndGraceMs) + kHangMargin);
  const std::string report = headless_run::FileBytes(m_Folder / "game" / "Report_Game.txt");
  EXPECT_NE(report.find("Sound : the audio device did not close within 2000 ms; it is left to the end of the program"),
            std::string::npos)
      << report;
}

// The window is up while the start opens the sound device, on the window thread, which reads its own
// close: an open that waited for its reader held Escape for good. It is given up within its bound, the
// game goes on without sound, and Escape closes it in order.
TEST_F(AudioCloseWindowTest, EscapeClosesInOrderWhileTheSoundDevicesOpenIsNotAnswered) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const fs::path fifo = m_Folder / "device.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto env = WindowEnv();
  env.insert(env.end(), {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", fifo.string()}});
  cPlayerProcess player(m_Folder / "game", {}, env, {}, m_Folder / "stderr.txt");
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0 || player.Poll(); }));
  ASSERT_EQ(player.Poll(), std::nullopt) << "the player ended before the close";

  PressKey(m_X, w, XK_Escape);
  const std::optional<int> code = player.Wait(20);
  ASSERT_TRUE(code.has_value()) << "the player still runs";
  EXPECT_EQ(*code, 0);
  const std::string report = headless_run::FileBytes(m_Folder / "game" / "Report_Game.txt");
  EXPECT_NE(report.find("(the audio device did not open within 2000 ms)"), std::string::npos) << report;
}

}  // namespace
