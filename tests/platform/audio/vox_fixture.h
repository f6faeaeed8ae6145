#pragma once
// A fresh game folder with its report log and trace, the null device, and the OGG library's
// CreateVox: the ground of the tests of the OGG players.
#include <gtest/gtest.h>

#include "platform/audio/vox.h"
#include "platform/host/audio_mixer.h"
#include "platform/host/trace.h"
#include "platform/services/log.h"
#include "tests/support/game_folder.h"

class VoxFixture : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
    OpenAudioDevice(false);
    ASSERT_TRUE(OpenTrace(m_Folder / "trace.txt"));
    const cVoxModule* module = LoadVoxModule("Vox.dll");
    ASSERT_NE(module, nullptr);
    m_CreateVox = GetVoxProc(module, "CreateVox");
    FreeVoxModule(module);
    ASSERT_NE(m_CreateVox, nullptr);
  }

  void TearDown() override {
    CloseTrace();
    CloseAudioDevice();
    SetVoxLibraryMissing(false);
    GameFolderTest::TearDown();
  }

  CreateVoxProc m_CreateVox = nullptr;
};
