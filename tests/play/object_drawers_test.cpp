// The play scene's own drawers in the object pass of the stage drawing: items in the pass of their
// drawing priority among the characters and shots, and hero 0 with the box overlays its stage
// turns on. A picture of the overlays is kept in test_output/hero_overlays_<back-end>.png.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "play/chara.h"
#include "play/hero.h"
#include "play/item.h"
#include "play/shot.h"
#include "play/stage_boxes.h"
#include "project/save_data.h"
#include "shell/hbt_palette.h"
#include "shell/scene_manager.h"
#include "shell/startup.h"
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

// The overlay colours 208-239 as the colour names have them (red, green, blue, yellow, purple,
// violet, black, rainbow), the four of a group a little lighter each, every one its own.
void SetOverlayPalette() {
  // Red, green and blue of each name: 2 full, 1 half, 0 off.
  const int names[8][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 0}, {2, 0, 2}, {1, 0, 2}, {0, 0, 0}, {0, 2, 2}};
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 4; ++k) {
      std::uint8_t c[3];
      for (int i = 0; i < 3; ++i) c[i] = static_cast<std::uint8_t>(0x10 + 0x50 * names[n][i] + 0x10 * k);
      g_Palette[208 + 4 * n + k] = {c[0], c[1], c[2], 0};
    }
}
std::uint32_t PaletteRgb(int n) {
  return std::uint32_t{g_Palette[n].peRed} << 16 | std::uint32_t{g_Palette[n].peGreen} << 8 | g_Palette[n].peBlue;
}

// The hero's drawn box at (kHeroLeft, kHeroTop); on foot its 16 x 24 hit box stands on the box's
// bottom, 8 dots in from either side.
constexpr int kHeroLeft = 200;
constexpr int kHeroTop = 150;

struct sOverlay {
  int modeField;
  int mode, colourNumber;
};

class HeroOverlayTest : public ObjectDrawersTest {
 protected:
  void SetUp() override {
    ObjectDrawersTest::SetUp();
    // The play a hero dies in: neither a test play nor a replay, and no life left, so its last
    // dying frame ends the play instead of setting the stage up again (which replaces the hero).
    g_SaveData.Reset();
    g_TestPlay = 0;
    g_SceneManager.m_TitleChoice = kTitleFreePlay;
  }

  // Hero 0 with a body box of 24 x 30 on the bottom, a shot box of 12 x 8 and a pick-up box of
  // 16 x 16, the overlays as listed.
  cHero& PutHero(std::initializer_list<sOverlay> overlays) {
    g_Stage.SetField(StageField(39), 24);
    g_Stage.SetField(StageField(40), 30);
    for (int field : {kOverlayModeHit, kOverlayModeBody, kOverlayModeShot, kOverlayModePickup})
      g_Stage.SetField(StageField(field), 0);
    for (const sOverlay& o : overlays) {
      g_Stage.SetField(StageField(o.modeField), o.mode);
      g_Stage.SetField(StageField(o.modeField + kOverlayColourOffset), o.colourNumber);
    }
    g_Heroes.assign(1, cHero());
    cHero& hero = g_Heroes[0];
    cCharaDef def;
    def.m_ChipSource = kChipChara;
    def.m_ChipIndex = 1;
    hero.Setup(0, def, 0.0, 0.0);
    hero.m_X1 = kOriginX + kHeroLeft + hero.m_DrawOffsetX;
    hero.m_Y1 = kOriginY + kHeroTop + hero.m_DrawOffsetY;
    m_Scene->m_Heroes.assign(1, &hero);
    return hero;
  }
};

