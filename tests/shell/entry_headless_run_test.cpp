// The real player, started headless on the sample game: the report log's first lines, the exact
// frame count and the stop order of the close, one instance at a time, the editor's hand-shake,
// a loss of focus, Esc from the input script, and a stop signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "platform/host/process_end.h"
#include "platform/host/screen.h"
#include "platform/services/program_end.h"
#include "tests/shell/editor_socket.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/support/unread_fifo.h"

namespace {

using namespace headless_run;

TEST_F(HeadlessRunTest, AHeadlessRunPresentsExactlyItsFramesAndClosesInOrder) {
  UseSampleGame();
  const std::string shot = (m_Folder / "last.png").string();
  const std::string after = (m_Folder / "after.png").string();
  EXPECT_EQ(Run({"--headless", "--frames", "90", "--trace", Trace(), "--shot", "90:" + shot, "--shot", "91:" + after}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  const int done = Find(trace, "frames 90 done");
  ASSERT_GE(done, 0);
  EXPECT_LT(done, Find(trace, "stop music")) << "the close comes from the frame count";
  ExpectStopOrder(trace);
  EXPECT_EQ(Count(trace, "shot 90 "), 1);
  EXPECT_FALSE(fs::exists(after)) << "no frame after the last one asked for";

  std::vector<std::uint32_t> pixels;
  std::int32_t w = 0, h = 0;
  ASSERT_TRUE(ReadXrgbPng(shot, &pixels, &w, &h));
  EXPECT_GT(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(), 4u) << "the title is drawn, not blank";
  // Kept for a person to look at: the sample game's title menu as the real program shows it.
  const fs::path kept = s_OutputFolder / "sample_title_headless.png";
  fs::create_directories(kept.parent_path());
  fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);

  const std::vector<std::string> report = Lines(Game() / "Report_Game.txt");
  ASSERT_GE(report.size(), 8u);
  EXPECT_EQ(report[0], "App : ver 556");
  EXPECT_TRUE(report[1].starts_with("OS : "));
  EXPECT_TRUE(report[2].starts_with("CPU : "));
  EXPECT_TRUE(report[3].starts_with("Mem Total : "));
}

// Report_Game.txt planted as a link to a file outside the game folder: the player's first write used
// to empty that file. Now the log does not open through the link, and the file it leads to stays.
TEST_F(HeadlessRunTest, AReportLogLinkedOutsideTheGameFolderLeavesItsTargetAlone) {
  UseSampleGame();
  const fs::path elsewhere = m_Folder / "elsewhere.txt";
  std::ofstream(elsewhere) << "precious\n";
  fs::remove(Game() / "Report_Game.txt");
  fs::create_symlink(elsewhere, Game() / "Report_Game.txt");
  EXPECT_EQ(Run({"--headless", "--frames", "5"}), 0);
  EXPECT_EQ(Lines(elsewhere), std::vector<std::string>{"precious"});
  EXPECT_TRUE(fs::is_symlink(Game() / "Report_Game.txt"));
}

TEST_F(HeadlessRunTest, ASecondCopyShowsItsBoxAndLeavesTheFirstRunning) {
  UseSampleGame();
  // The first copy loses the focus after its first frame and stays for a few seconds; there it is
  // stopped until the second copy has come and gone, however long the second takes to start.
  cPlayerProcess first(Game(), {"--headless", "--frames", "5", "--inactive", "1:3000", "--trace", Trace("first.txt")},
                       Env());
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(Within(
      first.Work(kStartWorkMs), [&] { return Find(Lines(Trace("first.txt")), "activate 0 after frame 1") >= 0; },
      std::chrono::milliseconds(2)));
  ASSERT_TRUE(first.Signal(SIGSTOP));
  const std::vector<std::string> firstLog = Lines(Game() / "Report_Game.txt");
  ASSERT_GE(Find(firstLog, "App : ver 556"), 0);

  EXPECT_EQ(Run({"--headless", "--trace", Trace("second.txt")}), 0);
  EXPECT_EQ(Count(Lines(Trace("second.txt")), "box 二重起動: 既に起動しています -> 1"), 1);
  EXPECT_FALSE(first.Poll().has_value()) << "the first copy still runs";
  // The report log is the first copy's: the second neither empties it nor writes to it.
  EXPECT_EQ(Lines(Game() / "Report_Game.txt"), firstLog);

  ASSERT_TRUE(first.Signal(SIGCONT));
  EXPECT_EQ(first.Wait(), 0);
  ExpectStopOrder(Lines(Trace("first.txt")));
  const std::vector<std::string> log = Lines(Game() / "Report_Game.txt");
  ASSERT_GE(log.size(), firstLog.size());
  EXPECT_TRUE(std::equal(firstLog.begin(), firstLog.end(), log.begin())) << "the first copy's lines stay";
}

// A launcher or a service manager may start the player with its standard streams closed. Each is
// nobody's descriptor then: the running player has it on /dev/null, so no file or pipe of its own takes
// that number, what it writes to standard error (here the words of a report log that cannot be
// written) lands nowhere, and the run plays its frames and closes in order. A sanitizer's report,
// which would go to the closed standard error, is written to a file of the test's.
TEST_F(HeadlessRunTest, AStartWithItsStandardStreamsClosedPlaysAsAnyOther) {
  UseSampleGame();
  fs::remove(Game() / "Report_Game.txt");
  fs::create_directory(Game() / "Report_Game.txt");
  struct Case {
    const char* name;
    std::vector<int> closed;
  };
  const Case cases[] = {
      {"output and error", {STDOUT_FILENO, STDERR_FILENO}},
      {"input, output and error", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
      {"input", {STDIN_FILENO}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trace = Trace((std::string(c.name) + ".txt").c_str());
    // A name without spaces: the sanitizers' options are split at them.
    const std::string reports = (m_Folder / ("sanitizer" + std::to_string(&c - cases))).string();
    std::vector<std::pair<std::string, std::string>> env = Env();
    for (const char* options : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
      const char* set = std::getenv(options);
      env.emplace_back(options, (set && *set ? std::string(set) + ":" : std::string()) + "log_path=" + reports);
    }
    // Whatever ends the case, a report is shown (the leak check's list of the suppressions it used is
    // no report).
    const std::unique_ptr<const char, std::function<void(const char*)>> showReports("", [&](const char*) {
      for (const auto& entry : fs::directory_iterator(m_Folder)) {
        if (!entry.path().string().starts_with(reports)) continue;
        const std::string text = FileBytes(entry.path());
        const auto has = [&](const char* words) { return text.find(words) != std::string::npos; };
        if (has("ERROR: ") || has("WARNING: ") || has("runtime error")) ADD_FAILURE() << text;
      }
    });
    cPlayerProcess player(Game(), {"--headless", "--frames", "1000000", "--trace", trace, "--trace-state"}, env, {},
                          {}, false, [&c] {
                            for (const int fd : c.closed) close(fd);
                          });
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(Within(player.Work(kStartWorkMs + FramesWorkMs(30)),
                       [&] { return Count(Lines(trace), "frame=30 scene=0 ") > 0 || player.Poll(); },
                       std::chrono::milliseconds(2)));
    for (const int fd : c.closed) {
      std::error_code ec;
      const fs::path stream =
          fs::read_symlink("/proc/" + std::to_string(player.Pid()) + "/fd/" + std::to_string(fd), ec);
      EXPECT_EQ(stream.string(), "/dev/null") << "descriptor " << fd << (ec ? ": " + ec.message() : "");
    }
    ASSERT_TRUE(player.Signal(SIGTERM));
    EXPECT_EQ(player.Wait(), 0);
    const std::vector<std::string> lines = Lines(trace);
    for (const std::string& line : lines) {
      if (line.starts_with("signal")) {
        EXPECT_EQ(line, "signal SIGTERM");
      }
    }
    ExpectStopOrder(lines);
  }
}

TEST_F(HeadlessRunTest, LosingTheFocusStopsFramesAndRegainingItGoesOnWithoutANewStart) {
  UseSampleGame();
  EXPECT_EQ(Run({"--headless", "--frames", "20", "--inactive", "10:200", "--trace", Trace()}), 0);
  const std::vector<std::string> trace = Lines(Trace());
  const int off = Find(trace, "activate 0 after frame 10");
  const int on = Find(trace, "activate 1 after frame 10");
  ASSERT_GE(off, 0);
  ASSERT_GT(on, off) << "not one frame while inactive";
  EXPECT_GT(Find(trace, "frames 20 done"), on);
  EXPECT_EQ(Count(Lines(Game() / "Report_Game.txt"), "App : ver"), 1) << "one start-up only";
}

TEST_F(HeadlessRunTest, EscapeInTheInputScriptClosesInOrder) {
  UseSampleGame();
  std::ofstream(m_Folder / "keys.txt") << "0\n30 ESCAPE\n";
  const std::string late = (m_Folder / "late.png").string();
  EXPECT_EQ(Run({"--headless", "--frames", "600", "--input", (m_Folder / "keys.txt").string(), "--trace", Trace(),
                 "--shot", "300:" + late}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  EXPECT_LT(Find(trace, "frames 600 done"), 0);
  EXPECT_FALSE(fs::exists(late));
  ExpectStopOrder(trace);
}

// The stop signals (a service manager, the session's end, Ctrl-C) close a run in order, as Esc does:
// the close comes from the signal, long before the frames asked for are done. A closing terminal's
// SIGHUP twice is one close, and a SIGINT that the run was started with ignored (a background job)
// stays ignored; another signal during the close ends the run at once.
TEST_F(HeadlessRunTest, AStopSignalClosesTheRunInOrder) {
  UseSampleGame();
  struct SignalRun {
    std::optional<int> exit;
    std::vector<std::string> trace;
    std::vector<std::string> heard;  // the report log's lines on stop signals
  };
  // The signals sent back to back once the title shows (its first frame's state line: its pictures
  // are loaded, which the close would wait for); held: while the player is stopped, so that all of
  // them come before the close can end.
  auto play = [&](const std::string& name, const std::vector<int>& signals, bool held, bool sigintIgnored) {
    const std::string trace = Trace((name + ".txt").c_str());
    cPlayerProcess player(Game(), {"--headless", "--frames", "1000000", "--trace", trace, "--trace-state"}, Env(), {},
                          {}, false, [sigintIgnored] {
                            if (sigintIgnored) signal(SIGINT, SIG_IGN);
                          });
    SignalRun run;
    EXPECT_TRUE(player.Started());
    const cWorkBound started = player.Work(kStartWorkMs);
    while (Count(Lines(trace), "frame=1 scene=0 ") == 0 && !started.Over())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (held) {
      EXPECT_TRUE(player.Signal(SIGSTOP));
    }
    for (const int signal : signals) EXPECT_TRUE(player.Signal(signal));
    if (held) {
      EXPECT_TRUE(player.Signal(SIGCONT));
    }
    run.exit = player.Wait();
    run.trace = Lines(trace);
    for (const std::string& line : Lines(Game() / "Report_Game.txt"))
      if (line.starts_with("App : SIG")) run.heard.push_back(line);
    return run;
  };

  struct Case {
    const char* name;
    std::vector<int> signals;
    bool held;
    bool sigintIgnored;
    int closes;  // the signal that closes the run
  };
  const Case cases[] = {
      {"SIGTERM", {SIGTERM}, false, false, SIGTERM},
      {"SIGHUP", {SIGHUP}, false, false, SIGHUP},
      {"SIGINT", {SIGINT}, false, false, SIGINT},
      {"SIGHUP twice", {SIGHUP, SIGHUP}, false, false, SIGHUP},
      {"SIGINT ignored", {SIGINT, SIGTERM}, true, true, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SignalRun run = play(c.name, c.signals, c.held, c.sigintIgnored);
    EXPECT_EQ(run.exit, 0);
    const std::string name = StopSignalName(c.closes);
    const int heard = Find(run.trace, "signal " + name);
    ASSERT_GE(heard, 0);
    EXPECT_LT(heard, Find(run.trace, "stop music")) << "the close comes from the signal";
    ExpectStopOrder(run.trace);
    EXPECT_EQ(run.heard, std::vector<std::string>{"App : " + name + "; the program closes"});
  }

  // Two signals: the one heard first closes, the other ends the run at once. Both are pending when
  // the held player goes on, so either may be heard first.
  const SignalRun run = play("SIGHUP then SIGTERM", {SIGHUP, SIGTERM}, true, false);
  ASSERT_TRUE(run.exit.has_value());
  const int again = *run.exit == StopSignalExitCode(SIGHUP) ? SIGHUP : SIGTERM;
  const std::string first = StopSignalName(again == SIGHUP ? SIGTERM : SIGHUP);
  EXPECT_EQ(*run.exit, StopSignalExitCode(again));
  EXPECT_EQ(run.heard, (std::vector<std::string>{"App : " + first + "; the program closes",
                                                 "App : " + StopSignalName(again) + " after " + first +
                                                     "; the program ends"}));
  EXPECT_GE(Find(run.trace, "signal " + StopSignalName(again) + " ends the program"), 0);
}

// A trace whose reader stopped reading (a pager left open, a full disk under tee): the game thread
// waits in its write for good, with the trace's lock. A stop signal still begins the end at once,
// and a second one is still heard: the end is at the bound with the first signal's status, or at
// once with the second's. Both used to wait for the trace for good.
TEST_F(HeadlessRunTest, AStopSignalEndsARunWhoseTraceIsNeverRead) {
  UseSampleGame();
  struct Case {
    const char* name;
    std::vector<int> signals;
    int exit;
    std::string said;  // on standard error and in the report log
  };
  const Case cases[] = {
      {"SIGTERM",
       {SIGTERM},
       StopSignalExitCode(SIGTERM),
       "App : SIGTERM not answered within " + std::to_string(kEndGraceMs) + " ms"},
      {"SIGTERM then SIGINT",
       {SIGTERM, SIGINT},
       StopSignalExitCode(SIGINT),
       "App : SIGINT after SIGTERM; the program ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fifo = m_Folder / (std::string(c.name) + ".fifo");
    const fs::path errors = m_Folder / (std::string(c.name) + ".stderr");
    fs::remove(Game() / "Report_Game.txt");
    const cUnreadFifo reader(fifo);
    ASSERT_GE(reader.fd, 0);
    cPlayerProcess player(Game(), {"--headless", "--frames", "1000000", "--trace", fifo.string(), "--trace-state"},
                          Env(), {}, errors);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return WaitsInPipeWrite(player.Pid()) || player.Poll(); }));
    ASSERT_EQ(player.Poll(), std::nullopt) << "the run ended before its trace was full";
    auto start = std::chrono::steady_clock::now();
    for (const int signal : c.signals) {
      start = std::chrono::steady_clock::now();
      ASSERT_TRUE(player.Signal(signal));
      // The first is heard before the next comes: the report log says the close began.
      ASSERT_TRUE(Within(player.Work(kAnswerWorkMs), [&] {
        return FileBytes(Game() / "Report_Game.txt").find("App : SIGTERM; the program closes") != std::string::npos;
      }));
    }
    // The program's own bound from the last signal: the grace, then the end's words (standard error,
    // then the report log and the trace side by side); after another signal, the first one's words
    // too. The clock only guards against a hang.
    const auto bound = c.signals.size() == 1 ? std::chrono::milliseconds(kEndGraceMs + 2 * kEndWordMs)
                                             : std::chrono::milliseconds(3 * kEndWordMs);
    EXPECT_EQ(player.WaitWithin(bound + kHangMargin), c.exit);
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.signals.size() == 1) {
      EXPECT_GE(took, std::chrono::milliseconds(kEndGraceMs));
    }
    EXPECT_NE(FileBytes(errors).find(c.said), std::string::npos) << FileBytes(errors);
    EXPECT_NE(FileBytes(Game() / "Report_Game.txt").find(c.said), std::string::npos);
  }
}

TEST_F(HeadlessRunTest, TheEditorHearsTheStartAndTheEndOfATestPlay) {
  UseSampleGame();
  EditorSocket editor(m_Folder / "ed.sock", 5);
  ASSERT_TRUE(editor.Bound());
  EXPECT_EQ(Run({"--headless", "--frames", "10", "--editor", "--editor-socket", (m_Folder / "ed.sock").string()}), 0);
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{1, 4, 1}));
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 1}));
}

