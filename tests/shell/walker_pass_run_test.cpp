// A walker that walks through a hero who stands in its way costs him 1 HP: his protection from the
// one who hit him outlasts the time their bodies overlap. Each walker of the story, alone on its
// stage with the hero standing in its path, each story stage as it is with the hero standing on
// each cell of its walkers' paths in turn, and the meadow with the hero walking in and stopping on
// each cell in turn, played from outside: the real player, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "project/ed_move.h"
#include "tests/shell/stage_attempts.h"
#include "tests/shell/walk_stage_writer.h"
#include "tests/support/walker_paths.h"
#endif

namespace {

using namespace headless_run;

#if PLAYER_HAVE_SAMPLE_GAME

struct WalkerPass {
  const char* stage;
  int walkerColumn;
  int row;  // the walker's and the hero's
  int heroColumn;
};

// Walkers set out to the left. The hero stands in the last cell before the wall or the ledge where
// the walker turns on him, its longest pass.
const WalkerPass kPasses[] = {
    {kStageMeadow, 17, 10, 15}, {kStageMeadowTwo, 6, 10, 5}, {kStageMeadowTwo, 43, 10, 41},
    {kStageHills, 20, 7, 17},  {kStageHills, 28, 8, 26},   {kStageHills, 33, 10, 31},   {kStageCastle, 13, 9, 12},
    {kStageCastle, 18, 9, 17}, {kStageCastle, 6, 10, 5},   {kStageCastle, 24, 10, 23},
};

// Long enough for the farthest walker to reach the hero and leave him again.
constexpr int kPassRunFrames = 600;
constexpr int kStartHp = 3;
// A run's bound: the longest, a row of walks into the meadow, plays 58,000 frames (13 s of work).
constexpr int kWalkerRunWorkSeconds = 120;
constexpr const char* kRunStage = "data\\stg4\\run.stg4";

class WalkerPassRunTest : public HeadlessRunTest {
 protected:
  fs::path RunFolder(std::size_t i) const { return m_Folder / ("run" + std::to_string(i)); }

  // Run i's game folder: the sample with its stage source changed by edit. False after a fatal
  // failure.
  bool WriteRunGame(std::size_t i, const char* source, const std::function<void(cStageData&)>& edit) {
    const fs::path folder = RunFolder(i);
    fs::create_directories(folder / "run");
    fs::copy(s_Sample, folder / "game", fs::copy_options::recursive);
    WriteSampleStage(folder / "game", source, kRunStage, {}, edit);
    return !HasFatalFailure();
  }

  // Run i played headless for frames, with a trace of its states; the keys of an input script when
  // given.
  std::unique_ptr<cPlayerProcess> StartRun(std::size_t i, int frames, const std::string& keys = {}) const {
    const fs::path folder = RunFolder(i);
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--trace",
                                     (folder / "trace.txt").string(), "--trace-state", kRunStage};
    if (!keys.empty()) {
      std::ofstream(folder / "input.txt") << keys;
      args.insert(args.end(), {"--input", (folder / "input.txt").string()});
    }
    return std::make_unique<cPlayerProcess>(
        folder / "game", args,
        std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (folder / "run").string()}},
        folder / "stdout.txt", folder / "stderr.txt");
  }

  // The trace of run i, which ended with code; its folder is removed.
  std::vector<std::string> EndedRunTrace(std::size_t i, std::optional<int> code) {
    EXPECT_EQ(code, 0) << "still playing after " << kWalkerRunWorkSeconds << " s of its work, or failed";
    std::vector<std::string> trace = Lines(RunFolder(i) / "trace.txt");
    fs::remove_all(RunFolder(i));
    return trace;
  }
  std::vector<StateLine> EndedRunStates(std::size_t i, std::optional<int> code) {
    return StateLines(EndedRunTrace(i, code));
  }
};

