// Starting a stage: the stage file read into the live stage as the loader thread reads it, its
// header kept for restarts, and the play scene's SetStage, over the sample's database and common
// palette. Each repetition is timed beside a plain read of the file's bytes (open, read, close).
// The loader thread's start and the caller's polling are left out: they wait, they do not work.
// Each start is a first start: the stage of the repetition before is let go untimed (its map and
// the records of the stage; us_end), as the end of play and the program's start leave nothing.
//
// StageLoadAndSetUp: a large stage made of the sample game's records (400 x 30 cells, the ground and
// rows of bricks, 300 walking characters with their flows, 300 coins, two layers): us_load (the
// whole start), us_set_up (SetStage's part of it), us_read, and x_read (the read's time over the
// whole start's).
//
// StageScale/W/H: the same map pattern at W x H cells (a floor row, a platform on every third cell
// of every sixth row, the hero, one walking character, one coin), its start and then one retry
// (SetStage again after a lost life): us_start, us_set_up (SetStage's part of the start), us_retry,
// us_read; the start and the retry per cell
// of the stage (ns_start_per_cell, ns_retry_per_cell), and the bytes of the live map per map cell
// and, with the margins and the cells kept for retries, per cell of the stage.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/interleaved.h"
#include "bench/stage_project.h"
#include "play/chara.h"
#include "play/map_cells.h"
#include "project/load_context.h"
#include "project/stage_data.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

namespace {

constexpr int kCellsX = 400;
constexpr int kCellsY = 30;
constexpr int kWalkers = 300;
constexpr int kCoins = 300;

// The stage as the editing program would save it: placed records naming the common palette.
bool WriteStressStage(const char* file) {
  cStageData stage;
  StartSampleStage(stage, "stress", kCellsX, kCellsY);
  for (int x = 0; x < kCellsX; ++x) {
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGroundTop, x, kCellsY - 2));
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGround, x, kCellsY - 1));
    // Rows of bricks, a gap every eight cells.
    for (int y = 8; y < kCellsY - 4; y += 6)
      if ((x + y) % 8 != 0) stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockBrick, x, y));
  }
  stage.m_PlacedCharas.push_back(PlacedChara(kCharaHeroDef, 2, kCellsY - 3));
  for (int i = 0; i < kWalkers; ++i)
    stage.m_PlacedCharas.push_back(PlacedChara(kCharaWalkerDef, 4 + i * (kCellsX - 8) / kWalkers, 7 + (i % 4) * 6));
  for (int i = 0; i < kCoins; ++i)
    stage.m_PlacedItems.push_back(PlacedItem(kItemCoin, 3 + i * (kCellsX - 6) / kCoins, 5 + (i % 4) * 6));
  stage.m_BgLayers.resize(2);
  for (cBgLayer& layer : stage.m_BgLayers) layer.SetDefaults();
  cPaletteBinding binding(LoadContext().stagePalette, stage.View());
  return stage.SaveFile(file) == 1;
}

void StageLoadAndSetUp(benchmark::State& state) {
  cStageProject project(WriteStressStage);
  if (!project.Up()) return state.SkipWithError("the stage file was not written");
  cInterleaved timing({"load", "read"});
  bool ok = true;
  double setUpSeconds = 0.0, endSeconds = 0.0;
  std::size_t blocks = 0;
  for (auto _ : state) {
    timing.Time(1, [&] { ok = project.ReadBytes() && ok; });
    timing.Time(0, [&] { ok = project.LoadAndSetUp(setUpSeconds) && ok; });
    blocks = g_Stage.m_PlacedBlocks.size();
    state.PauseTiming();
    project.EndStage(endSeconds);
    state.ResumeTiming();
  }
  if (!ok) return state.SkipWithError("the stage did not load");
  timing.Report(state);
  if (state.iterations() > 0) {
    state.counters["us_set_up"] = setUpSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["us_end"] = endSeconds / static_cast<double>(state.iterations()) * 1e6;
  }
  state.counters["file_bytes"] = static_cast<double>(project.FileBytes());
  state.counters["characters"] = static_cast<double>(g_CharaList.Size());
  state.counters["blocks"] = static_cast<double>(blocks);
}

void StageScale(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  cStageProject project([&](const char* file) { return WriteScaleStage(file, width, height); });
  if (!project.Up()) return state.SkipWithError("the stage file was not written");
  cInterleaved timing({"start", "read"});
  bool ok = true;
  double setUpSeconds = 0.0, retrySeconds = 0.0, endSeconds = 0.0;
  std::size_t blocks = 0, mapCells = 0;
  for (auto _ : state) {
    timing.Time(1, [&] { ok = project.ReadBytes() && ok; });
    timing.Time(0, [&] { ok = project.LoadAndSetUp(setUpSeconds) && ok; });
    project.Retry(retrySeconds);
    if (project.Scene().m_State == cScene::kBroken) ok = false;
    blocks = g_Stage.m_PlacedBlocks.size();
    mapCells = g_MapCells.size();
    state.PauseTiming();
    project.EndStage(endSeconds);
    state.ResumeTiming();
  }
  if (!ok) return state.SkipWithError("the stage did not start");
  timing.Report(state);
  const double n = static_cast<double>(state.iterations());
  const double cells = static_cast<double>(width) * height;
  if (n > 0) {
    state.counters["us_set_up"] = setUpSeconds / n * 1e6;
    state.counters["us_retry"] = retrySeconds / n * 1e6;
    state.counters["us_end"] = endSeconds / n * 1e6;
    state.counters["ns_retry_per_cell"] = retrySeconds / n * 1e9 / cells;
    state.counters["ns_start_per_cell"] = state.counters["us_start"] * 1e3 / cells;
  }
  state.counters["file_bytes"] = static_cast<double>(project.FileBytes());
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["map_bytes_per_cell"] = static_cast<double>(sizeof(cMapCell));
  // The live map, margins and the rows' spare ends included, and the placed cells kept for retries
  // with their indices.
  const std::size_t keptBytes = blocks * (sizeof(cMapCell) + sizeof(std::int32_t));
  state.counters["map_bytes_per_stage_cell"] = static_cast<double>(mapCells * sizeof(cMapCell) + keptBytes) / cells;
}

}  // namespace

BENCHMARK(StageLoadAndSetUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(StageScale)->Args({40, 15})->Args({400, 30})->Args({1000, 100})->Args({2000, 200})->Unit(benchmark::kMicrosecond);
