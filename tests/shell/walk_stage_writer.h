#pragma once
// The sample game's stages, the walking stage above all, rewritten for a run from outside by the
// project's own writers: the game folder as the current directory and its records bound to the load
// context as the player binds them, the stage's banners off so that its play begins as soon as it
// has faded in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "project/command_vocabulary.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/flow.h"
#include "project/flow_command.h"
#include "project/load_context.h"
#include "project/project_paths.h"
#include "project/stage_data.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

namespace headless_run {

// The hero's cell on the walking stage, and the actor's beside it, on the screen.
constexpr int kWalkHeroColumn = 2;
constexpr int kWalkStandingRow = 10;
constexpr int kWalkActorColumn = 6;

// A command of set and number, its parameters 0 but for those given as (index, value).
inline cFlowCommand CommandWith(std::uint8_t set, std::uint8_t number,
                                std::initializer_list<std::pair<int, std::int32_t>> params) {
  cFlowCommand command;
  command.m_CommandSet = set;
  command.m_CommandNumber = number;
  command.m_Params.assign(CommandParamCount(set, number), 0);
  for (const auto& [index, value] : params) command.m_Params.At(index) = value;
  return command;
}

// The sample's presenter beside the hero, with a flow of commands that runs from the first frame
// (none when commands is empty) instead of its palette entry's flows.
inline cCharaDef ActorWithFlow(const std::vector<cFlowCommand>& commands) {
  cCharaDef actor = SampleCharaDef(kCharaPresenterDef);
  actor.m_PosX = kWalkActorColumn;
  actor.m_PosY = kWalkStandingRow;
  actor.m_StoredWord = 0xFFFFFFFFu;
  actor.m_Flows.clear();
  if (commands.empty()) return actor;
  cFlow flow;
  flow.m_Trigger = kTriggerAlways;
  flow.m_Commands.assign(commands.begin(), commands.end());
  actor.m_Flows.push_back(flow);
  return actor;
}

inline void WriteStageRecords(const char* sourceStage, const char* stageFile,
                              const std::function<void(cDatabase&)>& editDatabase,
                              const std::function<void(cStageData&)>& editStage) {
  cDatabase database;
  ASSERT_EQ(database.LoadDatabase(), 1);
  LoadContext().database = DatabaseSizesOf(database);
  LoadContext().swordTypes = &database.m_SwordTypes;
  cCommonPalette palette;
  LoadContext().commonPalette = palette.View();
  ASSERT_EQ(palette.LoadFile(ProjectPathTable[kPathCommonPalette].c_str()), 1);
  if (editDatabase) {
    editDatabase(database);
    ASSERT_EQ(database.SaveDatabase(), 1);
  }
  cStageData stage;
  cPaletteBinding binding(LoadContext().stagePalette, stage.View());
  ASSERT_EQ(stage.LoadFile(sourceStage), 1);
  stage.SetField(kStageNumberBanner, 0);
  stage.SetField(kStartBanner, 0);
  editStage(stage);
  ASSERT_EQ(stage.SaveFile(stageFile), 1);
}

// In the game folder game: the database changed and saved again by editDatabase (when given), then
// the sample's stage sourceStage, changed by editStage, saved as stageFile. A failure is the calling
// test's.
inline void WriteSampleStage(const std::filesystem::path& game, const char* sourceStage, const char* stageFile,
                             const std::function<void(cDatabase&)>& editDatabase,
                             const std::function<void(cStageData&)>& editStage) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(game);
  const cLoadContext saved = LoadContext();
  WriteStageRecords(sourceStage, stageFile, editDatabase, editStage);
  LoadContext() = saved;
  std::filesystem::current_path(previous);
}

// The same of the walking stage.
inline void WriteWalkStage(const std::filesystem::path& game, const char* stageFile,
                           const std::function<void(cDatabase&)>& editDatabase,
                           const std::function<void(cStageData&)>& editStage) {
  WriteSampleStage(game, kStageWalk, stageFile, editDatabase, editStage);
}

}  // namespace headless_run