TEST_F(HeadlessRunTest, AFailedStartUpTellsTheEditorAndEndsWithZero) {
  // An empty folder has no project to start.
  EditorSocket editor(m_Folder / "ed.sock", 5);
  ASSERT_TRUE(editor.Bound());
  EXPECT_EQ(Run({"--headless", "--editor", "--editor-socket", (m_Folder / "ed.sock").string(), "--trace", Trace()}),
            0);
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{1, 4, 1}));
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 0}));
  EXPECT_LT(Find(Lines(Trace()), "window destroyed"), 0) << "no window road after a failed start";
}

// System.ini of the sample game with the renderer left to the launcher.
void AskForTheRenderer(const fs::path& game) {
  std::ifstream in(game / "System.ini", std::ios::binary);
  std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = ini.find("Direct3D=1");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, 10, "Direct3D=2");
  std::ofstream(game / "System.ini", std::ios::binary) << ini;
}

TEST_F(HeadlessRunTest, TheLauncherIsAnsweredAndItsChoiceKeptForLaterStarts) {
  UseSampleGame();
  AskForTheRenderer(Game());
  // Cancelled: the program ends with 0, the editor hears the failed start, nothing is stored.
  {
    EditorSocket editor(m_Folder / "ed.sock", 5);
    ASSERT_TRUE(editor.Bound());
    EXPECT_EQ(Run({"--headless", "--frames", "10", "--editor", "--editor-socket", (m_Folder / "ed.sock").string(),
                   "--answer", "launcher=close", "--trace", Trace()}),
              0);
    EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{1, 4, 1}));
    EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 0}));
    EXPECT_GE(Find(Lines(Trace()), "dialog launcher: 0"), 0);
    EXPECT_FALSE(fs::exists(Game() / "user_data" / "Boot.dat"));
  }
  // DirectDraw and "don't show": stored, and the next start does not ask.
  EXPECT_EQ(Run({"--headless", "--frames", "10", "--answer", "launcher=click:1003,click:1004", "--trace",
                 Trace("second.txt")}),
            0);
  EXPECT_GE(Find(Lines(Trace("second.txt")), "dialog launcher: 1"), 0);
  std::ifstream boot(Game() / "user_data" / "Boot.dat", std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(boot)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, std::string("\x2c\x02\0\0\x02\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0", 20));
  EXPECT_EQ(Run({"--headless", "--frames", "10", "--trace", Trace("third.txt")}), 0);
  for (const std::string& line : Lines(Trace("third.txt"))) EXPECT_FALSE(line.starts_with("dialog launcher")) << line;
}

