#include "platform/services/log.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/text_codec.h"
#include "platform/services/boxes.h"
#include "tests/support/game_folder.h"
#include "tests/support/messages.h"
#include "tests/support/work_bound.h"

namespace {

class LogTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    LogInit(0, "EC_Game.txt");
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  }

  std::vector<std::string> ReportLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadHostFile("Report_Game.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(LogTest, OpenEmptiesTheFileAndLinesAppendInOrder) {
  ReportLog("old line");
  ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  EXPECT_EQ(ReportLog("App : ver %s", "556"), 1);
  EXPECT_EQ(ReportLog("%d%%", 50), 1);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"App : ver 556", "50%"}));
}

TEST_F(LogTest, JapaneseLinesAreWrittenAsUtf8) {
  ReportLog("%s", SJ("ステージファイル %s の読み込みに失敗しました！").c_str());
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"ステージファイル %s の読み込みに失敗しました！"}));
}

// A host path or SDL's error is UTF-8 already: it goes in as it stands, a name without a code page
// 932 form too. Taken as a game text, "ゲーム" came out as "繧ｲ繝ｼ繝�".
TEST_F(LogTest, HostTextsAreWrittenAsTheyStand) {
  EXPECT_EQ(ReportLogUtf8("Lock : %s", "/run/user/1000/ゲーム.lock"), 1);
  EXPECT_EQ(ReportLogUtf8("Midi SoundFont : %s", "/home/josé/🎹.sf2"), 1);
  EXPECT_EQ(ReportLines(),
            (std::vector<std::string>{"Lock : /run/user/1000/ゲーム.lock", "Midi SoundFont : /home/josé/🎹.sf2"}));
}

TEST_F(LogTest, ReportLogDropsTheLineWhenTheFileIsGone) {
  std::filesystem::remove("Report_Game.txt");
  EXPECT_EQ(ReportLog("lost"), 0);
  EXPECT_EQ(ReportLogAndLog("lost"), 0);
  EXPECT_FALSE(std::filesystem::exists("Report_Game.txt"));
}

TEST_F(LogTest, ReportLogOpenFailsWhereTheFileCannotBeCreated) {
  EXPECT_EQ(ReportLogOpen("missing\\Report_Game.txt"), 0);
  EXPECT_EQ(ReportLogOpen("..\\Report_Game.txt"), 0);
  EXPECT_EQ(g_ReportPath, "Report_Game.txt");
}

// Both logs planted as links to files outside the game folder: neither is emptied or written to.
TEST_F(LogTest, LogsLinkedOutsideTheGameFolderAreNotWrittenThrough) {
  namespace fs = std::filesystem;
  WriteHostFile("outside_report.txt", "precious");
  WriteHostFile("outside_debug.txt", "kept");
  fs::create_directory(m_Folder / "game");
  fs::create_symlink(m_Folder / "outside_report.txt", m_Folder / "game/Report_Game.txt");
  fs::create_symlink(m_Folder / "outside_debug.txt", m_Folder / "game/EC_Game.txt");
  fs::current_path(m_Folder / "game");
  EXPECT_EQ(ReportLogOpen("Report_Game.txt"), 0);
  EXPECT_EQ(ReportLogText("line"), 0);
  LogInit(1, "EC_Game.txt");
  Log("debug line");
  Log("another");
  LogInit(0, "EC_Game.txt");
  EXPECT_EQ(ReadHostFile("outside_report.txt"), "precious");
  EXPECT_EQ(ReadHostFile("outside_debug.txt"), "kept");
  EXPECT_TRUE(fs::is_symlink(m_Folder / "game/Report_Game.txt"));
}

