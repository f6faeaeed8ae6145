// What the logic step makes of what the objects' moves report: characters leaving the map go
// silently, those falling out of the stage or crushed die; the hero's deaths by their cause, each
// with its line in the debug log; and the steps while the hero is dead, in which only shots go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "play/chara.h"
#include "play/map_cells.h"
#include "play/shot.h"
#include "tests/play/play_scene_fixture.h"

namespace {

using playtest::PlaySceneTest;

constexpr int kSoundCharaKilled = 9;
constexpr std::uint8_t kFlightPassing = 1;  // flies through blocks
constexpr std::uint8_t kKeepsRunning = 1;   // activation mode: runs off screen once activated
constexpr std::int32_t kDeathScore = 100;

class LogicOutcomeTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    NewStage();
  }
  void TearDown() override {
    LogInit(0, "EC_Game.txt");
    PlaySceneTest::TearDown();
  }

  // The standard stage at one logic step a frame (the geometry below is worked out in whole steps),
  // the hero on column 15 so that the gap is in view.
  void NewStage() {
    BuildStandardStage();
    g_Stage.SetSpeedLevel(1);
    g_PlayState.SetSpeedLevel(1);
    MoveHeroTo(15);
    m_Sounds.clear();
  }

  // The stage set up and in play, the debug log on and empty.
  void Play() {
    m_Scene->SetStage(0, 1);
    m_Scene->m_State = kPlayRunning;
    g_SaveData.m_Score = 0;
    Hero().m_Countdown = 0;
    LogInit(1, "EC_Game.txt");
  }

  // A block of solidity on stage cell (column, row).
  static void Cell(int column, int row, std::uint8_t solid = kSolid) {
    cBlock block = g_Stage.m_PlacedBlocks.At(0);
    block.m_PosX = static_cast<std::int16_t>(column);
    block.m_PosY = static_cast<std::int16_t>(row);
    block.m_Solid = solid;
    // A later placement on the same cell wins.
    g_Stage.m_PlacedBlocks.push_back(block);
  }

  // A character placed on stage cell (column, row), holding nothing, worth kDeathScore.
  static cCharaDef& PlaceChara(int column, int row, std::uint8_t flight = 0) {
    cCharaDef def = CharaDef();
    def.m_PosX = static_cast<std::int16_t>(column);
    def.m_PosY = static_cast<std::int16_t>(row);
    def.m_StoredWord = static_cast<std::uint32_t>(-1);
    def.m_Flight = flight;
    def.m_Score = kDeathScore;
    g_Stage.m_PlacedCharas.push_back(def);
    return g_Stage.m_PlacedCharas.At(g_Stage.m_PlacedCharas.Size() - 1);
  }

  // A block character flying through the map on stage cell (column, row).
  static void PlaceBlockChara(int column, int row) {
    cCharaDef& def = PlaceChara(column, row, kFlightPassing);
    def.m_BlockChara = 1;
  }

  // The n-th placed character (the hero's placement is not one).
  static cChara& Placed(int n) {
    auto it = g_CharaList.begin();
    std::advance(it, n);
    return *it;
  }

  static void PutAt(cCharaBase& c, double x1, double y1) {
    c.m_X1 = x1;
    c.m_Y1 = y1;
    c.OnMovedX();
    c.OnMovedY();
  }

  // Frames until hero 0 is dead (at most limit).
  void RunUntilHeroDies(int limit) {
    for (int frame = 0; frame < limit && Hero().m_Dead == 0; ++frame) RunFrame();
  }

  std::vector<std::string> DebugLines() const {
    std::ifstream in("EC_Game.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  int Count(int sound) const { return static_cast<int>(std::count(m_Sounds.begin(), m_Sounds.end(), sound)); }

  // The first map dot of stage column (or row) cell.
  static constexpr double Dots(int cell) { return (cell + 10) * 32.0; }
};

// A character that leaves the map goes without a sound and without its score; one that falls out of
// the stage or is crushed between two walls, or between a floor and a ceiling, dies: sound 9 and
// its score.
TEST_F(LogicOutcomeTest, CharactersLeavingTheMapGoSilentlyThoseFallingOutOrCrushedDie) {
  struct Case {
    const char* what;
    std::uint8_t flight;
    int column, row;
    double vx, vy;
    std::int32_t grow;
    void (*cells)();
    bool dies;
  };
  const Case cases[] = {
      {"flying off the left of the map", kFlightPassing, 16, 10, -6.0, 0.0, 1, [] {}, false},
      {"flying off the top of the map", kFlightPassing, 16, 10, 0.0, -6.0, 1, [] {}, false},
      {"walking into the gap", 0, 19, 14, 2.0, 0.0, 1, [] {}, true},
      {"grown between two walls",
       0, 12, 14, 0.0, 0.0, 3,
       [] {
         for (int row = 11; row < kFloorRow; ++row) {
           Cell(11, row);
           Cell(13, row);
         }
       },
       true},
      {"grown under a ceiling",
       0, 12, 14, 0.0, 0.0, 3,
       [] {
         for (int column = 10; column <= 14; ++column) Cell(column, 12);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewStage();
    c.cells();
    PlaceChara(c.column, c.row, c.flight).m_ActivationMode = kKeepsRunning;
    Play();
    cChara& chara = Placed(0);
    chara.m_Vx = c.vx;
    chara.m_Vy = c.vy;
    chara.m_Def.m_Enlargement = static_cast<std::uint8_t>(c.grow);
    chara.SetScale(c.grow, 1);
    int frames = 0;
    while (g_CharaList.Size() == 1 && frames < 400) {
      RunFrame();
      ++frames;
    }
    EXPECT_EQ(g_CharaList.Size(), 0) << "gone after " << frames << " frames";
    EXPECT_EQ(Count(kSoundCharaKilled), c.dies ? 1 : 0);
    EXPECT_EQ(g_SaveData.m_Score, c.dies ? kDeathScore : 0);
    EXPECT_EQ(Hero().m_Dead, 0);
  }
}

// Each cause of the hero's death, made by the geometry that reaches it: the debug log's last line
// names it (after the contact flags for the crushes), sound 8 plays once and the hero is dead.
TEST_F(LogicOutcomeTest, TheHerosDeathsByTheirCause) {
  // The hero rests with its box at x 808.5 .. 823.5, y 776 .. 799 on the floor's top at y 800.
  const auto floorAtRow19 = [] {
    for (cBlock& block : g_Stage.m_PlacedBlocks) block.m_PosY = 19;
    g_Stage.m_PlacedCharas.At(g_Stage.FindHeroRecord()).m_PosY = 18;
  };
  // The hero lifted 2 dots off the floor, a block character right on its head coming down 6 dots a
  // step: the hero is pressed 3 dots into the floor, more than the nudge of 1.5 dots gives back.
  const auto pressedDown = [this] {
    cHero& hero = Hero();
    PutAt(hero, hero.m_X1, 774);
    cChara& block = Placed(0);
    PutAt(block, hero.m_X1 - 8, hero.m_Y1 - 1 - 31);
    block.m_Vy = 6.0;
  };
  // The hero's right edge on the last dot before column 16; a block character 1 dot clear of its
  // left edge, coming right 6 dots a step: the hero is pushed 5.5 dots into column 16, of which the
  // nudge gives back 1.5.
  const auto pushedRight = [this] {
    cHero& hero = Hero();
    PutAt(hero, Dots(16) - 16, hero.m_Y1);
    cChara& block = Placed(0);
    PutAt(block, hero.m_X1 - 1 - 32, Dots(14));
    block.m_Vx = 6.0;
  };
  struct Case {
    const char* text;
    std::function<void()> stage;
    std::function<void()> play;
    bool contactsLogged;
  };
  const Case cases[] = {
      {"Dead 1", [] { Cell(16, 14, kSolidDeadly); }, [this] { Hero().m_Vx = 2.0; }, false},
      {"Dead 2", [] { MoveHeroTo(21); }, [] {}, false},
      {"Dead 3", floorAtRow19,
       [this] {
         // The screen scrolls up 10 dots a frame and leaves the hero below its bottom.
         m_Scene->m_ScrollY.SetAutoScroll(1, -100);
       },
       false},
      {"Dead 4", [] { Cell(15, 15, kSolidDeadly); }, [] {}, false},
      {"Dead 5",
       [floorAtRow19] {
         floorAtRow19();
         for (int column = 14; column <= 16; ++column) Cell(column, 17);
       },
       [this] {
         // Rising 1.6 dots into the ceiling from 1 dot below it, the hero is put back down by 1 dot:
         // its box then reaches the screen's bottom line, which it was above before.
         ScrollAxis& y = m_Scene->m_ScrollY;
         y.SetAutoScroll(1, 0);
         y.m_Pos = 432;
         PutAt(Hero(), Hero().m_X1, Dots(18) + 1);
         Hero().m_Vy = -2.0;
       },
       false},
      {"Dead 6", [] { PlaceBlockChara(15, 12); }, pressedDown, false},
      {"Dead 7",
       [] {
         Cell(16, 14, kSolidDeadly);
         PlaceBlockChara(14, 14);
       },
       pushedRight, false},
      {"Dead 8",
       [] {
         Cell(15, 15, kSolidDeadly);
         PlaceBlockChara(15, 12);
       },
       pressedDown, false},
      {"Dead 9",
       [] {
         Cell(16, 14);
         PlaceBlockChara(14, 14);
       },
       pushedRight, true},
      {"Dead SP",
       [] {
         for (int row = 12; row <= 14; ++row) {
           Cell(14, row);
           Cell(16, row);
         }
       },
       [this] {
         // Grown three times as wide, the hero overlaps both walls.
         Hero().m_Def.m_Enlargement = 3;
         Hero().SetScale(3, 1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NewStage();
    c.stage();
    Play();
    c.play();
    RunUntilHeroDies(60);
    EXPECT_EQ(Hero().m_Dead, 1);
    EXPECT_EQ(Count(kSoundHeroDies), 1);
    const std::vector<std::string> lines = DebugLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.text);
    const bool contacts = lines.size() >= 2 && lines[lines.size() - 2].rfind("Player[P1].LRUD = ", 0) == 0;
    EXPECT_EQ(contacts, c.contactsLogged);
  }
}

// While the hero's death plays out the characters stand still and do not expire, nor do the items;
// shots go on flying and still end on blocks.
TEST_F(LogicOutcomeTest, WhileTheHeroIsDeadOnlyShotsGoOn) {
  for (const bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "hero dead" : "hero alive");
    NewStage();
    PlaceChara(12, 14);
    PlaceItem(8);
    Cell(15, 10);
    Play();
    cChara& walker = Placed(0);
    walker.m_Vx = 1.0;
    walker.m_Life = 5;
    walker.m_InvincibleSteps = 10;
    g_ItemList.begin()->m_Life = 5;
    cEdShot params;
    params.m_Speed = 40;
    cShotSpawn spawn;
    spawn.m_X = static_cast<std::int32_t>(Dots(14));
    spawn.m_Y = static_cast<std::int32_t>(Dots(10) + 8);
    spawn.m_Vx = spawn.m_Speed = 4.0;
    cShot shot;
    shot.Setup(m_Scene->m_NextExtraId++, walker, 11, params, spawn);
    AddShot(m_Scene->m_ShotList, shot);
    spawn.m_Y = static_cast<std::int32_t>(Dots(8));
    shot.Setup(m_Scene->m_NextExtraId++, walker, 11, params, spawn);
    const cShot& flying = AddShot(m_Scene->m_ShotList, shot);
    const double walkerX = walker.m_X1;
    if (dead) Hero().Die();

    for (int frame = 0; frame < 4; ++frame) RunFrame();
    EXPECT_EQ(walker.m_X1 == walkerX, dead) << "the walker moves only while the hero lives";
    EXPECT_EQ(walker.m_InvincibleSteps, 6) << "protection runs down all the same";
    EXPECT_EQ(flying.m_X1, Dots(14) + 16);
    for (int frame = 0; frame < 6; ++frame) RunFrame();
    EXPECT_EQ(g_CharaList.Size(), dead ? 1 : 0) << "a life of 5 steps";
    EXPECT_EQ(g_ItemList.Size(), dead ? 1 : 0);
    EXPECT_EQ(flying.m_X1, Dots(14) + 40);
    ASSERT_EQ(m_Scene->m_ShotList.size(), 1u) << "the shot into the block is gone";
    EXPECT_EQ(&m_Scene->m_ShotList.front(), &flying);
  }
}

}  // namespace
