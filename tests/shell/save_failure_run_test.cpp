// The player's own files when they cannot be written, played by the real player headless on the
// sample game: a save from the world map's menu, the options left, and a cleared challenge entered
// in its ranking. Each is played once to write its files, then again with user_data read-only: every
// failed save is told once, by a line in the report log and a box (in the save menu after its
// refusal sound), and the files written before stay as they were, with nothing left beside them.
// And the same files, with the launcher's and a replay's, written while each of their names, their
// temporary names and the report log's are second names (hard links) of files outside the game.
// And a replay saved under what the player inherits: a file-size limit, a standard error nobody reads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/save_flows.h"
#include "tests/support/child_process.h"

namespace {

using namespace headless_run;

// The challenge list (the title's third row), its third stage run to the goal flag, F3 on the result,
// the ranking and the result left, which keeps the challenge progress.
std::string RankingKeys() {
  std::ostringstream keys;
  for (int f = 40; f < 48; f += 4) Press(keys, f, "DOWN");
  Press(keys, 48, "Z");
  for (int f = 112; f < 120; f += 4) Press(keys, f, "DOWN");
  Press(keys, 120, "Z");
  keys << "300 RIGHT\n680\n";
  Press(keys, 700, "F3");
  Press(keys, 760, "Z");
  Press(keys, 800, "Z");
  return keys.str();
}

struct SaveCase {
  const char* name;
  std::string (*keys)();
  int frames;
  // The files the flow writes, in the order their failures are told.
  std::vector<std::string> files;
  // The save menu refuses with its sound just before the box.
  bool refusalSound;
};

const SaveCase kCases[] = {
    {"menu", MenuSaveKeys, 320, {"user_data\\story\\Story01.dat"}, true},
    {"options", OptionKeys, 260, {"user_data\\Option.dat"}, false},
    {"ranking", RankingKeys, 900, {"user_data\\challenge\\c03.rkg", "user_data\\challenge\\Challenge.dat"}, false},
};

// Every file under folder with its bytes, by its path from folder.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? FileBytes(entry.path()) : "/";
  return files;
}

class SaveFailureRunTest : public HeadlessRunTest {
 protected:
  void TearDown() override {
    if (fs::exists(Game() / "user_data")) SetWritable(Game() / "user_data", true);
    HeadlessRunTest::TearDown();
  }
  // The case played, as a user whom file permissions bind; the trace's lines (the exit code checked).
  std::vector<std::string> Play(const SaveCase& c, const std::string& traceName) {
    const fs::path keys = m_Folder / (std::string(c.name) + "_keys.txt");
    std::ofstream(keys) << c.keys();
    cPlayerProcess player(Game(),
                          {"--headless", "--seed", "7", "--frames", std::to_string(c.frames), "--input", keys.string(),
                           "--answer", "name-entry=type:ABC", "--trace", Trace(traceName.c_str())},
                          Env(), {}, m_Folder / "stderr.txt", true);
    EXPECT_TRUE(player.Started());
    const std::optional<int> exit = player.Wait(120);
    if (exit == kCannotDropRights) m_CannotDropRights = true;
    EXPECT_EQ(exit, 0) << c.name << "\n" << FileBytes(m_Folder / "stderr.txt");
    return Lines(Trace(traceName.c_str()));
  }

  bool m_CannotDropRights = false;
};

TEST_F(SaveFailureRunTest, FailedSavesAreToldOnceEachAndKeepTheFilesBefore) {
  UseSampleGame();
  // The player runs as a user that the folder's permissions bind, in a folder that user owns.
  ASSERT_TRUE(GiveTreeToNobody(m_Folder));
  for (const SaveCase& c : kCases) {
    const std::vector<std::string> trace = Play(c, std::string(c.name) + "_written.txt");
    if (m_CannotDropRights) GTEST_SKIP() << "running with rights that cannot be given up";
    for (const std::string& file : c.files) {
      std::string host = file;
      std::replace(host.begin(), host.end(), '\\', '/');
      ASSERT_TRUE(fs::exists(Game() / host)) << c.name << " wrote " << file;
    }
    EXPECT_EQ(Count(trace, "box "), 0) << c.name;
  }

  const std::map<std::string, std::string> before = Tree(Game() / "user_data");
  SetWritable(Game() / "user_data", false);
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> trace = Play(c, std::string(c.name) + "_refused.txt");
    const std::string report = FileBytes(Game() / "Report_Game.txt");
    EXPECT_EQ(Count(trace, "box "), static_cast<int>(c.files.size())) << "no other box, none twice";
    int told = -1;
    for (const std::string& file : c.files) {
      const std::string words = file + " の保存に失敗しました！";
      const int box = Find(trace, "box エラー: " + words + " -> 1");
      EXPECT_GT(box, told) << "one box for " << file << ", in order";
      told = box;
      const std::size_t line = report.find(words + "\n");
      EXPECT_NE(line, std::string::npos) << report;
      EXPECT_EQ(report.find(words, line + 1), std::string::npos) << "reported once: " << report;
    }
    if (c.refusalSound) {
      // The window thread plays it while the game thread asks for the box: other lines may come between.
      std::string lastSound;
      for (int i = 0; i < told; ++i)
        if (trace[static_cast<std::size_t>(i)].starts_with("sound play ")) lastSound = trace[static_cast<std::size_t>(i)];
      EXPECT_EQ(lastSound, "sound play 3 buffer 0") << "the refusal sound, then the box";
      EXPECT_EQ(Find(trace, "sound play 5 buffer 0"), -1) << "not the sound of a save that worked";
    }
    ExpectStopOrder(trace);
  }
  EXPECT_EQ(Tree(Game() / "user_data"), before) << "the files before, as they were, and nothing beside them";
}