TEST_F(WalkerPassRunTest, AHeroStandingInAStoryWalkersPathLosesOneHpInItsPass) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  // The frames a pass can overlap him: the walker's box comes over his and, when it turns on him,
  // goes back the same way.
  std::vector<int> passFrames(std::size(kPasses));
  const auto nameOf = [](const WalkerPass& row) {
    return testing::Message() << row.stage << ": the walker at column " << row.walkerColumn << ", the hero at "
                              << row.heroColumn;
  };
  PlaySideBySide(
      std::size(kPasses), kWalkerRunWorkSeconds * 1000,
      [&](std::size_t i) {
        const WalkerPass& row = kPasses[i];
        SCOPED_TRACE(nameOf(row));
        const bool written = WriteRunGame(i, row.stage, [&](cStageData& stage) {
          CheckedVector<cCharaDef> kept;
          for (cCharaDef chara : stage.m_PlacedCharas) {
            if (chara.m_InheritIndex == kCharaHeroDef) {
              chara.m_PosX = static_cast<std::int16_t>(row.heroColumn);
              chara.m_PosY = static_cast<std::int16_t>(row.row);
              kept.push_back(chara);
            } else if (chara.m_PosX == row.walkerColumn && chara.m_PosY == row.row) {
              ASSERT_EQ(chara.m_InheritIndex, kCharaWalkerDef) << "no walker there";
              for (const cFlow& flow : chara.m_Flows)
                for (const cFlowCommand& command : flow.m_Commands)
                  if (command.m_Move) {
                    const int overlapDots = stage.Field(kHeroMainBoxWalkW) + stage.Field(kCharaMainBoxWalkW);
                    passFrames[i] = 2 * overlapDots * 10 / command.m_Move->m_Speed;
                  }
              kept.push_back(chara);
            }
          }
          stage.m_PlacedCharas = kept;
        });
        if (!written) return std::unique_ptr<cPlayerProcess>();
        EXPECT_GT(passFrames[i], 0) << "the walker's move";
        return StartRun(i, kPassRunFrames);
      },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        SCOPED_TRACE(nameOf(kPasses[i]));
        player.reset();
        const std::vector<StateLine> states = EndedRunStates(i, code);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front().hp, kStartHp);
        const auto hit = std::find_if(states.begin(), states.end(), [](const StateLine& l) { return l.hp < kStartHp; });
        ASSERT_NE(hit, states.end()) << "the walker never reached him";
        EXPECT_EQ(hit->hp, kStartHp - 1) << "frame " << hit->frame;
        const auto passEnd =
            std::find_if(hit, states.end(), [&](const StateLine& l) { return l.frame >= hit->frame + passFrames[i]; });
        ASSERT_NE(passEnd, states.end()) << "the run ends before the pass from frame " << hit->frame;
        const auto again = std::find_if(hit, passEnd, [](const StateLine& l) { return l.hp != kStartHp - 1; });
        EXPECT_TRUE(again == passEnd) << "HP " << again->hp << " at frame " << again->frame << ", "
                                      << again->frame - hit->frame << " frames after the walker's first hit";
      });
}

// A newcomer who waits at the start or goes on at once, then stands anywhere a walker paces, loses
// at most 1 HP in three seconds. Two walkers that came to rest on one spot off the screen (where a
// character waits) would walk on as one and take 2 HP in one frame; a walker that turns at a wall
// or a ledge just behind him comes back on him. Each story stage is played as it is, twice: the
// hero waits 0 or kLongWaitTenths at the start, then a flow of his own puts him on each cell of
// each walker's path in turn, for as long as its walker takes to come by, turn and come back.
constexpr int kFramesPerTenth = 6;
constexpr int kThreeSeconds = 180;               // frames
constexpr std::int16_t kLongWaitTenths = 167;    // 1002 frames: the walkers have long left the first screen
constexpr std::int16_t kLastWaitTenths = 32767;  // stays on the last cell
constexpr std::int32_t kStandingHp = 99;         // no death starts the stage again
constexpr int kPlayStartFrames = 120;            // the fade-in, before the flows run

// What a flow of the hero's own does.
constexpr std::int32_t kWarpToPoint = 2;
constexpr std::int32_t kAbsoluteCell = 1;

