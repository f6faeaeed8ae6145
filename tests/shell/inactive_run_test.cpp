// The focus lost inside each loop that holds the game within one frame, from outside: the real
// player, headless, made inactive for a moment while a message or a game wait holds the game (the
// pause thread), while the ranking is shown after the result, and while the extra-life mark of the
// tally shows. Each loop goes on once the focus is back, and the run ends with its frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/command_vocabulary.h"
#include "tests/shell/headless_run_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "tests/shell/walk_stage_writer.h"
#endif

namespace {

using namespace headless_run;

#if PLAYER_HAVE_SAMPLE_GAME

// The talk stage played with its replay's keys (a message, then a game wait, then the result), F3
// on the result (the name entered, the ranking shown) and the first button to leave the ranking.
constexpr const char* kRankingKeys = "600 F3\n602\n700 Z\n702\n";
constexpr int kTalkFrames = 750;

// A stage whose presenter, at once, adds the sample's score step to the score and clears the stage:
// the tally grants an extra life. Played from the title's free play, where lives count (a stage named
// on the command line is a test play, with lives without end).
constexpr const char* kLifeStage = "data\\stg4\\life.stg4";
constexpr std::int32_t kSampleScoreStep = 1000;
constexpr const char* kFreePlayKeys = "40 DOWN\n42\n44 DOWN\n46\n48 DOWN\n50\n52 Z\n54\n";
constexpr int kLifeFrames = 200;
// Parameters of the status command: the system's score, added to.
constexpr int kStatusOwner = 3;
constexpr int kStatusRow = 4;
constexpr int kStatusOperation = 5;
constexpr int kStatusValue = 7;
constexpr std::int32_t kOwnerSystem = 2;
constexpr std::int32_t kSystemScore = 3;
constexpr std::int32_t kOperationAdd = 1;

struct LoopCase {
  const char* loop;
  bool lifeStage;      // the extra-life stage from the title; else the talk stage
  unsigned away;       // the frame after which the focus goes for a moment
  const char* opens;   // the trace lines between which the loop runs
  const char* closes;
};

const LoopCase kLoops[] = {
    {"a message", false, 200, "pause 1", "pause end"},
    {"a game wait", false, 500, "pause 0", "pause end"},
    {"the ranking", false, 650, "sound play 16 buffer 0", "sound play 1 buffer 0"},
    {"the extra-life mark", true, 90, "pause 4", "pause end"},
};

class InactiveRunTest : public HeadlessRunTest {
 protected:
  // The game folder of one row (the sample, with the extra-life stage for that row) and its keys;
  // the player's arguments.
  static std::vector<std::string> WriteRow(const fs::path& folder, const LoopCase& row);
};

std::vector<std::string> InactiveRunTest::WriteRow(const fs::path& folder, const LoopCase& row) {
  fs::copy(s_Sample, folder, fs::copy_options::recursive);
  fs::create_directories(folder / "run");
  const fs::path keys = folder / "keys.input";
  std::vector<std::string> args = {"--headless", "--seed",          "7", "--input", keys.string(), "--trace",
                                   (folder / "trace.txt").string(), "--inactive",
                                   std::to_string(row.away) + ":200"};
  if (!row.lifeStage) {
    std::ofstream(keys) << FileBytes(fs::path(PLAYER_REPLAY_SUITE) / "talk.input") << kRankingKeys;
    args.insert(args.end(), {"--frames", std::to_string(kTalkFrames), "--answer", "name-entry=type:ABC",
                             "data\\stg4\\talk.stg4"});
    return args;
  }
  std::ofstream(keys) << kFreePlayKeys;
  WriteWalkStage(folder, kLifeStage, {}, [](cStageData& stage) {
    cFlowCommand score = CommandWith(kCharaCommandSet, kCharaStatus,
                                     {{kStatusOwner, kOwnerSystem},
                                      {kStatusRow, kSystemScore},
                                      {kStatusOperation, kOperationAdd},
                                      {kStatusValue, kSampleScoreStep}});
    stage.m_PlacedCharas.push_back(ActorWithFlow({score, CommandWith(kCharaCommandSet, kCharaStageClear, {})}));
  });
  args.insert(args.end(), {"--frames", std::to_string(kLifeFrames), "--answer",
                           std::string("open-stage=") + kLifeStage});
  return args;
}

TEST_F(InactiveRunTest, EachLoopInsideAFrameGoesOnWhenTheFocusComesBack) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  auto start = [&](std::size_t i) -> std::unique_ptr<cPlayerProcess> {
    SCOPED_TRACE(kLoops[i].loop);
    const fs::path folder = m_Folder / ("game" + std::to_string(i));
    const std::vector<std::string> args = WriteRow(folder, kLoops[i]);
    if (HasFatalFailure()) return nullptr;
    return std::make_unique<cPlayerProcess>(
        folder, args, std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (folder / "run").string()}});
  };
  auto ended = [&](std::size_t i, std::unique_ptr<cPlayerProcess>, std::optional<int> code) {
    const LoopCase& row = kLoops[i];
    SCOPED_TRACE(row.loop);
    EXPECT_EQ(code, 0) << "still waiting, or ended otherwise";
    const std::vector<std::string> trace = Lines(m_Folder / ("game" + std::to_string(i)) / "trace.txt");
    const int opened = Find(trace, row.opens);
    const int away = Find(trace, "activate 0 after frame " + std::to_string(row.away));
    const int back = Find(trace, "activate 1 after frame " + std::to_string(row.away));
    ASSERT_GE(opened, 0);
    EXPECT_LT(opened, away);
    EXPECT_LT(away, Find(trace, row.closes, opened)) << "the focus went inside the loop";
    EXPECT_LT(back, Find(trace, row.closes, opened)) << "and came back inside it";
    EXPECT_GT(back, away);
    const int frames = row.lifeStage ? kLifeFrames : kTalkFrames;
    EXPECT_GT(Find(trace, "frames " + std::to_string(frames) + " done"), back);
    ExpectStopOrder(trace);
  };
  PlaySideBySide(std::size(kLoops), 60000, start, ended);
}

#endif

}  // namespace
