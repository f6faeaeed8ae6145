#include "play/map_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "tests/play/play_fixture.h"
#include "tests/support/alloc/allocation_count.h"

namespace {

using playtest::PlayTest;

using MapCellsTest = PlayTest;

TEST_F(MapCellsTest, AStageCellLivesPastTheMarginInRowsOfAPowerOfTwo) {
  // 40 columns: 59 has 6 binary digits, rows 64 cells apart.
  ASSERT_EQ(m_Scene->m_ScrollX.m_Shift, 6);
  EXPECT_EQ(StageCellIndex(0, 0), (10 << 6) + 10);
  EXPECT_EQ(StageCellIndex(7, 3), (13 << 6) + 17);
  EXPECT_EQ(MapCellIndex(5, 2), (2 << 6) + 5);
  EXPECT_EQ(g_MapCells.Size(), 64 * 40);
}

TEST_F(MapCellsTest, PlacedBlocksFillTheirCellsAndTheRestIsEmpty) {
  cStageData stage;
  stage.m_PlacedBlocks.assign(3, cBlock());
  stage.m_PlacedBlocks[0].m_PosX = 2;
  stage.m_PlacedBlocks[0].m_PosY = 1;
  stage.m_PlacedBlocks[0].m_ChipIndex = 7;
  stage.m_PlacedBlocks[1].m_PosX = 60;  // past the row's cells: it would land in the next row
  stage.m_PlacedBlocks[1].m_PosY = 1;
  stage.m_PlacedBlocks[2].m_PosX = 0;
  stage.m_PlacedBlocks[2].m_PosY = -11;  // above the map
  BuildMapCells(stage);
  const cMapCell& placed = g_MapCells.At(StageCellIndex(2, 1));
  EXPECT_EQ(placed.m_ChipIndex, 7);
  EXPECT_EQ(placed.m_Solid, kSolid);
  EXPECT_EQ(placed.Record(), &stage.m_PlacedBlocks[0]);
  std::int32_t solid = 0, records = 0;
  for (const cMapCell& cell : g_MapCells) {
    solid += cell.m_Solid != kSolidNone ? 1 : 0;
    records += cell.Record() != nullptr ? 1 : 0;
  }
  EXPECT_EQ(solid, 1);
  EXPECT_EQ(records, 1);
}

// The map kept at the build is what a retry copies back, while the stage it was built from keeps its
// block lists and the axes stay; anything else makes the caller build again.
TEST_F(MapCellsTest, ARetryCopiesTheMapAsBuiltOnlyWhileItsStageAndAxesStand) {
  struct Case {
    const char* name;
    std::function<void(cStageData&)> change;
    bool restored;
  };
  const Case cases[] = {
      {"nothing but the cells", [](cStageData&) {}, true},
      {"the stage reset, as a read does first", [](cStageData& s) { s.Reset(); }, false},
      {"the record lists freed", [](cStageData& s) { s.FreeRecordLists(); }, false},
      {"a placed block added", [](cStageData& s) { s.m_PlacedBlocks.emplace_back(); }, false},
      {"another width", [this](cStageData&) { m_Scene->m_ScrollX.Setup(0, 100, 0); }, false},
      {"another height", [this](cStageData&) { m_Scene->m_ScrollY.Setup(1, 41, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupStage(kCellsX, kCellsY);
    cStageData stage;
    stage.m_PlacedBlocks.assign(1, cBlock());
    stage.m_PlacedBlocks[0].m_ChipIndex = 7;
    BuildMapCells(stage);
    // What play does to the cells: a summon and a latch.
    const std::int32_t placed = StageCellIndex(0, 0);
    const std::int32_t summonedAt = MapCellIndex(1, 1);
    cBlock summoned;
    summoned.m_ChipIndex = 3;
    g_MapCells.At(summonedAt).Put(summoned);
    g_MapCells.At(placed).m_ConditionLatch = 1;
    c.change(stage);
    ASSERT_EQ(RestoreMapCells(stage), c.restored);
    if (!c.restored) {
      EXPECT_EQ(g_MapCells.At(summonedAt).m_ChipIndex, 3) << "nothing copied";
      continue;
    }
    EXPECT_EQ(g_MapCells.At(summonedAt).m_ChipIndex, 0);
    EXPECT_EQ(g_MapCells.At(summonedAt).Record(), nullptr);
    EXPECT_EQ(g_MapCells.At(placed).m_ChipIndex, 7);
    EXPECT_EQ(g_MapCells.At(placed).m_ConditionLatch, 0u);
    EXPECT_EQ(g_MapCells.At(placed).Record(), &stage.m_PlacedBlocks[0]);
    EXPECT_EQ(g_MapCells.Size(), 64 * 40);
  }
  // The end of play lets the map go, and with it what a retry would copy back.
  cStageData stage;
  BuildMapCells(stage);
  FreeMapCells();
  EXPECT_EQ(g_MapCells.capacity(), 0u);
  EXPECT_FALSE(RestoreMapCells(stage));
  EXPECT_TRUE(g_MapCells.empty());
}

// The next stage of a chain is read while the fade-out still draws the map of the last one: the
// records the cells point to outlive the lists they were in until the map is built again.
TEST_F(MapCellsTest, CellsKeepTheirRecordsWhenTheStageDropsThem) {
  cBlock* record = nullptr;
  {
    cStageData stage;
    stage.m_PlacedBlocks.assign(1, cBlock());
    cBlock& block = stage.m_PlacedBlocks[0];
    block.m_ChipIndex = 7;
    block.m_Name = std::string(40, 'n');
    block.m_Conditions.resize(3);
    BuildMapCells(stage);
    record = &block;
    stage.Reset();
    EXPECT_TRUE(stage.m_PlacedBlocks.empty()) << "the stage itself starts afresh";
    stage.m_PlacedBlocks.assign(5, cBlock());
  }
  const cMapCell& cell = g_MapCells.At(StageCellIndex(0, 0));
  ASSERT_EQ(cell.Record(), record);
  EXPECT_EQ(cell.Record()->m_Name, std::string(40, 'n'));
  EXPECT_EQ(cell.Record()->m_Conditions.size(), 3u);
}

// A few bytes of stage file name the map's size; a map the program could not hold is refused,
// however it is made up of rows and columns (the rows a power of two of cells apart).
TEST_F(MapCellsTest, AMapTooLargeForMemoryIsRefusedAsSuch) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{5000, 5000}, {70000, 300}, {15, 1000000}};
  cStageData stage;
  for (const auto& [width, height] : sizes) {
    m_Scene->m_ScrollX.Setup(0, width, 0);
    m_Scene->m_ScrollY.Setup(1, height, 0);
    EXPECT_THROW(BuildMapCells(stage), std::bad_alloc) << width << " x " << height;
  }
}

// A map is its cells and nothing per cell beside them: a stage file of a few bytes that names a large
// map costs the map's 32 bytes a cell, not an allocation a cell.
TEST_F(MapCellsTest, BuildingAMapAllocatesNothingPerCell) {
  m_Scene->m_ScrollX.Setup(0, 1000, 0);
  m_Scene->m_ScrollY.Setup(1, 100, 0);
  cStageData stage;
  stage.m_PlacedBlocks.assign(1, cBlock());
  stage.m_PlacedBlocks[0].m_ChipIndex = 3;
  cAllocationWatch watch;
  BuildMapCells(stage);
  const int allocations = watch.Stop();
  ASSERT_EQ(g_MapCells.Size(), 1024 * 120);
  EXPECT_LT(allocations, 100);
  EXPECT_EQ(g_MapCells.At(StageCellIndex(0, 0)).m_ChipIndex, 3);
  EXPECT_EQ(g_MapCells.At(StageCellIndex(1, 0)).m_Solid, kSolidNone);
}

TEST_F(MapCellsTest, SolidityAppliesToAGroupUnlessTheCellExemptsIt) {
  struct Case {
    std::uint8_t solid;
    std::int8_t passGroup;
    std::int32_t group, want;
  };
  const Case cases[] = {
      {kSolid, -1, 0, 1}, {kSolid, 3, 3, 0}, {kSolid, 3, 2, 1}, {kSolidDeadly, -1, 5, 2}, {kSolidNone, -1, 0, 0},
  };
  for (const Case& c : cases) {
    cMapCell cell;
    cell.m_Solid = c.solid;
    cell.m_PassGroup = c.passGroup;
    EXPECT_EQ(IsSolidFor(cell, c.group), c.want) << int{c.solid} << " " << int{c.passGroup} << " " << c.group;
  }
}

}  // namespace
