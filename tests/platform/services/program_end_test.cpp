// The end of the program and its bound, each row in a process of its own that starts the end's watch
// as the player does: a close or a stop signal that nothing ends in time, a save under way that holds
// the end and one that outlasts its bound, the display lost, another signal, and a report log or a
// standard error that never take the words. The status is decided once, and what was cut is said
// once on standard error and once in the report log.
#include "platform/services/program_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/display_loss.h"
#include "platform/host/saves_under_way.h"
#include "platform/host/trace.h"
#include "platform/services/log.h"
#include "tests/support/game_folder.h"
#include "tests/support/work_bound.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kGraceMs = 300;
// Time for the watch to see a save under way before its bound, on a machine crowded several times
// over.
constexpr int kSaveWaitMs = kGraceMs + 1500;
const std::string kSave = "user_data\\Option.dat";
const std::string kSlot = "user_data\\Slot1.dat";
std::string CutWords(const std::string& save) {
  return "Save : " + save + " was not saved: the program ended before its save was done; the file before it is kept";
}
const std::string kCutWords = CutWords(kSave);
const std::string kFailedWords =
    "Save : user_data\\Option.dat was not saved: its save failed while the program ended; the file before it is "
    "kept";

// In the row's process: a save under way, on a thread of its own, until the report log has the line
// (for good when it is empty).
void HoldSave(const std::string& until, const std::string& path = kSave) {
  std::thread([until, path] {
    cSaveUnderWay save(path);
    for (;;) {
      std::this_thread::sleep_for(5ms);
      std::ifstream in("Report_Game.txt");
      const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!until.empty() && report.find(until) != std::string::npos) return;
    }
  }).detach();
  while (SaveWait().state == eSaveWait::kNone) std::this_thread::sleep_for(1ms);
}

[[noreturn]] void Forever() {
  for (;;) std::this_thread::sleep_for(1h);
}

// The exit held in the static destructors, after those of the program's own statics (made before
// them, this one goes after them), when a test asks for it: the end's watch ends the process there.
std::atomic<bool> s_HoldTheExit{false};
struct sExitHold {
  ~sExitHold() {
    if (s_HoldTheExit.load()) Forever();
  }
};
sExitHold s_ExitHold __attribute__((init_priority(102)));

// Standard error as a pipe that is full and that nobody reads.
void StderrNobodyReads() {
  int fds[2];
  if (pipe(fds) != 0) return;
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fds[1], block.data(), block.size()) > 0) {
  }
  fcntl(fds[1], F_SETFL, 0);
  dup2(fds[1], STDERR_FILENO);
}

struct sRow {
  const char* name;
  void (*run)();  // in the row's process, once the watch runs; must not return
  int code;
  // The end's bound: the end comes no earlier. The status and the words prove that the watch kept it;
  // the clock only guards against a hang, kHangMargin past it, as a busy machine may stretch it.
  int boundMs;
  std::vector<std::string> said;  // on standard error and in the report log, each once
  bool logHeld = false;           // the report log cannot be had: the words are on standard error only
  // In the trace, which the row opens, each once.
  std::vector<std::string> traced = {};
  // Neither on standard error nor in the report log.
  std::vector<std::string> unsaid = {};
};

std::atomic<bool> s_NoticeAsked{false};

// An end held before its words, as the editing program's notice takes its time.
sEndNotice SlowNotice() {
  s_NoticeAsked = true;
  std::this_thread::sleep_for(300ms);
  return sEndNotice{};
}

// In the row's process: waits until standard error (a file) has the words.
void UntilStderrHas(const std::string& words) {
  char path[4096] = {};
  if (readlink("/proc/self/fd/2", path, sizeof path - 1) <= 0) Forever();
  for (;;) {
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find(words) != std::string::npos) return;
    std::this_thread::sleep_for(1ms);
  }
}