struct StandCell {
  int column = 0, row = 0;
  std::size_t path = 0;  // of the run's paths
  int tenths = 0;        // how long he stands there
};

struct StandRun {
  const char* stage = nullptr;
  std::int16_t waitTenths = 0;
  std::vector<cWalkerPath> paths;
  std::vector<StandCell> cells;
  int heroColumn = 0, heroRow = 0;
  int frames = 0;
};

cFlowCommand Timed(cFlowCommand command, std::int16_t tenths) {
  command.m_UseTime = tenths;
  return command;
}

cFlowCommand WarpTo(int column, int row) {
  cFlowCommand warp = CommandWith(kCharaCommandSet, kCharaWarp, {});
  NewEdMove(warp.m_Move);
  warp.m_Move->m_TargetMode = kWarpToPoint;
  warp.m_Move->m_CoordinateKind = kAbsoluteCell;
  warp.m_Move->m_TargetCellsX = static_cast<std::int16_t>(column);
  warp.m_Move->m_TargetCellsY = static_cast<std::int16_t>(row);
  return warp;
}

// The stage's hero made his own record, not the palette's entry, so that his HP and flows are the
// test's: many HP, so that no death starts the stage again. His cell into column and row.
cCharaDef& SturdyHero(cStageData& stage, int& column, int& row) {
  for (cCharaDef& chara : stage.m_PlacedCharas)
    if (chara.m_InheritIndex == kCharaHeroDef) {
      column = chara.m_PosX;
      row = chara.m_PosY;
      chara = SampleCharaDef(kCharaHeroDef);
      chara.m_PosX = static_cast<std::int16_t>(column);
      chara.m_PosY = static_cast<std::int16_t>(row);
      chara.m_StoredWord = 0xFFFFFFFFu;
      chara.m_MaxHp = kStandingHp;
      return chara;
    }
  ADD_FAILURE() << "no hero on the stage";
  return stage.m_PlacedCharas.At(0);
}

// The stage as the sample has it, but for the hero: many HP, and a flow that waits, then puts him
// on each cell of each walker's path in turn. The cells of a goal are left out: he would clear the
// stage there.
void WriteStandStage(cStageData& stage, StandRun& run) {
  run.paths = WalkerPaths(stage);
  std::set<std::pair<int, int>> goals;
  for (const cCharaDef& chara : stage.m_PlacedCharas)
    if (chara.m_InheritIndex == kCharaGoalDef || chara.m_InheritIndex == kCharaKingDef)
      goals.insert({chara.m_PosX, chara.m_PosY});
  for (const cItemDef& item : stage.m_PlacedItems)
    if (item.m_InheritIndex == kItemGoal) goals.insert({item.m_PosX, item.m_PosY});
  cFlow flow;
  flow.m_Trigger = kTriggerAlways;
  std::vector<cFlowCommand> commands;
  if (run.waitTenths > 0) commands.push_back(Timed(CommandWith(kCharaCommandSet, kCharaWait, {}), run.waitTenths));
  run.frames = kPlayStartFrames + run.waitTenths * kFramesPerTenth;
  for (std::size_t p = 0; p < run.paths.size(); ++p) {
    const cWalkerPath& path = run.paths[p];
    // Its walker's speed in tenths of a dot a frame. It crosses its path and back in a round and
    // comes by a hero anywhere on it once a round; a turn behind him brings it back within 200
    // frames. He stands on each cell a round and that long, and three seconds more: he may still be
    // safe from it for so long when he comes from the cell before.
    int speed = 0;
    for (const cCharaDef& chara : stage.m_PlacedCharas)
      if (chara.m_InheritIndex == kCharaWalkerDef && chara.m_PosX == path.column && chara.m_PosY == path.row)
        for (const cFlow& f : chara.m_Flows)
          for (const cFlowCommand& command : f.m_Commands)
            if (command.m_Move && command.m_Move->m_Speed > 0) speed = command.m_Move->m_Speed;
    ASSERT_GT(speed, 0) << "the walker at column " << path.column << " does not move";
    const int roundFrames = 2 * (path.last - path.first) * 32 * 10 / speed;
    const int tenths = (roundFrames + 200 + kThreeSeconds + kFramesPerTenth - 1) / kFramesPerTenth;
    for (int column = path.first; column <= path.last; ++column) {
      if (goals.count({column, path.row}) != 0) continue;
      run.cells.push_back({column, path.row, p, tenths});
      commands.push_back(WarpTo(column, path.row));
      commands.push_back(Timed(CommandWith(kCharaCommandSet, kCharaWait, {}), static_cast<std::int16_t>(tenths)));
      run.frames += tenths * kFramesPerTenth;
    }
  }
  commands.push_back(Timed(CommandWith(kCharaCommandSet, kCharaWait, {}), kLastWaitTenths));
  flow.m_Commands.assign(commands.begin(), commands.end());
  SturdyHero(stage, run.heroColumn, run.heroRow).m_Flows.push_back(flow);
}