// A log name that has a second name outside the game folder (a hard link) is not written through,
// at the start nor at any later line: a new file takes the name, and the outside file stays as it
// was. Both logs.
TEST_F(LogTest, LogsWithOtherLinksAreReplacedNotWrittenThrough) {
  namespace fs = std::filesystem;
  WriteHostFile("outside_report.txt", "precious");
  WriteHostFile("outside_debug.txt", "kept");
  fs::create_directory(m_Folder / "game");
  auto link = [&](const char* outside, const char* inside) {
    fs::remove(m_Folder / "game" / inside);
    fs::create_hard_link(m_Folder / outside, m_Folder / "game" / inside);
  };
  link("outside_report.txt", "Report_Game.txt");
  link("outside_debug.txt", "EC_Game.txt");
  fs::current_path(m_Folder / "game");
  ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  EXPECT_EQ(ReportLog("first"), 1);
  LogInit(1, "EC_Game.txt");
  Log("debug first");
  // Linked again while the game runs: each line looks at the name anew.
  link("outside_report.txt", "Report_Game.txt");
  link("outside_debug.txt", "EC_Game.txt");
  EXPECT_EQ(ReportLogAndLog("second"), 1);
  LogInit(0, "EC_Game.txt");
  EXPECT_EQ(ReadHostFile("outside_report.txt"), "precious");
  EXPECT_EQ(ReadHostFile("outside_debug.txt"), "kept");
  EXPECT_EQ(ReadHostFile("game/Report_Game.txt"), "second\n");
  EXPECT_EQ(ReadHostFile("game/EC_Game.txt"), "second\n");
  EXPECT_EQ(fs::hard_link_count(m_Folder / "outside_report.txt"), 1u);
  EXPECT_EQ(fs::hard_link_count(m_Folder / "outside_debug.txt"), 1u);
}

// A FIFO in the log's place: no open waits for a reader; the log cannot be made, a line is dropped.
TEST_F(LogTest, ALogThatIsAFifoNeitherOpensNorWaits) {
  namespace fs = std::filesystem;
  fs::remove(m_Folder / "Report_Game.txt");
  ASSERT_EQ(mkfifo((m_Folder / "Report_Game.txt").c_str(), 0666), 0);
  EXPECT_EQ(ReportLog("dropped"), 0);
  EXPECT_EQ(ReportLogOpen("Report_Game.txt"), 0);
  EXPECT_EQ(fs::status(m_Folder / "Report_Game.txt").type(), fs::file_type::fifo);
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
  constexpr int kThreads = 4, kLines = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) ReportLog("thread %d line %04d of the report log", t, i);
    });
  for (auto& thread : threads) thread.join();

  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of the report log", &t, &i), 2) << line;
    ASSERT_EQ(line, FormatString("thread %d line %04d of the report log", t, i));
    EXPECT_EQ(i, next[t]++);  // each thread's lines keep their order
  }
}

// The ends' lines wait, within their bound, for the line another thread is writing: they used to try
// the lock once and be dropped whenever another line was being written.
TEST_F(LogTest, AnEndsLinesWaitWithinTheirBoundForAnotherThreadsLine) {
  g_ReportLineHook = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  std::atomic<bool> done{false};
  std::atomic<int> gameLines{0};
  std::thread bursts([&] {
    while (!done.load()) {
      ReportLog("a line of the game's");
      ++gameLines;
    }
  });
  // The end lines come once the other thread writes line after line: before, they would find the
  // log free.
  const bool writing = Within(5000, [&] { return gameLines.load() >= 3; }, std::chrono::milliseconds(1));
  constexpr int kEndLines = 50;
  int written = 0;
  for (int i = 0; writing && i < kEndLines; ++i)
    written += ReportEndLines({FormatString("end line %d", i)},
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
  done = true;
  bursts.join();
  g_ReportLineHook = nullptr;
  ASSERT_TRUE(writing) << "the other thread wrote no line";
  EXPECT_EQ(written, kEndLines);
  int found = 0;
  for (const std::string& line : ReportLines()) found += line.starts_with("end line ");
  EXPECT_EQ(found, kEndLines);
}

TEST_F(LogTest, ATextIsNeverTakenAsAFormat) {
  std::string stored = "100% %s %n";
  ReportLogAndLog("%s", stored.c_str());
  LogInit(1, "EC_Game.txt");
  Log(stored);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{stored}));
  EXPECT_EQ(ReadHostFile("EC_Game.txt"), stored + "\n");
}