TEST_F(HeroOverlayTest, FilledAndFramedBoxesOverTheHero) {
  for (BackEnd backEnd : kBackEnds) {
    SCOPED_TRACE(BackEndName(backEnd));
    Start(backEnd);
    SetOverlayPalette();
    g_Stage.SetField(kDrawByPriority, 0);
    constexpr std::uint32_t kUnder = 0x808080;
    // The frame without overlays: the hero's picture.
    PutHero({});
    ClearFrame(kUnder);
    DrawStageObjects(&g_BackSurface, 0);
    std::vector<std::uint32_t> plain;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) plain.push_back(Frame(x, y));
    ASSERT_EQ(plain[(kHeroTop + 16) * 640 + kHeroLeft + 16], SheetPixel(0x20, 32, 16, 32 + 16)) << "the hero shows";

    // Hit box filled in colour 2, body box framed in colour 5, shot box framed in colour 7, pick-up
    // box off.
    cHero& hero = PutHero(
        {{kOverlayModeHit, 1, 2}, {kOverlayModeBody, 2, 5}, {kOverlayModeShot, 2, 7}, {kOverlayModePickup, 0, 3}});
    ClearFrame(kUnder);
    DrawStageObjects(&g_BackSurface, 0);
    EXPECT_EQ(hero.m_ScreenLeft, kHeroLeft);
    EXPECT_EQ(hero.m_ScreenTop, kHeroTop);
    const std::filesystem::path png = m_OutputDir / (std::string("hero_overlays_") + BackEndName(backEnd) + ".png");
    EXPECT_TRUE(ShowAndWriteFrame(png)) << png;

    // Largest first: the body box's frame, the hit box over it, the shot box's frame on top.
    struct sBox {
      int x, y, w, h;
      bool framed;
      std::uint32_t rgb;
    };
    const sBox boxes[] = {
        {kHeroLeft + 4, kHeroTop + 2, 24, 30, true, PaletteRgb(208 + 4 * 5)},
        {kHeroLeft + 8, kHeroTop + 8, 16, 24, false, PaletteRgb(208 + 4 * 2)},
        {kHeroLeft + 10, kHeroTop + 12, 12, 8, true, PaletteRgb(208 + 4 * 7)},
    };
    int mismatches = 0;
    for (int y = kHeroTop - 40; y < kHeroTop + 40; ++y)
      for (int x = kHeroLeft - 8; x < kHeroLeft + 40; ++x) {
        std::uint32_t expected = plain[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
        for (const sBox& b : boxes) {
          const bool inside = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
          const bool edge = x == b.x || x == b.x + b.w - 1 || y == b.y || y == b.y + b.h - 1;
          if (inside && (!b.framed || edge)) expected = b.rgb;
        }
        if (Frame(x, y) != expected && ++mismatches <= 5) ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(mismatches, 0);
    g_Heroes.clear();
  }
}

// The frame's colour at the body box's top-left corner, and the four records' counters.
TEST_F(HeroOverlayTest, FrameColourCyclesEveryEightFramesThroughItsGroup) {
  Start(BackEnd::DirectDraw);
  SetOverlayPalette();
  g_SceneManager.m_FrameRate = 60;
  cHero& hero = PutHero(
      {{kOverlayModeHit, 1, 2}, {kOverlayModeBody, 2, 5}, {kOverlayModeShot, 0, 0}, {kOverlayModePickup, 0, 0}});
  const int cornerX = kHeroLeft + 4, cornerY = kHeroTop + 2;
  // Every drawn frame counts, frozen or not (the pause thread's frames too).
  // The first two frames size the caches of the sheets; after them nothing is allocated.
  std::array<std::uint32_t, 71> shown{};
  for (int frame = 0; frame < 2; ++frame) {
    DrawStageObjects(&g_BackSurface, 0);
    shown[frame] = Frame(cornerX, cornerY);
  }
  cAllocationWatch watch;
  for (int frame = 2; frame <= 70; ++frame) {
    DrawStageObjects(&g_BackSurface, frame % 3 == 0 ? 1 : 0);
    shown[frame] = Frame(cornerX, cornerY);
  }
  EXPECT_EQ(watch.Stop(), 0);
  for (int frame = 0; frame <= 70; ++frame) ASSERT_EQ(shown[frame], PaletteRgb(228 + frame % 32 / 8)) << frame;
  for (const cBoxOverlayRec& rec : hero.m_Overlay)
    EXPECT_EQ(rec.m_Counter, rec.m_Mode == 0 ? 0 : 71 % 32) << "kind " << rec.m_Kind;

  // A dead hero is drawn dying, without its overlays.
  hero.m_Dead = 1;
  ClearFrame(0x010203);
  DrawStageObjects(&g_BackSurface, 0);
  EXPECT_EQ(Frame(cornerX, cornerY), 0x010203u);
  ASSERT_EQ(m_Scene->m_State, kPlayGameOver);
  EXPECT_EQ(hero.m_Overlay[0].m_Counter, 71 % 32);
}

TEST_F(HeroOverlayTest, AtEightBitsWithPaletteCyclingTheColourStays) {
  Start(BackEnd::DirectDraw);
  // An 8-bit display without the sheets: only the overlays are drawn.
  for (DDSURFACEDATA& record : g_SurfaceTable) DDReleaseSurface(&record);
  ASSERT_TRUE(
      DDInit(0, &m_Screen, 640, 480, 8, 0, 0, 1, 60, 1, g_SurfaceTable, g_SurfaceDescriptors, kSurfaceTableSize));
  for (int cycling : {1, 0}) {
    SCOPED_TRACE(cycling);
    g_System.m_SystemColourCycling = cycling;
    ASSERT_EQ(PaletteGroupsCycle(), cycling != 0);
    PutHero({{kOverlayModeBody, 2, 5}});
    for (int frame = 0; frame < 40; ++frame) {
      DrawStageObjects(&g_BackSurface, 0);
      // An 8-bit frame holds the palette numbers themselves.
      ASSERT_EQ(Back().Pixel(kHeroLeft + 4, kHeroTop + 2) & 0xFF, std::uint32_t(228 + (cycling ? 0 : frame % 32 / 8)))
          << frame;
    }
  }
  g_Heroes.clear();
}

}  // namespace
