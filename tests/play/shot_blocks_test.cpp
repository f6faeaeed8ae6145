// Shots against map cells: a shot up to a cell wide tests its four corners, a wider one a grid of
// points 32 dots apart ending at its far edges; passing shots and exempt groups are never stopped.
#include <climits>

#include "platform/services/random.h"
#include "play/flow_seam.h"
#include "play/shot.h"
#include "tests/play/shot_fixture.h"

namespace {

using playtest::ShotTest;

// The shot's top left lies 31 dots into map column 20 and 16 dots into row 20; one solid cell at
// (20 + dc, 20 + dr).
TEST_F(ShotTest, BlockSamplesByWidth) {
  constexpr std::int32_t kColumn = 20;
  constexpr std::int32_t kRow = 20;
  struct Case {
    const char* what;
    std::int32_t w, h, dc, dr;
    std::uint8_t passes;
    std::int8_t exemptGroup;
    std::int32_t hits;
  };
  const Case cases[] = {
      {"40 wide: its last column at x + 39", 40, 16, 2, 0, 0, -1, 1},
      {"32 wide: corners only, x + 31", 32, 16, 2, 0, 0, -1, 0},
      {"40 wide and 64 high: the row at y + 32", 40, 64, 0, 1, 0, -1, 1},
      {"32 wide and 64 high: corners only", 32, 64, 0, 1, 0, -1, 0},
      {"a corner", 16, 16, 0, 0, 0, -1, 1},
      {"passing blocks", 16, 16, 0, 0, 1, -1, 0},
      {"a cell exempting the shot's group", 16, 16, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetupStage(kCellsX, kCellsY);
    SolidCell(kColumn + c.dc, kRow + c.dr, c.exemptGroup);
    cEdShot params = Params();
    params.m_BlockPassing = c.passes;
    cShot& shot = Fire(Hero(), params, Spawn(Dot(kColumn) + 31, Dot(kRow) + 16, 0.0, 0.0));
    ASSERT_EQ(shot.m_Group, 0);
    shot.m_Width = c.w;
    shot.m_Height = c.h;
    shot.ClampX();
    shot.ClampToStageY(2);
    EXPECT_EQ(ShotHitsBlock(shot), c.hits) << c.what;
  }
}

// Appearance conditions that draw a number of the game's generator and never hold: every test of a
// cell that has them costs one draw.
class cDrawingConditions final : public cEventScripts {
 public:
  void RunTriggeredFlows(cCharaBase&, std::int32_t) override {}
  void AddFlows(cCharaBase&, const CheckedVector<cFlow>&, std::int32_t, std::int32_t, std::int32_t) override {}
  std::int32_t RunFlows(cChara&, std::int32_t) override { return 0; }
  std::int32_t RunFlows(cHero&, std::int32_t) override { return 0; }
  std::int32_t RunFlowCommands(cCharaBase&, const CheckedVector<cFlowCommand>&) override { return 0; }
  std::int32_t CheckCellConditions(cMapCell&) override {
    GameRand();
    return 0;
  }
  std::int32_t CheckCharaConditions(cCharaBase&) override { return 1; }
  std::int32_t CheckItemConditions(cItem&) override { return 1; }
};

// The numbers drawn since the generator was seeded with seed, as far as 1000; -1 beyond.
int DrawsSince(std::uint32_t seed) {
  const std::uint32_t now = GameRandState();
  GameSrand(seed);
  for (int draws = 0; draws <= 1000; ++draws) {
    if (GameRandState() == now) return draws;
    GameRand();
  }
  return -1;
}

// A cell with such conditions under a shot is tested once for each of the shot's sample points in
// it: the four corners of a shot up to a cell wide, else the points 32 dots apart on each axis with
// the last at the far edge. Points beyond the map test nothing; those inside keep their places.
TEST_F(ShotTest, ACellIsTestedOnceForEachSamplePointInIt) {
  constexpr std::uint32_t kSeed = 12345;
  constexpr double kFar = -100000000.0;  // a multiple of 32 dots: the points fall on cell edges
  struct Case {
    const char* what;
    double x, y;
    std::int32_t w, h;
    std::int32_t column, row;  // the cell with the conditions
    int draws;
  };
  const Case cases[] = {
      {"40 x 16 at the map's origin, cell 1: x + 32 and x + 39 on rows y and y + 15", 0, 0, 40, 16, 1, 0, 4},
      {"40 x 16 at the map's origin, cell 0: x only", 0, 0, 40, 16, 0, 0, 2},
      {"16 x 16 inside one cell: its four corners", 0, 0, 16, 16, 0, 0, 4},
      {"32 x 64: the corners alone, two on the lower row", 0, 0, 32, 64, 0, 1, 2},
      {"40 x 64: x + 32 and x + 39 on rows y + 32 and y + 63", 0, 0, 40, 64, 1, 1, 4},
      {"65 wide: its last dot is the point x + 64, sampled once", 0, 0, 65, 16, 2, 0, 2},
      {"33 wide at x = 31: x + 32 is the last dot, in the next cell", 31, 0, 33, 1, 1, 0, 1},
      {"starting 20 dots left of the map: the points keep their places", -20, 0, 120, 16, 3, 0, 2},
      {"starting 20 dots above the map", 0, -20, 40, 120, 1, 3, 2},
      {"ending past the map's far corner", Dot(kCellsX + 18) + 8, Dot(kCellsY + 18) + 8, 200, 200, kCellsX + 19,
       kCellsY + 19, 1},
      {"10^9 dots over the whole map: a point in each cell", kFar, kFar, 1000000000, 1000000000, 7, 9, 1},
  };
  cDrawingConditions conditions;
  cEventScripts* const before = SetEventScripts(&conditions);
  cBlock block;
  block.m_Solid = kSolid;
  block.m_Conditions.assign(1, cConditionDef());
  for (const Case& c : cases) {
    SetupStage(kCellsX, kCellsY);
    MapCellAt(c.column, c.row).Put(block);
    cEdShot params = Params();
    params.m_BlockPassing = 0;
    cShot& shot = Fire(Hero(), params, Spawn(Dot(5), Dot(5), 0.0, 0.0));
    shot.m_X1 = c.x;
    shot.m_Y1 = c.y;
    shot.m_Width = c.w;
    shot.m_Height = c.h;
    shot.m_CellX1 = DotToTile(c.x);
    shot.m_CellY1 = DotToTile(c.y);
    shot.m_CellX2 = DotToTile(c.x + c.w - 1);
    shot.m_CellY2 = DotToTile(c.y + c.h - 1);
    GameSrand(kSeed);
    EXPECT_EQ(ShotHitsBlock(shot), 0) << c.what;
    EXPECT_EQ(DrawsSince(kSeed), c.draws) << c.what;
    ClearShots();
  }
  SetEventScripts(before);
}

// A shot (or swing) far larger than the map, or reaching to the end of 32 bits, tests only its
// sample points inside the map: it ends at once where visiting every point 32 dots apart would take
// years.
TEST_F(ShotTest, AShotLargerThanTheMapTestsOnlyTheMapCellsUnderIt) {
  const std::int32_t columns = m_Scene->m_ScrollX.m_CellCount;
  const std::int32_t rows = m_Scene->m_ScrollY.m_CellCount;
  constexpr std::int32_t kHuge = 1000000000;
  struct Case {
    const char* what;
    double x, y;
    std::int32_t w, h;
    std::int32_t column, row;  // the solid cell; -1 none
    std::int32_t hits;
  };
  const Case cases[] = {
      {"over the whole map, its last cell solid", -1e8, -1e8, kHuge, kHuge, columns - 1, rows - 1, 1},
      {"over the whole map, its first cell solid", -1e8, -1e8, kHuge, kHuge, 0, 0, 1},
      {"over the whole map, nothing solid", -1e8, -1e8, kHuge, kHuge, -1, -1, 0},
      {"from the last cell to the end of 32 bits", Dot(columns - 1), Dot(rows - 1), INT_MAX, INT_MAX, columns - 1,
       rows - 1, 1},
      {"from the end of 32 bits onward", 2147483000.0, 2147483000.0, INT_MAX, INT_MAX, columns - 1, rows - 1, 0},
      {"ending just left of a solid cell", Dot(2) - kHuge, Dot(3), kHuge, 40, 2, 3, 0},
      {"ending on its first dot", Dot(2) - kHuge + 1, Dot(3), kHuge, 40, 2, 3, 1},
  };
  for (const Case& c : cases) {
    SetupStage(kCellsX, kCellsY);
    if (c.column >= 0) SolidCell(c.column, c.row);
    cEdShot params = Params();
    params.m_BlockPassing = 0;
    cShot& shot = Fire(Hero(), params, Spawn(Dot(5), Dot(5), 0.0, 0.0));
    shot.m_X1 = c.x;
    shot.m_Y1 = c.y;
    shot.m_Width = c.w;
    shot.m_Height = c.h;
    EXPECT_EQ(ShotHitsBlock(shot), c.hits) << c.what;
  }
}

TEST_F(ShotTest, AStepRemovesAShotThatRanIntoABlock) {
  SolidCell(30, 20);
  cEdShot params = Params(40);
  params.m_BlockPassing = 0;
  Fire(Hero(), params, Spawn(Dot(29), Dot(20), 4.0, 0.0));
  cEdShot passing = Params(40);
  const cShot& other = Fire(Hero(), passing, Spawn(Dot(29), Dot(20) + 1, 4.0, 0.0));
  for (int step = 0; step < 5; ++step) StepShots(2);
  ASSERT_EQ(m_Scene->m_ShotList.size(), 1u);
  EXPECT_EQ(&m_Scene->m_ShotList.front(), &other);
  EXPECT_EQ(m_Scene->m_GroupShots.At(0).Size(), 1);
  EXPECT_DOUBLE_EQ(other.m_X1, Dot(29) + 20.0);
}

}  // namespace
