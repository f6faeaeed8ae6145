// The writers at an older format version, as the seed files of the fuzz targets are made: a file
// holds what its version held and no more, so the reader of that version takes the whole of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/services/record.h"
#include "project/replay.h"
#include "project/save_data.h"
#include "project/system_data.h"
#include "tests/project/stage_fixture.h"
#include "tests/support/record_images.h"

namespace {

using stagetest::StageTest;

// Both sides of every change of these files' layouts: the screen-out rules (125), the end marker
// (173) and the replay's progress (173), the system sections (186, 191, 202, 501) and the saved
// flags (501).
constexpr std::uint32_t kVersions[] = {100, 124, 125, 172, 173, 185, 186, 190, 191, 201, 202, 500, 501, 555, 556};

std::uint32_t VersionWord(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(bytes.at(0)) | static_cast<std::uint32_t>(bytes.at(1)) << 8 |
         static_cast<std::uint32_t>(bytes.at(2)) << 16 | static_cast<std::uint32_t>(bytes.at(3)) << 24;
}

// Writes record at version and reads the bytes into a fresh record of its class: not damaged, and
// nothing of the file is left over.
template <class Record>
void ExpectReadWhole(Record& record, std::uint32_t version) {
  std::vector<std::uint8_t> bytes;
  {
    cOldVersionWriting old(version);
    bytes = FileImageOf(record);
  }
  ASSERT_EQ(VersionWord(bytes), version);
  Record again;
  cRecordReader in(bytes);
  again.Read(in);
  EXPECT_FALSE(in.Damaged());
  EXPECT_EQ(in.Left(), 0u);
}

void FillStage(cStageData& stage) {
  stage.m_Name = "old";
  stage.m_PlacedCharas.push_back(stagetest::Hero());
  stage.m_BgLayers.resize(2);
  stage.m_Texts.resize(1);
  stage.m_Texts[0].m_Text = "memo";
}

TEST_F(StageTest, FilesWrittenAtOlderVersionsReadBackWhole) {
  for (std::uint32_t version : kVersions) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    cStageData stage;
    FillStage(stage);
    ExpectReadWhole(stage, version);

    cSystemData system;
    ExpectReadWhole(system, version);

    cSaveData save;
    save.m_StageName = "w01-1.";
    save.RecordStageScore("w01-1.", 1200);
    ExpectReadWhole(save, version);
  }
  EXPECT_EQ(g_CurrentVersion, kRecordVersion);
}

// A replay file holds the stage, the streams and, from 173 on, the progress of the start.
TEST_F(StageTest, ReplaysWrittenAtOlderVersionsReadBackWithTheirProgress) {
  for (std::uint32_t version : kVersions) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    cStageData stage;
    FillStage(stage);
    cStageData header;
    header.CopyHeaderFrom(stage);
    cReplayRecord replay;
    replay.m_Seed = 77;
    const std::uint16_t words[2] = {3, 1};
    replay.RecordFrameInput(words);
    cSaveData progress;
    progress.m_Score = 450;
    {
      cOldVersionWriting old(version);
      ASSERT_EQ(replay.WriteReplayFile("old.rpl4_556", stage, header, progress), 1);
    }

    cStageData readStage;
    cStageData readHeader;
    cReplayRecord read;
    cSaveData readProgress;
    readProgress.m_Score = 9;
    ASSERT_EQ(read.ReadReplayFile("old.rpl4_556", readStage, readHeader, readProgress), 1);
    EXPECT_EQ(read.m_Seed, 77u);
    EXPECT_EQ(read.m_ValuesA, replay.m_ValuesA);
    EXPECT_EQ(readStage.m_Texts.at(0).m_Text, "memo");
    EXPECT_EQ(readProgress.m_Score, version >= kReplayProgressSince ? 450 : 9);
  }
  EXPECT_TRUE(m_Boxes.empty());
}

}  // namespace
