// A walker that walks through a hero who stands in its way costs him 1 HP: his protection from the
// one who hit him outlasts the time their bodies overlap. Each walker of the story, alone on its
// stage with the hero standing in its path, played from outside: the real player, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "project/ed_move.h"
#include "tests/shell/walk_stage_writer.h"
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
// the walker turns on him, its longest pass; the meadow's first walker starts at its wall, so he
// stands before the stone at the other end of its path.
const WalkerPass kPasses[] = {
    {kStageMeadow, 8, 10, 13}, {kStageMeadow, 17, 10, 15}, {kStageMeadowTwo, 6, 10, 5}, {kStageMeadowTwo, 24, 10, 22},
    {kStageHills, 20, 7, 17},  {kStageHills, 28, 8, 26},   {kStageHills, 33, 10, 31},   {kStageCastle, 13, 9, 12},
    {kStageCastle, 18, 9, 17}, {kStageCastle, 6, 10, 5},   {kStageCastle, 24, 10, 23},
};

// Long enough for the farthest walker to reach the hero and leave him again.
constexpr int kPassRunFrames = 600;
constexpr int kStartHp = 3;

using WalkerPassRunTest = HeadlessRunTest;

TEST_F(WalkerPassRunTest, AHeroStandingInAStoryWalkersPathLosesOneHpInItsPass) {
  UseSampleGame();
  if (IsSkipped()) return;
  for (std::size_t i = 0; i < std::size(kPasses); ++i) {
    const WalkerPass& row = kPasses[i];
    SCOPED_TRACE(testing::Message() << row.stage << ": the walker at column " << row.walkerColumn << ", the hero at "
                                    << row.heroColumn);
    // The frames a pass can overlap him: the walker's box comes over his and, when it turns on him,
    // goes back the same way.
    int passFrames = 0;
    const std::string stageFile = "data\\stg4\\pass" + std::to_string(i) + ".stg4";
    WriteSampleStage(Game(), row.stage, stageFile.c_str(), {}, [&](cStageData& stage) {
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
                passFrames = 2 * overlapDots * 10 / command.m_Move->m_Speed;
              }
          kept.push_back(chara);
        }
      }
      stage.m_PlacedCharas = kept;
    });
    if (HasFatalFailure()) return;
    ASSERT_GT(passFrames, 0) << "the walker's move";

    const std::string trace = Trace(("pass" + std::to_string(i) + ".txt").c_str());
    ASSERT_EQ(
        Run({"--headless", "--frames", std::to_string(kPassRunFrames), "--trace", trace, "--trace-state", stageFile}),
        0);
    const std::vector<StateLine> states = StateLines(Lines(trace));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().hp, kStartHp);
    const auto hit = std::find_if(states.begin(), states.end(), [](const StateLine& l) { return l.hp < kStartHp; });
    ASSERT_NE(hit, states.end()) << "the walker never reached him";
    EXPECT_EQ(hit->hp, kStartHp - 1) << "frame " << hit->frame;
    const auto passEnd =
        std::find_if(hit, states.end(), [&](const StateLine& l) { return l.frame >= hit->frame + passFrames; });
    ASSERT_NE(passEnd, states.end()) << "the run ends before the pass from frame " << hit->frame;
    const auto again = std::find_if(hit, passEnd, [](const StateLine& l) { return l.hp != kStartHp - 1; });
    EXPECT_TRUE(again == passEnd) << "HP " << again->hp << " at frame " << again->frame << ", "
                                  << again->frame - hit->frame << " frames after the walker's first hit";
  }
}

#endif

}  // namespace