// The run's own files are named from where the command was typed, not from the game folder that -C
// moves into; a replay named on the command line stays a path in the game folder.
TEST_F(HeadlessRunTest, TheRunsFilesAreNamedFromWhereTheCommandWasTyped) {
  UseSampleGame();
  fs::create_directories(Game() / "user_data" / "rpl4");
  fs::copy_file(fs::path(PLAYER_REPLAY_SUITE) / "fall.rpl4_556", Game() / "user_data" / "rpl4" / "fall.rpl4_556");
  ASSERT_EQ(fs::current_path(), m_Folder);
  fs::create_directories("out");
  std::ofstream("out/keys.txt") << "10 RIGHT\n";
  ASSERT_EQ(Run({"--headless", "--replay", "user_data\\rpl4\\fall.rpl4_556", "--input", "out/keys.txt", "--trace",
                 "out/trace.txt", "--shot", "30:out/shot.png", "--record-digests", "out/fall.digests"}),
            0);
  for (const char* file : {"out/trace.txt", "out/shot.png", "out/fall.digests"}) {
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(Game() / file)) << file;
  }
  EXPECT_GE(Find(Lines("out/trace.txt"), "scene switch 0 -> 4"), 0);
  ASSERT_EQ(Run({"--verify-replay", "user_data\\rpl4\\fall.rpl4_556", "--digests", "out/fall.digests"}, kRunWorkSeconds,
                m_Folder / "verify.out"),
            0);
  const std::vector<std::string> verdict = Lines(m_Folder / "verify.out");
  ASSERT_FALSE(verdict.empty());
  EXPECT_TRUE(verdict.front().starts_with("replay matches")) << verdict.front();
}

TEST_F(HeadlessRunTest, HelpVersionAndBadOptions) {
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(Run({"--frames", "x"}), 2);
  EXPECT_FALSE(fs::exists(Game() / "Report_Game.txt")) << "nothing of the game ran";
}

}  // namespace
