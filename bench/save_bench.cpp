// Saves of the player's own files, made as the player makes them: each file is written whole under a
// temporary name, flushed to the disk, renamed over the file before it, and its folder flushed. What
// they cost is mostly the disk's: run it on the disk the game folder will lie on.
//
// OptionSave: the options as the option scene writes them when it is left (user_data\Option.dat).
//
// ReplaySave: a replay as F1 saves it: the live stage with its header copy, a minute of recorded
// input and the progress, over a stage of the sample's records (200 x 30 cells) started in the
// project's folder. us per save in both; file_bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "bench/stage_project.h"
#include "project/option.h"
#include "project/replay.h"
#include "project/save_data.h"
#include "project/stage_data.h"
#include "tools/sample_parts.h"

namespace {

constexpr const char* kOptionFile = "user_data\\Option.dat";
constexpr const char* kReplayFile = "user_data\\rpl4\\bench.rpl4_556";
constexpr int kReplayFrames = 60 * 60;

double FileBytes(const char* hostPath) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(hostPath, ec);
  return ec ? 0.0 : static_cast<double>(size);
}

// The game folder of both: the player's folders and the stage the replay is made over.
bool WriteSaveProject(const char* stageFile) {
  return std::filesystem::create_directories("user_data/rpl4") && WriteScaleStage(stageFile, 200, 30);
}

void OptionSave(benchmark::State& state) {
  cStageProject project(WriteSaveProject);
  if (!project.Up()) return state.SkipWithError("the game folder was not made");
  cOption options;
  bool ok = true;
  for (auto _ : state) ok = options.Save(kOptionFile) == 1 && ok;
  if (!ok) return state.SkipWithError("a save failed");
  state.counters["file_bytes"] = FileBytes("user_data/Option.dat");
}

void ReplaySave(benchmark::State& state) {
  cStageProject project(WriteSaveProject);
  if (!project.Up()) return state.SkipWithError("the stage file was not written");
  double setUpSeconds = 0.0;
  if (!project.LoadAndSetUp(setUpSeconds)) return state.SkipWithError("the stage did not start");
  cReplayRecord record;
  record.m_Seed = 12345;
  // Input that changes every few frames, as a player's does: runs of 3 to 17 frames.
  for (int frame = 0; frame < kReplayFrames; ++frame) {
    const std::uint16_t words[2] = {static_cast<std::uint16_t>((frame / 7) % 5), static_cast<std::uint16_t>((frame / 11) % 3)};
    record.RecordFrameInput(words);
  }
  bool ok = true;
  for (auto _ : state) ok = record.WriteReplayFile(kReplayFile, g_Stage, g_PlayState, g_SaveData) == 1 && ok;
  if (!ok) return state.SkipWithError("a save failed");
  state.counters["file_bytes"] = FileBytes("user_data/rpl4/bench.rpl4_556");
}

}  // namespace

BENCHMARK(OptionSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplaySave)->Unit(benchmark::kMicrosecond);