// One HP lost.
struct HpLoss {
  unsigned frame = 0;
  int hp = 0;  // after it
};

TEST_F(WalkerPassRunTest, AHeroWhoWaitsThenStandsInAStoryWalkersPathLosesAtMostOneHpInThreeSeconds) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  std::vector<StandRun> runs;
  for (const char* stage : {kStageMeadow, kStageMeadowTwo, kStageHills, kStageCastle})
    for (const std::int16_t wait : {std::int16_t{0}, kLongWaitTenths}) {
      StandRun run;
      run.stage = stage;
      run.waitTenths = wait;
      runs.push_back(run);
    }
  const auto nameOf = [&](const StandRun& run) {
    return std::string(run.stage) + ", the hero waiting " + std::to_string(run.waitTenths * kFramesPerTenth) +
           " frames";
  };
  PlaySideBySide(
      runs.size(), kWalkerRunWorkSeconds * 1000,
      [&](std::size_t i) {
        StandRun& run = runs[i];
        SCOPED_TRACE(nameOf(run));
        if (!WriteRunGame(i, run.stage, [&](cStageData& stage) { WriteStandStage(stage, run); }))
          return std::unique_ptr<cPlayerProcess>();
        EXPECT_FALSE(run.cells.empty());
        return StartRun(i, run.frames);
      },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        const StandRun& run = runs[i];
        SCOPED_TRACE(nameOf(run));
        player.reset();
        const std::vector<StateLine> states = EndedRunStates(i, code);
        ASSERT_FALSE(states.empty());
        // Where he stands, from where he started; the warps put him on each cell as the stage did.
        const double x0 = states.front().x1, y0 = states.front().y1;
        const auto cellOf = [&](const StateLine& l) {
          return std::pair<int, int>{run.heroColumn + static_cast<int>(std::lround((l.x1 - x0) / 32)),
                                     run.heroRow + static_cast<int>(std::lround((l.y1 - y0) / 32))};
        };
        // The cells in the order he stood on them, each with its HP losses.
        std::size_t at = 0;
        bool onCells = false;
        std::vector<std::vector<HpLoss>> losses(run.cells.size());
        std::vector<int> framesOn(run.cells.size());
        for (std::size_t k = 0; k < states.size(); ++k) {
          const std::pair<int, int> cell = cellOf(states[k]);
          if (onCells && at + 1 < run.cells.size() &&
              cell == std::pair<int, int>{run.cells[at + 1].column, run.cells[at + 1].row})
            ++at;
          if (!onCells && cell == std::pair<int, int>{run.cells[0].column, run.cells[0].row}) onCells = true;
          if (!onCells) {
            EXPECT_EQ(states[k].hp, kStandingHp) << "hurt at the start, frame " << states[k].frame;
            continue;
          }
          ++framesOn[at];
          if (k > 0)
            for (int hp = states[k - 1].hp - 1; hp >= states[k].hp; --hp) losses[at].push_back({states[k].frame, hp});
        }
        std::vector<int> lossesOnPath(run.paths.size());
        for (std::size_t c = 0; c < run.cells.size(); ++c) {
          const StandCell& cell = run.cells[c];
          const cWalkerPath& path = run.paths[cell.path];
          SCOPED_TRACE(testing::Message() << "standing at column " << cell.column << ", row " << cell.row
                                          << ", on the path of the walker from column " << path.column << " ("
                                          << path.first << "-" << path.last << ")");
          EXPECT_GE(framesOn[c], cell.tenths * kFramesPerTenth - kFramesPerTenth) << "he never stood there so long";
          lossesOnPath[cell.path] += static_cast<int>(losses[c].size());
          // The first two losses too close, of each cell.
          const auto close =
              std::adjacent_find(losses[c].begin(), losses[c].end(), [](const HpLoss& a, const HpLoss& b) {
                return b.frame - a.frame < static_cast<unsigned>(kThreeSeconds);
              });
          if (close != losses[c].end())
            ADD_FAILURE() << "HP " << close->hp + 1 << " to " << close->hp << " at frame " << close->frame << ", to "
                          << close[1].hp << " at frame " << close[1].frame << ": " << close[1].frame - close->frame
                          << " frames apart";
        }
        for (std::size_t p = 0; p < run.paths.size(); ++p)
          EXPECT_GT(lossesOnPath[p], 0) << "the walker from column " << run.paths[p].column << " never reached him";
      });
}