// Nothing held: the flow is in the arguments.
std::string NoKeys() { return {}; }

// F1 while the fall stage plays saves its replay.
std::string ReplayKeys() {
  std::ostringstream keys;
  keys << "190 F1\n191\n";
  return keys.str();
}

struct LinkCase {
  const char* name;
  std::string (*keys)();
  int frames;
  std::vector<std::string> args;
  // The files the flow writes, under user_data.
  std::vector<std::string> files;
  // The renderer is left to the launcher, which writes the boot settings.
  bool launcher;
};

const LinkCase kLinkCases[] = {
    {"menu", MenuSaveKeys, 320, {}, {"story/Story01.dat"}, false},
    {"options", OptionKeys, 260, {}, {"Option.dat"}, false},
    {"ranking",
     RankingKeys,
     900,
     {"--answer", "name-entry=type:ABC"},
     {"challenge/c03.rkg", "challenge/Challenge.dat"},
     false},
    {"launcher", NoKeys, 10, {"--answer", "launcher=click:1003"}, {"Boot.dat"}, true},
    {"replay",
     ReplayKeys,
     230,
     {"--answer", "save-replay=user_data\\rpl4\\mine.rpl4_556", "data\\stg4\\fall.stg4"},
     {"rpl4/mine.rpl4_556"},
     false},
};

class HardLinkRunTest : public HeadlessRunTest {
 protected:
  void SetRenderer(char renderer) {
    std::string ini = FileBytes(Game() / "System.ini");
    const std::size_t at = ini.find("Direct3D=");
    ASSERT_NE(at, std::string::npos);
    ini[at + 9] = renderer;
    std::ofstream(Game() / "System.ini", std::ios::binary | std::ios::trunc) << ini;
  }
  std::vector<std::string> Play(const LinkCase& c, const std::string& traceName) {
    if (c.launcher) SetRenderer('2');
    const fs::path keys = m_Folder / (std::string(c.name) + "_keys.txt");
    std::ofstream(keys) << c.keys();
    std::vector<std::string> args = {"--headless", "--seed", "7", "--frames", std::to_string(c.frames), "--input",
                                     keys.string(), "--trace", Trace(traceName.c_str())};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args, 120, m_Folder / "stdout.txt"), 0) << c.name;
    if (c.launcher) SetRenderer('1');
    return Lines(Trace(traceName.c_str()));
  }
  // Gives game's file a second name: the file moves outside (its bytes as they are, or bytes of its
  // own when there is none) and is linked back in. The outside bytes are kept for the check.
  void LinkOut(const std::string& file, const std::string& outsideName) {
    const fs::path inside = Game() / file;
    const fs::path outside = m_Folder / "outside" / outsideName;
    if (fs::exists(inside)) {
      fs::rename(inside, outside);
    } else {
      std::ofstream(outside, std::ios::binary) << "outside " << outsideName;
    }
    fs::create_hard_link(outside, inside);
    m_Outside[outsideName] = FileBytes(outside);
  }
  void ExpectOutsideKept() {
    for (const auto& [name, bytes] : m_Outside) EXPECT_EQ(FileBytes(m_Folder / "outside" / name), bytes) << name;
  }
  // True when game's file is a file of its own, not the outside one.
  bool OwnFile(const std::string& file, const std::string& outsideName) {
    const fs::path inside = Game() / file;
    return fs::is_regular_file(fs::symlink_status(inside)) && fs::file_size(inside) > 0 &&
           !fs::equivalent(inside, m_Folder / "outside" / outsideName);
  }

  std::map<std::string, std::string> m_Outside;
};