TEST_F(LogTest, ReportAndLogLinesAreCutToTheLineBufferAtACharacterBoundary) {
  // 1022 ASCII bytes, then a double-byte character that would take the place of the NUL.
  std::string text(1022, 'a');
  text += SJ("ア");
  ReportLogAndLog("%s", text.c_str());
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{std::string(1022, 'a')}));
  // FormatString itself keeps everything.
  EXPECT_EQ(FormatString("%s%s", text.c_str(), text.c_str()).size(), 2 * text.size());
}

// Each cause its own once; a report log opened anew (a new run) hears of each again, and a log that
// failed to open is no new log.
TEST_F(LogTest, AOnceOnlyReportIsFirstOncePerReportLog) {
  cReportOnce sword, lists;
  EXPECT_TRUE(sword.First());
  EXPECT_FALSE(sword.First());
  EXPECT_TRUE(lists.First()) << "another cause";
  EXPECT_FALSE(lists.First());
  ASSERT_EQ(ReportLogOpen("missing\\Report_Game.txt"), 0);
  EXPECT_FALSE(sword.First());
  ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  EXPECT_TRUE(sword.First());
  EXPECT_FALSE(sword.First());
  EXPECT_TRUE(lists.First());
}

TEST_F(LogTest, DebugLogIsOffUnlessEnabledAndItsFirstLineStartsTheFileAfresh) {
  WriteHostFile("EC_Game.txt", "from an earlier run\n");
  LogF("nothing %d", 1);
  EXPECT_EQ(ReadHostFile("EC_Game.txt"), "from an earlier run\n");

  LogInit(1, "EC_Game.txt");
  LogF("first %d", 1);
  LogLine("second");
  EXPECT_EQ(ReadHostFile("EC_Game.txt"), "first 1\nsecond\n");
}

TEST_F(LogTest, LogFAndClosePostsCloseAlsoWhileTheDebugLogIsOff) {
  LogFAndClose("failed %d", 3);
  EXPECT_EQ(TakeMainWindowMessages(WM_CLOSE), 1);
  EXPECT_FALSE(std::filesystem::exists("EC_Game.txt"));
}

struct ShownBox {
  std::string text, caption;
  std::uint32_t type;
};

TEST_F(LogTest, ErrorBoxesCarryTheirCaptionAndGoFullScreenWhileTheDisplayAsks) {
  std::vector<ShownBox> host, display;
  SetBoxSink([&](const std::string& text, const std::string& caption, std::uint32_t type) {
    host.push_back({text, caption, type});
    return IDOK;
  });

  ReportLogAndBox("%s %d", "failed", 7);
  ASSERT_EQ(host.size(), 1u);
  EXPECT_EQ(host[0].text, "failed 7");
  EXPECT_EQ(host[0].caption, SJ("エラー"));
  EXPECT_EQ(host[0].type, MB_OK);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"failed 7"}));

  SetFullScreenBox([&](const std::string& text, const std::string& caption, std::uint32_t type) {
    display.push_back({text, caption, type});
    return IDOK;
  });
  MemoryErrBox();
  SetFullScreenBox(nullptr);
  ASSERT_EQ(display.size(), 1u);
  EXPECT_EQ(display[0].text, SJ("メモリが不足しています！"));
  EXPECT_EQ(TakeMainWindowMessages(WM_CLOSE), 1);

  DebugMesBox("only with the debug log");
  EXPECT_EQ(host.size(), 1u);

  // A game that runs without its report log still tells its failures.
  std::filesystem::remove("Report_Game.txt");
  EXPECT_EQ(ReportLogAndBox("no log, the box all the same"), 0);
  ASSERT_EQ(host.size(), 2u);
  EXPECT_EQ(host[1].text, "no log, the box all the same");
}

}  // namespace
