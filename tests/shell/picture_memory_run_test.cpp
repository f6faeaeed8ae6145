// A flow that shows a large picture at every step without an ID, each kept to the stage's end, played
// from outside: the real player, headless, holds one copy of the picture's pixels however long the
// flow runs, so its peak memory after 300 frames is that after 100.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "project/command_vocabulary.h"
#include "project/flow_command.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/support/bmp_writer.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "tests/shell/walk_stage_writer.h"
#endif

namespace {

using namespace headless_run;

#if PLAYER_HAVE_SAMPLE_GAME

constexpr const char* kPictureStage = "data\\stg4\\pictures.stg4";
// The sign's file, made 256 x 256: a copy of it per show (ten shows a frame) would add a gigabyte
// over 200 frames, while a fault found costs no more memory than a machine has.
constexpr const char* kLargePictureFile = "bmp/picture/Sign.bmp";
constexpr int kLargeSide = 256;
constexpr std::uint32_t kLargeColour = 0x0000FF;
// Only its top-left 8 x 8 dots are on the screen, at the view's bottom right, so that the hundreds
// of pictures shown cost little drawing.
constexpr int kVisible = 8;
constexpr int kShownX = 640 - kVisible;
constexpr int kShownY = 480 - kVisible;
constexpr std::int32_t kAtScreenCell = 3;
constexpr std::int32_t kUntilStageEnd = 1;
constexpr std::int32_t kTopLayer = 1;
// Growth that a copy of the picture per show cannot stay under.
constexpr long kFlatKilobytes = 64 * 1024;
constexpr int kPictureRunSeconds = 60;

// ピクチャーの表示 of the sign, without an ID, until the stage ends, at the bottom right.
cFlowCommand ShowLargePicture() {
  cFlowCommand command;
  command.m_CommandSet = kCharaCommandSet;
  command.m_CommandNumber = kCharaShowPicture;
  command.m_Params.assign(CommandParamCount(kCharaCommandSet, kCharaShowPicture), 0);
  const std::pair<int, std::int32_t> params[] = {{0, kPictureSign},
                                                  {1, kAtScreenCell},
                                                  {4, kShownX},
                                                  {5, kShownY},
                                                  {6, kTopLayer},
                                                  {7, 100},
                                                  {8, kUntilStageEnd}};
  for (const auto& [index, value] : params) command.m_Params.At(index) = value;
  return command;
}

class PictureMemoryRunTest : public HeadlessRunTest {
 protected:
  // The sample game with the large sign and a stage whose presenter shows it at every step.
  void WriteGame() {
    UseSampleGame();
    if (IsSkipped()) return;
    BmpSpec layout{.width = kLargeSide, .height = kLargeSide, .bpp = 24};
    layout.pixels.assign(static_cast<std::size_t>(kLargeSide) * kLargeSide, kLargeColour);
    std::ofstream(Game() / kLargePictureFile, std::ios::binary | std::ios::trunc) << MakeBmp(layout);

    WriteWalkStage(Game(), kPictureStage, {}, [](cStageData& stage) {
      stage.m_PlacedCharas.push_back(ActorWithFlow({ShowLargePicture()}));
    });
  }

  // The peak memory of a run of frames in KiB; the run's screenshot of its last frame in shot.
  long PeakOfRun(int frames, const fs::path& shot) {
    cPlayerProcess player(Game(),
                          {"--headless", "--frames", std::to_string(frames), kPictureStage, "--shot",
                           std::to_string(frames) + ":" + shot.string()},
                          Env());
    EXPECT_TRUE(player.Started());
    EXPECT_EQ(player.Wait(kPictureRunSeconds), 0) << "the run of " << frames << " frames";
    return player.PeakKilobytes();
  }
};

TEST_F(PictureMemoryRunTest, APictureShownAtEveryStepToTheStageEndKeepsMemoryFlat) {
  WriteGame();
  if (IsSkipped() || HasFatalFailure()) return;
  const fs::path shot100 = m_Folder / "frame100.png";
  const fs::path shot300 = m_Folder / "frame300.png";
  const long at100 = PeakOfRun(100, shot100);
  const long at300 = PeakOfRun(300, shot300);
  // The pictures are there: the corner of the sign at the view's bottom right.
  for (const fs::path& shot : {shot100, shot300})
    EXPECT_EQ(PixelAt(shot.string(), kShownX + kVisible / 2, kShownY + kVisible / 2), kLargeColour) << shot;
  EXPECT_LT(at300 - at100, kFlatKilobytes) << "peak at frame 100: " << at100 << " KiB, at frame 300: " << at300
                                           << " KiB";
}

#endif

}  // namespace