const sRow kRows[] = {
    {"a close that a step holds",
     [] {
       SetEndStep("the game thread's quit");
       BeginCloseEnd();
       Forever();
     },
     kStuckThreadExitCode,
     kGraceMs,
     {"App : the close did not end within 300 ms (at the game thread's quit); the program ends"}},
    {"a close with a save past its bound",
     [] {
       SetSaveWaitMs(kSaveWaitMs);
       HoldSave({});
       BeginCloseEnd();
       Forever();
     },
     kSaveCutOffExitCode,
     kSaveWaitMs,
     {"App : the close waits for the save of user_data\\Option.dat",
      "App : the close did not end within 300 ms; the end waited ",
      " ms for the save of user_data\\Option.dat; the program ends", kCutWords}},
    // Whoever finds the save cut off, a stop signal began the end: its status.
    {"SIGINT, then the close, with a save past its bound",
     [] {
       SetSaveWaitMs(kSaveWaitMs);
       HoldSave({});
       BeginSignalEnd(SIGINT);
       BeginCloseEnd();
       Forever();
     },
     StopSignalExitCode(SIGINT),
     kSaveWaitMs,
     {"App : the end waits for the save of user_data\\Option.dat",
      "App : SIGINT not answered within 300 ms; the end waited ",
      " ms for the save of user_data\\Option.dat; the program ends", kCutWords}},
    {"SIGTERM then SIGINT",
     [] {
       BeginSignalEnd(SIGTERM);
       EndOnAnotherSignal(SIGINT, SIGTERM);
     },
     StopSignalExitCode(SIGINT),
     0,
     {"App : SIGINT after SIGTERM; the program ends"}},
    // main returns while another signal's words are under way (its report line takes its bound): the
    // end that began first ends the process, with the status of its words, and the static destructors
    // never free the report log under it.
    {"another signal whose words are under way as main returns",
     [] {
       g_ReportLineHook = [] { Forever(); };
       BeginSignalEnd(SIGTERM);
       std::thread([] { EndOnAnotherSignal(SIGINT, SIGTERM); }).detach();
       UntilStderrHas("the program ends");
       BeginProgramExit();
       std::exit(0);
     },
     StopSignalExitCode(SIGINT),
     0,
     {"App : SIGINT after SIGTERM; the program ends"},
     true},
    // main returns while another signal's end, begun before, has not yet come to its words: the exit
    // waits for that end, and its words still reach the report log.
    {"another signal whose end is under way as main returns",
     [] {
       SetEndNotice(SlowNotice);
       BeginSignalEnd(SIGTERM);
       std::thread([] { EndOnAnotherSignal(SIGINT, SIGTERM); }).detach();
       while (!s_NoticeAsked.load()) std::this_thread::sleep_for(1ms);
       BeginProgramExit();
       std::exit(0);
     },
     StopSignalExitCode(SIGINT),
     0,
     {"App : SIGINT after SIGTERM; the program ends"}},
    // Another signal once main has returned: its end, held before its words, outlasts the static
    // destructors, and the exit waits for it.
    {"another signal during the static destructors",
     [] {
       SetEndNotice(SlowNotice);
       BeginSignalEnd(SIGTERM);
       BeginProgramExit();
       std::thread([] { EndOnAnotherSignal(SIGINT, SIGTERM); }).detach();
       while (!s_NoticeAsked.load()) std::this_thread::sleep_for(1ms);
       std::exit(0);
     },
     StopSignalExitCode(SIGINT),
     0,
     {"App : SIGINT after SIGTERM; the program ends"},
     true},
    // No grace: only the save is waited for.
    {"the display lost during a save",
     [] {
       HoldSave("the end waits for the save");
       BeginDisplayLostEnd();
       Forever();
     },
     kDisplayLostExitCode,
     0,
     {"Window : the display connection is lost; the end waits for the save of user_data\\Option.dat",
      "Window : the display connection is lost; the end waited "}},
    // The trace has a bound of its own: what the report log takes of its bound is not the trace's.
    {"a signal while a report line never ends",
     [] {
       OpenTrace("trace.txt");
       g_ReportLineHook = [] { Forever(); };
       std::thread([] { ReportLog("a line on a share gone"); }).detach();
       std::this_thread::sleep_for(50ms);
       BeginSignalEnd(SIGTERM);
       Forever();
     },
     StopSignalExitCode(SIGTERM),
     kGraceMs,
     {"App : SIGTERM not answered within 300 ms; the program ends"},
     true,
     {"signal SIGTERM ends the program"}},
    {"a signal while the end's own report line never ends",
     [] {
       OpenTrace("trace.txt");
       g_ReportLineHook = [] { Forever(); };
       BeginSignalEnd(SIGTERM);
       Forever();
     },
     StopSignalExitCode(SIGTERM),
     kGraceMs,
     {"App : SIGTERM not answered within 300 ms; the program ends"},
     true,
     {"signal SIGTERM ends the program"}},
    // The one that the end waited for last is named, and said to be waited for.
    {"a save that lands during the wait, then a later one past its bound",
     [] {
       SetSaveWaitMs(kSaveWaitMs);
       BeginCloseEnd();
       HoldSave("the close waits for the save of user_data\\Option.dat");
       while (SaveWait().gamePath == kSave) std::this_thread::sleep_for(1ms);
       HoldSave({}, kSlot);
       Forever();
     },
     kSaveCutOffExitCode,
     kSaveWaitMs,
     {"App : the close waits for the save of user_data\\Option.dat",
      "App : the close waits for the save of user_data\\Slot1.dat",
      " ms for the save of user_data\\Slot1.dat; the program ends", CutWords(kSlot)}},
    // The saving thread tells its failure before its own report line, which never ends here.
    {"a save that fails while the close waits, its report line never ending",
     [] {
       g_ReportLineHook = [] { Forever(); };
       BeginCloseEnd();
       std::thread([] {
         {
           cSaveUnderWay save(kSave);
           save.Failed();
         }
         ReportSaveFailure(kSave);
       }).detach();
       Forever();
     },
     kSaveCutOffExitCode,
     kGraceMs,
     {kFailedWords, "App : the close did not end within 300 ms; the program ends"},
     true},
    // A failure that the list of saves never sees (a slot that the list does not hold): its thread
    // marks it and tells it before its own report line, which never ends here.
    {"a save failure that the list never sees, its report line never ending",
     [] {
       g_ReportLineHook = [] { Forever(); };
       BeginCloseEnd();
       std::thread([] { ReportSaveFailure(kSave); }).detach();
       Forever();
     },
     kSaveCutOffExitCode,
     kGraceMs,
     {kFailedWords, "App : the close did not end within 300 ms; the program ends"},
     true},
    // The end comes while the saving thread has claimed the failure's words and not yet said them:
    // they are said all the same, once, before the process ends.
    {"a save failure whose thread is held between its claim and its words",
     [] {
       SetSaveFailureTellHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs + 700)); });
       BeginCloseEnd();
       {
         cSaveUnderWay save(kSave);
         save.Failed();
       }
       ReportSaveFailure(kSave);
       Forever();
     },
     kSaveCutOffExitCode,
     kGraceMs,
     {kFailedWords, "App : the close did not end within 300 ms; the program ends"}},
    // The same for a failure that the list never sees: the end's status counts it once it is told.
    {"a save failure that the list never sees, its thread held between its claim and its words",
     [] {
       SetSaveFailureTellHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs + 700)); });
       BeginCloseEnd();
       ReportSaveFailure(kSave);
       Forever();
     },
     kSaveCutOffExitCode,
     kGraceMs,
     {kFailedWords, "App : the close did not end within 300 ms; the program ends"}},
    // A failure after the end has fixed its words (they are on standard error, its report line takes
    // its bound) is in neither its words nor its status.
    {"a save failure once the end has fixed its words",
     [] {
       g_ReportLineHook = [] { Forever(); };
       std::thread([] {
         UntilStderrHas("the program ends");
         ReportSaveFailure(kSave);
       }).detach();
       BeginCloseEnd();
       Forever();
     },
     kStuckThreadExitCode,
     kGraceMs,
     {"App : the close did not end within 300 ms; the program ends"},
     true,
     {},
     {kFailedWords}},
    // Its thread never comes to tell it: the end finds the failure marked as the save left the list.
    {"a save that failed and whose thread never tells it",
     [] {
       BeginCloseEnd();
       {
         cSaveUnderWay save(kSave);
         save.Failed();
       }
       Forever();
     },
     kSaveCutOffExitCode,
     kGraceMs,
     {"App : the close did not end within 300 ms; the program ends", kFailedWords}},
    {"a close while standard error is full",
     [] {
       StderrNobodyReads();
       BeginCloseEnd();
       Forever();
     },
     kStuckThreadExitCode,
     kGraceMs,
     {}},
};

class ProgramEndTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ResetProgramEnd();
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  // Whatever a row did, the next test finds the defaults.
  void TearDown() override {
    SetEndGraceMs(kEndGraceMs);
    SetSaveWaitMs(kSaveWaitMs);
    ResetProgramEnd();
    g_ReportLineHook = nullptr;
    GameFolderTest::TearDown();
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(ProgramEndTest, AnEndPastItsBoundEndsOnceWithItsStatusAndItsWords) {
  for (const sRow& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
    const std::string errors = (m_Folder / "stderr.txt").string();
    const auto start = Clock::now();
    EXPECT_EXIT(
        {
          const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          dup2(fd, STDERR_FILENO);
          SetEndGraceMs(kGraceMs);
          StartEndWatch();
          row.run();
          std::_Exit(99);
        },
        ::testing::ExitedWithCode(row.code), "");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(took, row.boundMs);
    EXPECT_LT(took, row.boundMs + kHangMargin.count());
    const std::string stderrText = ReadHostFile("stderr.txt");
    const std::string report = ReadHostFile("Report_Game.txt");
    for (const std::string& words : row.said) {
      const bool ending = words.ends_with("the program ends") || words.starts_with("Save : ");
      if (ending) {
        EXPECT_EQ(Count(stderrText, words), 1) << words << "\n" << stderrText;
      }
      EXPECT_EQ(Count(report, words), row.logHeld ? 0 : 1) << words << "\n" << report;
    }
    for (const std::string& words : row.unsaid) {
      EXPECT_EQ(Count(stderrText, words), 0) << words << "\n" << stderrText;
      EXPECT_EQ(Count(report, words), 0) << words << "\n" << report;
    }
    if (!row.traced.empty()) {
      const std::string trace = ReadHostFile("trace.txt");
      for (const std::string& words : row.traced) EXPECT_EQ(Count(trace, words), 1) << words << "\n" << trace;
    }
  }
}

// An end past its bound after main has returned comes during the static destructors: the lines that
// the trace keeps ahead are still there then (they used to be freed with the other statics), and
// its own line joins them.
TEST_F(ProgramEndTest, AnEndDuringTheStaticDestructorsWritesTheLinesTheTraceKept) {
  EXPECT_EXIT(
      {
        OpenTrace("trace.txt");
        TraceAhead("a line kept ahead");
        SetEndGraceMs(kGraceMs);
        StartEndWatch();
        s_HoldTheExit = true;
        BeginProgramExit();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kStuckThreadExitCode), "");
  const std::string trace = ReadHostFile("trace.txt");
  EXPECT_EQ(trace, "a line kept ahead\nthe end is over its bound\n");
}

// The end waits for a save under way when its grace is over, and has its grace again from the save's
// end; the close that follows then ends in order.
TEST_F(ProgramEndTest, ASaveUnderWayHoldsTheEndAndTheCloseHasItsGraceAgain) {
  // Long enough that what follows the save is well inside a grace on a crowded machine.
  constexpr int kLongGraceMs = 1000;
  ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  EXPECT_EXIT(
      {
        SetEndGraceMs(kLongGraceMs);
        StartEndWatch();
        BeginCloseEnd();
        // The save outlasts the grace: it ends once the close waits for it.
        HoldSave("the close waits for the save");
        while (SaveWait().state != eSaveWait::kNone) std::this_thread::sleep_for(1ms);
        // What is left of the close takes most of a grace.
        std::this_thread::sleep_for(std::chrono::milliseconds(kLongGraceMs / 2));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string report = ReadHostFile("Report_Game.txt");
  EXPECT_EQ(Count(report, "App : the close waits for the save of user_data\\Option.dat"), 1) << report;
  EXPECT_EQ(Count(report, "the program ends"), 0) << report;
}

// A save that fails once the end has begun: its box is answered unseen, so the end says so and is no
// longer one in order; before the end began, the failure is the box's alone.
TEST_F(ProgramEndTest, ASaveThatFailsDuringTheEndMakesItsStatusOtherThanZero) {
  ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  ReportSaveFailure(kSave);
  EXPECT_EQ(OrderlyEndStatus(0), 0);
  BeginCloseEnd();
  ReportSaveFailure(kSave);
  EXPECT_EQ(OrderlyEndStatus(0), kSaveCutOffExitCode);
  EXPECT_EQ(OrderlyEndStatus(1), 1) << "an end that failed already keeps its own status";
  ResetProgramEnd();
  BeginSignalEnd(SIGHUP);
  ReportSaveFailure(kSave);
  EXPECT_EQ(OrderlyEndStatus(0), StopSignalExitCode(SIGHUP));
  const std::string report = ReadHostFile("Report_Game.txt");
  EXPECT_EQ(Count(report, kFailedWords), 2) << report;
}

}  // namespace