// A newcomer who waits at the start of a half of the meadow, then goes right at his own pace and
// stops anywhere, loses at most 1 HP in three seconds, whichever walkers hit him. His protection is
// from the walker that hit him only: should another reach him within three seconds, as when he
// stops by it after the first one hit him on his way, he would lose 2. A row plays a half of the
// meadow as it is but for the hero's many HP and the goal, which walkers pass by and where a stop
// would clear the stage: he waits, goes right in its rhythm, stops as he enters a cell and stands
// three seconds; an attempt a cell, from his start to the goal's wall, all in one run of the
// player. The waits and the rhythms are spread over the rows rather than crossed: a wait only sets
// where the walkers on the screen are when he sets out.
struct WalkIn {
  const char* stage;
  const cRhythm* rhythm;
  unsigned waitSeconds;
};

const WalkIn kWalkIns[] = {
    {kStageMeadow, &kWalkHop30, 0},      {kStageMeadow, &kRunHop20, 5},     {kStageMeadow, &kRunHop90, 15},
    {kStageMeadow, &kRunHop40, 30},      {kStageMeadowTwo, &kWalkHop45, 5}, {kStageMeadowTwo, &kRunHop40, 15},
};

// A half of the meadow and where a rhythm brings the hero into each cell.
struct MeadowWays {
  const char* stage = nullptr;
  std::vector<const cRhythm*> rhythms;
  std::vector<cWalkerPath> paths;
  int width = 0, heroColumn = 0, heroRow = 0, goalColumn = 0;
  double startX = 0;  // where his box starts, in dots
  cAttemptTiming timing;
  // By rhythm, the frame of his way at which he first stands in each column past his start's.
  std::map<const cRhythm*, std::map<int, unsigned>> entries;

  int ColumnOf(const StateLine& l) const { return heroColumn + static_cast<int>(std::lround((l.x1 - startX) / 32)); }
};

// The stage as the sample has it, but for the hero's many HP and without its goal.
void WriteMeadowStage(cStageData& stage, MeadowWays& ways) {
  ways.paths = WalkerPaths(stage);
  ways.width = stage.Field(kStageWidth);
  SturdyHero(stage, ways.heroColumn, ways.heroRow);
  for (const cCharaDef& chara : stage.m_PlacedCharas)
    if (chara.m_InheritIndex == kCharaGoalDef) ways.goalColumn = chara.m_PosX;
  for (const cItemDef& item : stage.m_PlacedItems)
    if (item.m_InheritIndex == kItemGoal) ways.goalColumn = item.m_PosX;
  CheckedVector<cCharaDef> charas;
  for (const cCharaDef& chara : stage.m_PlacedCharas)
    if (chara.m_InheritIndex != kCharaGoalDef) charas.push_back(chara);
  stage.m_PlacedCharas = charas;
  CheckedVector<cItemDef> items;
  for (const cItemDef& item : stage.m_PlacedItems)
    if (item.m_InheritIndex != kItemGoal) items.push_back(item);
  stage.m_PlacedItems = items;
}