TEST_F(HardLinkRunTest, NoFileIsWrittenThroughASecondName) {
  UseSampleGame();
  fs::create_directories(m_Folder / "outside");
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    Play(c, std::string(c.name) + "_written.txt");
    for (const std::string& file : c.files) ASSERT_TRUE(fs::exists(Game() / "user_data" / file)) << file;
  }
  // Each written file, and its temporary name, as second names of files outside.
  auto flat = [](std::string file) {
    std::replace(file.begin(), file.end(), '/', '_');
    return file;
  };
  for (const LinkCase& c : kLinkCases)
    for (const std::string& file : c.files) {
      LinkOut("user_data/" + file, flat(file));
      LinkOut("user_data/" + file + ".tmp", flat(file) + ".tmp");
    }
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    const std::string log = std::string("Report_Game_") + c.name + ".txt";
    LinkOut("Report_Game.txt", log);
    const std::vector<std::string> trace = Play(c, std::string(c.name) + "_linked.txt");
    // The replay's save dialog asks before it replaces the file, which is no failure.
    EXPECT_EQ(Count(trace, "box エラー"), 0) << "every save worked";
    EXPECT_TRUE(OwnFile("Report_Game.txt", log));
    EXPECT_TRUE(FileBytes(Game() / "Report_Game.txt").starts_with("App : ver 556\n"));
    for (const std::string& file : c.files) {
      EXPECT_TRUE(OwnFile("user_data/" + file, flat(file))) << file << " written anew";
      EXPECT_TRUE(fs::equivalent(Game() / "user_data" / (file + ".tmp"), m_Folder / "outside" / (flat(file) + ".tmp")))
          << file << ".tmp left alone";
    }
    fs::remove(Game() / "Report_Game.txt");
  }
  ExpectOutsideKept();
}

// A limit on the size of files (ulimit -f) makes a write past it fail, as a full disk does; a standard
// error whose reader went away (2>&1 | head) makes a box's line fail. Neither may end the player (it
// died of SIGXFSZ, 153, or SIGPIPE, 141): the replay that passes the limit is told with its box and
// the program closes in order with the file before kept, the logs lose what passes it, and a box
// told to nobody is answered all the same and the save goes on.
TEST_F(SaveFailureRunTest, WritesThatFailByWhatThePlayerInheritsEndNothing) {
  UseSampleGame();
  struct Case {
    const char* name;
    rlim_t fileSizeLimit;
    bool stderrClosed;
    bool saved;
    bool logsWhole;  // the trace and the report log stay within the limit
  };
  // The replay is 13 KiB; the trace and the report log of the run 2 KiB.
  const Case cases[] = {
      {"a file-size limit that the replay passes", 8192, false, false, true},
      {"a file-size limit that the logs pass too", 64, false, false, false},
      {"standard error a pipe nobody reads", RLIM_INFINITY, true, true, true},
  };
  const fs::path keys = m_Folder / "keys.txt";
  std::ofstream(keys) << ReplayKeys();
  const fs::path folder = Game() / "user_data" / "rpl4";
  const fs::path replay = folder / "mine.rpl4_556";
  const std::string before = "the replay before";
  const std::string failure = "user_data\\rpl4\\mine.rpl4_556 の保存に失敗しました！";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(folder);
    std::ofstream(replay, std::ios::binary | std::ios::trunc) << before;
    const std::string trace = Trace((std::string(c.name) + ".txt").c_str());
    cPlayerProcess player(Game(),
                          {"--headless", "--seed", "7", "--frames", "230", "--input", keys.string(), "--answer",
                           "save-replay=user_data\\rpl4\\mine.rpl4_556", "--trace", trace, "data\\stg4\\fall.stg4"},
                          Env(), {}, c.stderrClosed ? fs::path() : m_Folder / "stderr.txt", false, [c] {
                            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
                            if (c.fileSizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
                            int ends[2];
                            if (c.stderrClosed && pipe(ends) == 0) {
                              dup2(ends[1], STDERR_FILENO);
                              close(ends[0]);
                              close(ends[1]);
                            }
                          });
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(player.Wait(120), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"mine.rpl4_556"}) << "no temporary file left";
    const std::string bytes = FileBytes(replay);
    if (c.saved) {
      EXPECT_TRUE(bytes.starts_with(std::string("\x2c\x02\0\0", 4))) << "a replay of this version";
    } else {
      EXPECT_EQ(bytes, before);
    }
    const std::vector<std::string> lines = Lines(trace);
    const std::string report = FileBytes(Game() / "Report_Game.txt");
    EXPECT_TRUE(report.starts_with("App : ver 556\n")) << report;
    if (!c.logsWhole) {
      EXPECT_LE(fs::file_size(trace), c.fileSizeLimit);
      EXPECT_LE(report.size(), c.fileSizeLimit);
      continue;
    }
    EXPECT_EQ(Count(lines, "box 保存先のファイル選択: user_data\\rpl4\\mine.rpl4_556 は既に存在します。"), 1)
        << "asked before the file is replaced";
    EXPECT_EQ(Count(lines, "box エラー: " + failure), c.saved ? 0 : 1);
    EXPECT_EQ(report.find(failure) != std::string::npos, !c.saved) << report;
    ExpectStopOrder(lines);
  }
}

}  // namespace
