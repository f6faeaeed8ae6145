// A stop signal after the close is done, while main returns and the static destructors run, is heard
// as one during the close: the same signal again is nothing, another ends the player with its own
// status and its words. It used to find its default action back and kill the player without a word.
// The player's exit is held among its static destructors (tests/support/seams/held_save.cpp), so the
// signals come there every time. And one that came during the close keeps its words in the report
// log, though the close was done before the watch got round to it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/process_end.h"
#include "platform/services/program_end.h"
#include "tests/shell/headless_run_fixture.h"

namespace {

using namespace headless_run;

// Within what an end after another signal takes by itself (its words on standard error, then in the
// report log and the trace), and the hang margin.
constexpr auto kAnotherSignalEnds = std::chrono::milliseconds(3 * kEndWordMs) + kHangMargin;

class SignalAfterCloseRunTest : public HeadlessRunTest {};

TEST_F(SignalAfterCloseRunTest, AStopSignalAfterTheCloseIsHeardAsDuringIt) {
  UseSampleGame();
  struct Case {
    const char* name;
    int duringTheClose;        // the signal that closes the run; 0: its frames run out
    std::vector<int> afterIt;  // sent once the exit is held
    bool sameAgain;            // the same signal again: nothing, when it comes within the repeat
  };
  const Case cases[] = {
      {"SIGTERM, then SIGINT", SIGTERM, {SIGINT}, false},
      {"SIGHUP, then SIGHUP", SIGHUP, {SIGHUP}, true},
      {"the frames run out, then SIGTERM and SIGINT", 0, {SIGTERM, SIGINT}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path marks = m_Folder / c.name;
    fs::create_directories(marks);
    const fs::path errors = marks / "stderr.txt";
    const std::string trace = (marks / "trace.txt").string();
    std::vector<std::pair<std::string, std::string>> env = Env();
    // The end's own bound must not end the held exit first.
    env.insert(env.end(), {{"HELD_EXIT_FOLDER", marks.string()}, {"HELD_SAVE_GRACE_MS", "600000"}});
    const std::string frames = c.duringTheClose != 0 ? "1000000" : "30";
    cPlayerProcess player(Game(), {"--headless", "--frames", frames, "--trace", trace, "--trace-state"}, env, {},
                          errors, false, {}, HELD_SAVE_PLAYER_BINARY);
    ASSERT_TRUE(player.Started());
    if (c.duringTheClose != 0) {
      ASSERT_TRUE(Within(
          player.Work(kStartWorkMs), [&] { return Count(Lines(trace), "frame=1 scene=0 ") > 0; },
          std::chrono::milliseconds(2)));
      ASSERT_TRUE(player.Signal(c.duringTheClose));
    }
    ASSERT_TRUE(Within(
        player.Work(kAnswerWorkMs + FramesWorkMs(30)), [&] { return fs::exists(marks / "held"); },
        std::chrono::milliseconds(1)));
    ExpectStopOrder(Lines(trace));
    for (const int signal : c.afterIt) ASSERT_TRUE(player.Signal(signal));
    // Nothing is left to hold the exit but the seam.
    if (c.sameAgain) std::ofstream(marks / "go") << "go\n";
    const std::optional<int> exit = player.WaitWithin(kAnotherSignalEnds);
    ASSERT_TRUE(exit.has_value()) << "still running";
    EXPECT_EQ(player.KilledBy(), 0) << "taken by its default action";
    const std::string said = FileBytes(errors);
    if (c.sameAgain && exit == 0) {
      EXPECT_EQ(said.find("the program ends"), std::string::npos) << said;
      continue;
    }
    // Another signal, or the same one past the moment of a repeat on a crowded machine: its own
    // status, and its words naming it and the first. Two sent after the close may be heard either
    // way round.
    const int another = *exit - 128;
    EXPECT_NE(std::find(c.afterIt.begin(), c.afterIt.end(), another), c.afterIt.end()) << "status " << *exit;
    const int first = c.duringTheClose != 0 ? c.duringTheClose : another == c.afterIt[0] ? c.afterIt[1] : c.afterIt[0];
    EXPECT_NE(said.find("player: App : " + StopSignalName(another) + " after " + StopSignalName(first) +
                        "; the program ends"),
              std::string::npos)
        << said;
  }
}

// Two signals at once, while the player is stopped: the one heard first asks for the close, and its
// report line is slow (the seam), longer than the close takes. The close's end waits until the
// other one is heard, so that its words reach the report log before the exit leaves the log alone.
TEST_F(SignalAfterCloseRunTest, ASignalThatCameDuringTheCloseKeepsItsWordsInTheLog) {
  UseSampleGame();
  const fs::path marks = m_Folder / "slow";
  fs::create_directories(marks);
  const std::string trace = (marks / "trace.txt").string();
  std::vector<std::pair<std::string, std::string>> env = Env();
  // Within the word's own bound, so that it is written, not given up.
  env.insert(env.end(), {{"SLOW_LINE_FOLDER", marks.string()}, {"SLOW_LINE_MS", std::to_string(kEndWordMs * 3 / 4)}});
  cPlayerProcess player(Game(), {"--headless", "--frames", "1000000", "--trace", trace, "--trace-state"}, env, {},
                        {}, false, {}, HELD_SAVE_PLAYER_BINARY);
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(Within(
      player.Work(kStartWorkMs), [&] { return Count(Lines(trace), "frame=1 scene=0 ") > 0; },
      std::chrono::milliseconds(2)));
  std::ofstream(marks / "slow") << "slow\n";
  ASSERT_TRUE(player.Signal(SIGSTOP));
  ASSERT_TRUE(player.Signal(SIGHUP));
  ASSERT_TRUE(player.Signal(SIGTERM));
  ASSERT_TRUE(player.Signal(SIGCONT));
  const std::optional<int> exit = player.WaitWithin(kAnotherSignalEnds + std::chrono::milliseconds(kEndWordMs));
  ASSERT_TRUE(exit.has_value()) << "still running";
  const int again = *exit - 128;
  ASSERT_TRUE(again == SIGHUP || again == SIGTERM) << "status " << *exit;
  const std::string first = StopSignalName(again == SIGHUP ? SIGTERM : SIGHUP);
  std::vector<std::string> heard;
  for (const std::string& line : Lines(Game() / "Report_Game.txt"))
    if (line.starts_with("App : SIG")) heard.push_back(line);
  EXPECT_EQ(heard, (std::vector<std::string>{"App : " + first + "; the program closes",
                                             "App : " + StopSignalName(again) + " after " + first + "; the program ends"}));
}

}  // namespace
