#include "play/map_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <utility>

#include "tests/play/play_fixture.h"
#include "tests/support/alloc/allocation_count.h"
#include "tests/support/record_images.h"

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
  std::int32_t solid = 0;
  for (const cMapCell& cell : g_MapCells) solid += cell.m_Solid != kSolidNone ? 1 : 0;
  EXPECT_EQ(solid, 1);
}

// A few bytes of stage file name the map's size; a map the program could not hold is refused,
// however it is made up of rows and columns (the rows a power of two of cells apart).
TEST_F(MapCellsTest, AMapTooLargeForMemoryIsRefusedAsSuch) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{5000, 5000}, {65596, 15}, {2100, 1000}, {15, 200000}};
  const cStageData stage;
  for (const auto& [width, height] : sizes) {
    m_Scene->m_ScrollX.Setup(0, width, 0);
    m_Scene->m_ScrollY.Setup(1, height, 0);
    EXPECT_THROW(BuildMapCells(stage), std::bad_alloc) << width << " x " << height;
  }
}

// The empty cells carry no copy of the block record's field lists, which are built when a block is
// put in a cell: a large map costs about one small allocation a cell, not one per registered field.
TEST_F(MapCellsTest, EmptyCellsCostOneAllocationEach) {
  m_Scene->m_ScrollX.Setup(0, 1000, 0);
  m_Scene->m_ScrollY.Setup(1, 100, 0);
  cStageData stage;
  stage.m_PlacedBlocks.assign(1, cBlock());
  stage.m_PlacedBlocks[0].m_ChipIndex = 3;
  cAllocationWatch watch;
  BuildMapCells(stage);
  const int allocations = watch.Stop();
  const std::int32_t cells = g_MapCells.Size();
  ASSERT_EQ(cells, 1024 * 120);
  EXPECT_LT(allocations, cells + 100);
  EXPECT_EQ(g_MapCells.At(StageCellIndex(0, 0)).m_ChipIndex, 3);
  EXPECT_EQ(g_MapCells.At(StageCellIndex(1, 0)).m_Solid, kSolidNone);
  // Written as a record, an empty cell registers its fields as any record does.
  cBlock empty;
  empty.m_Solid = kSolidNone;
  EXPECT_EQ(FileImageOf(g_MapCells.At(StageCellIndex(1, 0))), FileImageOf(empty));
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
