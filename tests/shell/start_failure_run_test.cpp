// Starts that cannot have what they need, played by the real player on the sample game. A windowed
// start with no display (DISPLAY unset, empty, garbage or naming no server) ends at once with the
// words "ウインドウが生成出来ません！" on standard error, status 1, its reason in the report log and
// the one-instance lock free; a video driver that the user names is taken as asked, and a window on a
// display that answers ends with 0 in every build, the sanitizer build's leak check included. A game
// whose report log cannot be made (a read-only game folder, a folder deeper than the host's path
// limit) plays without it and tells each failed save with its box. A runtime folder that cannot hold
// the lock is named readably in the report log, Japanese name and all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/virtual_x_server.h"

namespace {

using namespace headless_run;

// One variable of the player's environment; a null value takes it away.
struct EnvSetting {
  const char* name;
  const char* value;
};

// The player in a child of its own, in the game folder that folderFd leads to (entered through the
// descriptor, as a folder too deep for any path must be), with env changed and its standard error
// into errors; as a user that permissions bind when dropRights. How it ended, or nullopt when it
// still ran after workMs of work.
std::optional<ChildEnd> RunPlayerIn(int folderFd, const std::vector<std::string>& args,
                                    const std::vector<EnvSetting>& env, const fs::path& errors, bool dropRights,
                                    int workMs) {
  cChildProcess child(
      [&] {
        if (dropRights && !DropRootRights()) return kCannotDropRights;
        if (fchdir(folderFd) != 0) return 126;
        for (const EnvSetting& e : env) e.value ? setenv(e.name, e.value, 1) : unsetenv(e.name);
        std::vector<std::string> all = {PLAYER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(PLAYER_BINARY, argv.data());
        return 127;
      },
      errors);
  return child.WaitWithin(workMs);
}

int OpenFolder(const fs::path& folder) { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// True when a start now would have the one-instance lock of the runtime folder run.
bool LockFree(const fs::path& run) {
  const int fd = open((run / "ゲーム.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// A folder deeper than the host's path limit (PATH_MAX, 4096 bytes) under base, holding folder as
// "game" until it goes. It is made and taken down a level at a time through descriptors: no call
// takes its whole path.
class cDeepFolder {
 public:
  cDeepFolder(const fs::path& base, const fs::path& folder) : m_Folder(folder) {
    m_Levels.push_back(OpenFolder(base));
    while (m_Levels.back() >= 0 && m_Levels.size() <= kLevels) {
      if (mkdirat(m_Levels.back(), kName.c_str(), 0755) != 0) break;
      m_Levels.push_back(openat(m_Levels.back(), kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    m_Moved = Made() && renameat(AT_FDCWD, folder.c_str(), m_Levels.back(), "game") == 0;
    if (m_Moved) m_Game = openat(m_Levels.back(), "game", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~cDeepFolder() {
    if (m_Game >= 0) close(m_Game);
    if (m_Moved) renameat(m_Levels.back(), "game", AT_FDCWD, m_Folder.c_str());
    for (std::size_t i = m_Levels.size(); i-- > 0;) {
      if (m_Levels[i] >= 0) close(m_Levels[i]);
      if (i > 0) unlinkat(m_Levels[i - 1], kName.c_str(), AT_REMOVEDIR);
    }
  }
  cDeepFolder(const cDeepFolder&) = delete;
  cDeepFolder& operator=(const cDeepFolder&) = delete;

  bool Made() const { return m_Levels.size() == kLevels + 1 && m_Levels.back() >= 0; }
  // The game folder at the bottom; -1 when it could not be put there.
  int Game() const { return m_Game; }

 private:
  static constexpr std::size_t kLevels = 21;
  inline static const std::string kName = std::string(200, 'd');

  fs::path m_Folder;
  std::vector<int> m_Levels;
  bool m_Moved = false;
  int m_Game = -1;
};

class StartFailureRunTest : public HeadlessRunTest {
 protected:
  void SetUp() override {
    HeadlessRunTest::SetUp();
    m_Run = (m_Folder / "run").string();
  }
  void TearDown() override {
    if (fs::exists(Game())) SetWritable(Game(), true);
    HeadlessRunTest::TearDown();
  }
  // A start in a window with this DISPLAY and SDL_VIDEODRIVER (null: unset), and no Wayland.
  std::vector<EnvSetting> WindowEnv(const char* display, const char* driver) const {
    return {{"DISPLAY", display}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", driver},
            {"XDG_RUNTIME_DIR", m_Run.c_str()}};
  }
  std::string Errors() const { return FileBytes(m_Folder / "stderr.txt"); }
  std::string Report() const { return FileBytes(Game() / "Report_Game.txt"); }

  std::string m_Run;
};

// It used to run unseen for good on SDL's offscreen driver, with its title music, holding the lock:
// every later start on the real display showed only "二重起動".
TEST_F(StartFailureRunTest, AWindowedStartWithoutADisplayEndsWithTheWordsAndFreesTheLock) {
  UseSampleGame();
  struct Case {
    const char* display;  // null: unset
    const char* said;     // how the report log names it
  };
  const Case cases[] = {
      {nullptr, "DISPLAY unset"},
      {"", "DISPLAY \"\""},
      {"garbage", "DISPLAY \"garbage\""},
      {":65533", "DISPLAY \":65533\""},  // a display number that no server holds
  };
  const int game = OpenFolder(Game());
  ASSERT_GE(game, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string trace = Trace("window.txt");
    const std::optional<ChildEnd> end =
        RunPlayerIn(game, {"--trace", trace}, WindowEnv(c.display, nullptr), m_Folder / "stderr.txt", false, 20000);
    ASSERT_TRUE(end.has_value()) << "the player still runs, unseen";
    EXPECT_EQ(end->code, 1);
    EXPECT_EQ(end->signal, 0);
    EXPECT_NE(Errors().find("エラー: ウインドウが生成出来ません！"), std::string::npos) << Errors();
    // Status 1 is the leak checker's too: its report must not be what made it.
    EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
    EXPECT_EQ(Count(Lines(trace), "box エラー: ウインドウが生成出来ません！ -> 1"), 1);
    const std::string reason = std::string("Window : no display (") + c.said + "): SDL took its video driver ";
    EXPECT_NE(Report().find(reason), std::string::npos) << Report();
    EXPECT_TRUE(LockFree(m_Run)) << "a later start would be refused";
  }
  close(game);
}

// Whoever names SDL's offscreen driver gets it, and a display that answers gets the window: the game
// runs its frames and closes in order, with status 0 in the sanitizer build too. There the window's
// libraries made it 1: the D-Bus connections SDL opens at its start and never closes, and what the
// OpenGL driver kept when it was unloaded with the window, which the leak checker took for lost.
TEST_F(StartFailureRunTest, AVideoDriverTheUserNamesIsTakenAsAskedAndAWindowEndsWithZero) {
  UseSampleGame();
  const cVirtualXServer server;
  struct Case {
    const char* said;
    const char* display;  // null: unset
    const char* driver;   // null: SDL's own choice
  };
  const Case cases[] = {
      {"offscreen named", nullptr, "offscreen"},
      {"a virtual X server", server.Available() ? server.Display().c_str() : nullptr, nullptr},
  };
  const int game = OpenFolder(Game());
  ASSERT_GE(game, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    if (!c.display && !c.driver) continue;  // no Xvfb on this machine
    const std::optional<ChildEnd> end =
        RunPlayerIn(game, {"--frames", "30", "--trace", Trace()}, WindowEnv(c.display, c.driver),
                    m_Folder / "stderr.txt", false, 50000);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0) << Errors();
    const std::vector<std::string> trace = Lines(Trace());
    EXPECT_GE(Find(trace, "frames 30 done"), 0);
    EXPECT_EQ(Count(trace, "box "), 0);
    ExpectStopOrder(trace);
  }
  close(game);
  if (!server.Available()) GTEST_SKIP() << "no Xvfb on this machine: the start on a virtual X server was not tried";
}

// The report log is diagnostics: a game that cannot have it plays, says so once on standard error,
// and tells each save that fails with its box (here F1's replay, which then ends the run in order).
// It used to end at once with status 0 and no word anywhere.
TEST_F(StartFailureRunTest, AGameWhoseReportLogCannotBeMadePlaysAndTellsItsFailedSaves) {
  UseSampleGame();
  fs::remove(Game() / "Report_Game.txt");
  const fs::path keys = m_Folder / "keys.txt";
  std::ofstream(keys) << "190 F1\n191\n";
  const std::vector<std::string> args = {"--headless", "--seed", "7", "--frames", "230", "--input", keys.string(),
                                         "--answer", "save-replay=user_data\\rpl4\\mine.rpl4_556", "--trace", Trace(),
                                         "data\\stg4\\fall.stg4"};
  const std::vector<EnvSetting> env = {{"XDG_RUNTIME_DIR", m_Run.c_str()}};
  auto expectPlayedWithoutTheLog = [&](const std::optional<ChildEnd>& end) {
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0) << Errors();
    EXPECT_NE(Errors().find("Report_Game.txt cannot be written in "), std::string::npos) << Errors();
    const std::vector<std::string> trace = Lines(Trace());
    EXPECT_EQ(Count(trace, "box "), 1);
    EXPECT_GE(Find(trace, "box エラー: user_data\\rpl4\\mine.rpl4_556 の保存に失敗しました！ -> 1"), 0);
    ExpectStopOrder(trace);
    EXPECT_FALSE(fs::exists(Game() / "Report_Game.txt"));
  };
  {
    SCOPED_TRACE("a game folder deeper than the host's path limit");
    std::optional<ChildEnd> end;
    {
      const cDeepFolder deep(m_Folder, Game());
      ASSERT_GE(deep.Game(), 0) << "the deep folder could not be made";
      end = RunPlayerIn(deep.Game(), args, env, m_Folder / "stderr.txt", false, 60000);
    }
    expectPlayedWithoutTheLog(end);
  }
  {
    SCOPED_TRACE("a read-only game folder, as on a read-only medium or share");
    // As a user whom the permissions bind, in a folder that user owns.
    ASSERT_TRUE(GiveTreeToNobody(m_Folder));
    SetWritable(Game(), false);
    const int game = OpenFolder(Game());
    ASSERT_GE(game, 0);
    const std::optional<ChildEnd> end = RunPlayerIn(game, args, env, m_Folder / "stderr.txt", true, 60000);
    close(game);
    if (end && end->code == kCannotDropRights) GTEST_SKIP() << "running with rights that cannot be given up";
    expectPlayedWithoutTheLog(end);
    SetWritable(Game(), true);
  }
}

// The runtime folder (a Japanese name that does not exist) cannot hold the lock: the game starts
// unguarded, and the report log names the lock file as it is. It used to read "Lock : …/繧ｲ繝ｼ繝�.lock":
// the host's UTF-8 path was converted again as the game's code page.
TEST_F(StartFailureRunTest, TheLockLineNamesAJapaneseRuntimeFolderAsItIs) {
  UseSampleGame();
  const fs::path run = m_Folder / "実行時フォルダ";
  cPlayerProcess player(Game(), {"--headless", "--frames", "5"}, {{"XDG_RUNTIME_DIR", run.string()}});
  ASSERT_TRUE(player.Started());
  EXPECT_EQ(player.Wait(), 0);
  const std::vector<std::string> report = Lines(Game() / "Report_Game.txt");
  EXPECT_GE(Find(report, "Lock : " + (run / "ゲーム.lock").string()), 0) << Report();
}

}  // namespace
