// The play scene's own drawers in the object pass of the stage drawing: items in the pass of their
// drawing priority among the characters and shots.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "play/chara.h"
#include "play/hero.h"
#include "play/item.h"
#include "play/shot.h"
#include "play/stage_boxes.h"
#include "shell/hbt_palette.h"
#include "shell/scene_manager.h"
#include "tests/play/chara_draw_fixture.h"
#include "tests/support/alloc/allocation_count.h"

namespace {

// Every object covers the dot (kLeft + 10, kTop + 10) of the frame: no sheet has its key there.
constexpr int kLeft = 96;
constexpr int kTop = 64;
constexpr int kProbe = 10;

class ObjectDrawersTest : public CharaDrawTest {
 protected:
  void SetUp() override {
    m_OutputDir = TestOutputDir();
    CharaDrawTest::SetUp();
  }

  void TearDown() override {
    g_System.m_SystemColourCycling = 0;
    CharaDrawTest::TearDown();
  }

  void Start(BackEnd backEnd) {
    StartDrawing(backEnd);
    g_Stage.SetBoxDefaults();
    g_Stage.SetSpeedLevel(1);
    m_Scene->InstallDrawers();
  }

  // An item of the item sheet's chip `chip`, its drawn box at (kLeft, kTop).
  static cItem& PutItem(std::int16_t chip, std::uint8_t priority) {
    cItemDef def;
    def.m_ChipIndex = chip;
    def.m_DrawPriority = priority;
    cItem& item = g_ItemList.Emplace();
    item.Setup(chip, def, 0);
    item.m_X1 = kOriginX + kLeft + item.m_DrawOffsetX;
    item.m_Y1 = kOriginY + kTop + item.m_DrawOffsetY;
    item.m_OnScreen = 1;
    return item;
  }

  static cChara& PutChara(std::int8_t priority) {
    cChara& chara = g_CharaList.Emplace();
    SetUpPicture(chara, kLeft, kTop);
    chara.m_Def.m_Z = priority;
    chara.m_OnScreen = 1;
    return chara;
  }

  cShot& PutShot(std::uint8_t priority) {
    cEdShot params;
    params.m_Picture = 31;  // source (32, 16) of the shot sheet
    params.m_Byte68 = priority;
    cShotSpawn spawn;
    spawn.m_X = static_cast<std::int32_t>(kOriginX) + kLeft;
    spawn.m_Y = static_cast<std::int32_t>(kOriginY) + kTop;
    spawn.m_Vx = -1.0;
    cShot shot;
    shot.Setup(1, m_Owner, 11, params, spawn);
    return AddShot(m_Scene->m_ShotList, shot);
  }

  // Which object shows at the probe after the object pass (frozen: the item blink stays at frame 0).
  static std::string OnTop() {
    ClearFrame(0x010203);
    DrawStageObjects(&g_BackSurface, 1);
    const std::uint32_t shown = Frame(kLeft + kProbe, kTop + kProbe);
    const std::pair<std::uint32_t, const char*> pictures[] = {
        {SheetPixel(0x60, 32, 64 + kProbe, 64 + kProbe), "item chip 17"},
        {SheetPixel(0x60, 32, kProbe, 32 + kProbe), "item chip 1"},
        {SheetPixel(0x20, 32, 32 + kProbe, 32 + kProbe), "character"},
        {SheetPixel(0x50, 16, 32 + kProbe, 16 + kProbe), "shot"},
        {0x010203, "nothing"},
    };
    for (const auto& [rgb, name] : pictures)
      if (shown == rgb) return name;
    return "unknown";
  }

  std::filesystem::path m_OutputDir;
  cCharaBase m_Owner;
};

TEST_F(ObjectDrawersTest, ItemsDrawInThePassOfTheirPriority) {
  for (BackEnd backEnd : kBackEnds) {
    SCOPED_TRACE(BackEndName(backEnd));
    Start(backEnd);
    cItem& high = PutItem(17, 5);
    PutItem(1, 1);
    cChara& chara = PutChara(2);
    g_Stage.SetField(kDrawByPriority, 1);
    EXPECT_EQ(OnTop(), "item chip 17") << "priority 5 over the character's 2";
    high.m_OnScreen = 0;
    EXPECT_EQ(OnTop(), "character") << "priority 1 under it";
    chara.m_OnScreen = 0;
    EXPECT_EQ(OnTop(), "item chip 1");
    // A priority a damaged file put past 7 draws in the last pass: over a character of 6.
    high.m_OnScreen = chara.m_OnScreen = 1;
    high.m_Def.m_DrawPriority = 200;
    chara.m_Def.m_Z = 6;
    EXPECT_EQ(OnTop(), "item chip 17");

    // With the switch off the kinds decide: characters over items, shots over characters.
    g_Stage.SetField(kDrawByPriority, 0);
    EXPECT_EQ(OnTop(), "character");
    PutShot(0);
    EXPECT_EQ(OnTop(), "shot");
    ClearShots();
    g_CharaList.Clear();
    g_ItemList.Clear();
  }
}

}  // namespace
