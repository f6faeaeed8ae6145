// A walker that walks through a hero who stands in its way costs him 1 HP: his protection from the
// one who hit him outlasts the time their bodies overlap. Each walker of the story, alone on its
// stage with the hero standing in its path, and each story stage as it is with the hero standing
// on each cell of its walkers' paths in turn, played from outside: the real player, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "project/ed_move.h"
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
// A run's bound: the longest plays 15000 frames.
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

  // Run i played headless for frames, with a trace of its states.
  std::unique_ptr<cPlayerProcess> StartRun(std::size_t i, int frames) const {
    const fs::path folder = RunFolder(i);
    return std::make_unique<cPlayerProcess>(
        folder / "game",
        std::vector<std::string>{"--headless", "--frames", std::to_string(frames), "--trace",
                                 (folder / "trace.txt").string(), "--trace-state", kRunStage},
        std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (folder / "run").string()}},
        folder / "stdout.txt", folder / "stderr.txt");
  }

  // The state lines of run i, which ended with code; its folder is removed.
  std::vector<StateLine> EndedRunStates(std::size_t i, std::optional<int> code) {
    EXPECT_EQ(code, 0) << "still playing after " << kWalkerRunWorkSeconds << " s of its work, or failed";
    std::vector<StateLine> states = StateLines(Lines(RunFolder(i) / "trace.txt"));
    fs::remove_all(RunFolder(i));
    return states;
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
  for (cCharaDef& chara : stage.m_PlacedCharas)
    if (chara.m_InheritIndex == kCharaHeroDef) {
      run.heroColumn = chara.m_PosX;
      run.heroRow = chara.m_PosY;
      // His own record, not the palette's entry, so that his HP and flows are these.
      chara = SampleCharaDef(kCharaHeroDef);
      chara.m_PosX = static_cast<std::int16_t>(run.heroColumn);
      chara.m_PosY = static_cast<std::int16_t>(run.heroRow);
      chara.m_StoredWord = 0xFFFFFFFFu;
      chara.m_MaxHp = kStandingHp;
      chara.m_Flows.push_back(flow);
    }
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

#endif

}  // namespace