// One attempt of a walk-in run: the cell he stops as he enters, and his HP losses.
struct WalkInAttempt {
  int stopColumn = 0;
  int restColumn = 0;  // where he stood at its end
  std::vector<unsigned> losses;
  std::vector<int> lossColumns;
};

TEST_F(WalkerPassRunTest, AHeroWhoWaitsThenWalksIntoTheMeadowAndStopsLosesAtMostOneHpInThreeSeconds) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  std::vector<MeadowWays> meadow(2);
  meadow[0].stage = kStageMeadow;
  meadow[1].stage = kStageMeadowTwo;
  for (const WalkIn& row : kWalkIns)
    for (MeadowWays& ways : meadow)
      if (ways.stage == row.stage && std::count(ways.rhythms.begin(), ways.rhythms.end(), row.rhythm) == 0)
        ways.rhythms.push_back(row.rhythm);
  const auto waysOf = [&](const char* stage) -> MeadowWays& { return stage == kStageMeadow ? meadow[0] : meadow[1]; };

  // The way runs: each rhythm from the start of play for as long as a hero slower than a walk takes
  // across the stage, then the stage begun again. They show when the play of an attempt begins, too.
  std::vector<cAttemptKeys> wayScripts(meadow.size(), cAttemptKeys(kPlayBegunBy));
  PlaySideBySide(
      meadow.size(), kWalkerRunWorkSeconds * 1000,
      [&](std::size_t i) {
        MeadowWays& ways = meadow[i];
        SCOPED_TRACE(ways.stage);
        if (!WriteRunGame(i, ways.stage, [&](cStageData& stage) { WriteMeadowStage(stage, ways); }))
          return std::unique_ptr<cPlayerProcess>();
        const unsigned frames = static_cast<unsigned>(ways.width - ways.heroColumn) * 32 / 2;
        for (const cRhythm* rhythm : ways.rhythms) {
          GoRight(wayScripts[i], *rhythm, 0, frames);
          wayScripts[i].Restart(frames);
        }
        return StartRun(i, static_cast<int>(wayScripts[i].Frames()), wayScripts[i].Text());
      },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        MeadowWays& ways = meadow[i];
        SCOPED_TRACE(ways.stage);
        player.reset();
        const std::vector<std::string> trace = EndedRunTrace(i, code);
        const std::vector<StateLine> states = StateLines(trace);
        ASSERT_FALSE(states.empty());
        ways.startX = states.front().x1;
        ways.timing = wayScripts[i].Timing(PlayStartFrames(trace));
        ASSERT_GT(ways.timing.firstPlay, 0u) << "the stage never began again";
        const cAttemptKeys& script = wayScripts[i];
        for (std::size_t k = 0; k < ways.rhythms.size(); ++k) {
          std::map<int, unsigned>& entries = ways.entries[ways.rhythms[k]];
          for (const StateLine& l : states)
            if (l.frame >= script.PlayStarts()[k] && l.frame < script.Ends()[k])
              entries.emplace(ways.ColumnOf(l), l.frame - script.PlayStarts()[k]);
          EXPECT_TRUE(entries.count(ways.goalColumn) != 0)
              << ways.rhythms[k]->name << " never brought him to the goal's cell, column " << ways.goalColumn;
        }
      });
  if (HasFailure()) return;

  // The walk-in runs, a row each.
  std::vector<cAttemptKeys> scripts(std::size(kWalkIns), cAttemptKeys({}));
  std::vector<std::vector<WalkInAttempt>> attempts(std::size(kWalkIns));
  const auto nameOf = [&](const WalkIn& row) {
    return testing::Message() << row.stage << ", " << row.rhythm->name << " after " << row.waitSeconds << " s";
  };
  PlaySideBySide(
      std::size(kWalkIns), kWalkerRunWorkSeconds * 1000,
      [&](std::size_t i) {
        const WalkIn& row = kWalkIns[i];
        SCOPED_TRACE(nameOf(row));
        MeadowWays& ways = waysOf(row.stage);
        MeadowWays again;  // the way run's stage, written the same way
        if (!WriteRunGame(i, row.stage, [&](cStageData& stage) { WriteMeadowStage(stage, again); }))
          return std::unique_ptr<cPlayerProcess>();
        cAttemptKeys& script = scripts[i] = cAttemptKeys(ways.timing);
        const unsigned wait = row.waitSeconds * 60;
        for (const auto& [column, frame] : ways.entries.at(row.rhythm)) {
          if (column <= ways.heroColumn) continue;
          WalkInAttempt attempt;
          attempt.stopColumn = column;
          attempts[i].push_back(attempt);
          GoRight(script, *row.rhythm, wait, wait + frame);
          script.Restart(wait + frame + kThreeSeconds);
        }
        return StartRun(i, static_cast<int>(script.Frames()), script.Text());
      },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        const WalkIn& row = kWalkIns[i];
        SCOPED_TRACE(nameOf(row));
        const MeadowWays& ways = waysOf(row.stage);
        player.reset();
        const std::vector<std::string> trace = EndedRunTrace(i, code);
        const cAttemptKeys& script = scripts[i];
        std::vector<unsigned> began = PlayStartFrames(trace);
        began.resize(std::min(began.size(), script.PlayStarts().size()));
        ASSERT_EQ(began, script.PlayStarts()) << "the attempts did not begin where the keys expect them";
        const std::vector<StateLine> states = StateLines(trace);
        std::size_t k = 0;
        for (std::size_t s = 1; s < states.size() && k < attempts[i].size(); ++s) {
          const StateLine& l = states[s];
          if (l.frame > script.Ends()[k]) {
            ++k;
            continue;
          }
          if (l.frame < script.PlayStarts()[k]) continue;
          WalkInAttempt& attempt = attempts[i][k];
          attempt.restColumn = ways.ColumnOf(l);
          for (int hp = states[s - 1].hp - 1; hp >= l.hp; --hp) {
            attempt.losses.push_back(l.frame);
            attempt.lossColumns.push_back(attempt.restColumn);
          }
        }
        for (const WalkInAttempt& attempt : attempts[i]) {
          const auto close = std::adjacent_find(attempt.losses.begin(), attempt.losses.end(), [](unsigned a, unsigned b) {
            return b - a < static_cast<unsigned>(kThreeSeconds);
          });
          if (close != attempt.losses.end())
            ADD_FAILURE() << "stopping as he entered column " << attempt.stopColumn << " (he stood at column "
                          << attempt.restColumn << "): HP lost at frames " << *close << " and " << close[1] << ", "
                          << close[1] - *close << " frames apart";
        }
      });
  if (HasFailure()) return;

  // Every walker of both halves hit him somewhere, and he stood on each cell of its path.
  for (const MeadowWays& ways : meadow) {
    std::set<int> stood, hit;
    for (std::size_t i = 0; i < std::size(kWalkIns); ++i)
      if (kWalkIns[i].stage == ways.stage)
        for (const WalkInAttempt& attempt : attempts[i]) {
          stood.insert(attempt.restColumn);
          hit.insert(attempt.lossColumns.begin(), attempt.lossColumns.end());
        }
    for (const cWalkerPath& path : ways.paths) {
      SCOPED_TRACE(testing::Message() << ways.stage << ": the walker from column " << path.column << " ("
                                      << path.first << "-" << path.last << ")");
      EXPECT_TRUE(std::any_of(hit.begin(), hit.end(), [&](int c) { return c >= path.first - 1 && c <= path.last + 1; }))
          << "it never hit him";
      for (int column = path.first; column <= path.last; ++column)
        EXPECT_TRUE(stood.count(column) != 0) << "he never stood at column " << column;
    }
  }
}

#endif

}  // namespace
