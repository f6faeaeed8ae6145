// The status bar's layout and gauges, the lives text and the time limit with its warning sound.
#include <climits>
#include <vector>

#include "platform/audio/sound_effects.h"
#include "platform/host/message_queue.h"
#include "platform/host/text_codec.h"
#include "platform/services/timers.h"
#include "play/chara_base.h"
#include "play/status_bar.h"
#include "project/save_data.h"
#include "tests/play/stage_draw_fixture.h"

namespace {

using Widths = std::array<std::int32_t, kStatusBarItemCount>;

// Worked example for the first case: the widths sum to 278, leaving 638 - 278 = 360 dots, split
// into shown + 1 = 5 gaps of 72, so x runs 72, 72+100+72 = 244, 244+80+72 = 396 and 396+66+72 =
// 534. When the widths exceed 638 the gap goes negative: (638 - 800) / 3 = -54. When nothing is
// shown, the gap is 0.
TEST(StatusBarLayoutTest, ShownItemsShareTheGapsEvenly) {
  struct sCase {
    const char* name;
    Widths widths;
    std::int32_t shown, gap;
    Widths x;
  };
  // clang-format off
  const sCase cases[] = {
      {"four items",              {100, 80, 66, 32, 0}, 4, 72,  {72, 244, 396, 534, 0}},
      {"only the lives",          {0, 0, 0, 0, 48},     1, 295, {0, 0, 0, 0, 295}},
      {"nothing shown",           {0, 0, 0, 0, 0},      0, 0,   {0, 0, 0, 0, 0}},
      {"the bar filled exactly",  {638, 0, 0, 0, 0},    1, 0,   {0, 0, 0, 0, 0}},
      {"wider than the bar",      {400, 0, 400, 0, 0},  2, -54, {-54, 0, 292, 0, 0}},
  };
  // clang-format on
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cStatusBarLayout layout = LayOutStatusBar(c.widths);
    EXPECT_EQ(layout.m_Shown, c.shown);
    EXPECT_EQ(layout.m_Gap, c.gap);
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      // Hidden items (width 0) get no x check, because only shown items are placed.
      if (c.widths[i] == 0) continue;
      EXPECT_EQ(layout.m_X[i], c.x[i]) << i;
    }
  }
}

// The label's width stands in for the icon's 16 only when there is no icon. A gauge takes 50 dots
// where a number takes 16 per digit. A hidden item is 0 wide whatever its label. An INT_MAX digit
// count is expected to stop at 1 << 20, not overflow.
TEST(StatusBarLayoutTest, ItemWidthsFromLabelIconGaugeAndDigits) {
  InitRecordSettings();
  struct sCase {
    const char* name;
    std::int32_t kind, shown, icon;
    std::string label;
    std::int32_t digits, width;
  };
  const sCase cases[] = {
      {"score with a label", kStatusScore, 1, 0, "SCORE", 6, 5 * 16 + 6 * 16},
      {"score with its icon", kStatusScore, 1, 1, "SCORE", 6, 16 + 6 * 16},
      {"HP gauge with a label", kStatusHp, 1, 0, SJ("体力"), 9, 2 * 16 + 50},
      {"SP gauge with its icon", kStatusSp, 1, 1, "", 0, 16 + 50},
      {"lives not shown", kStatusLives, 0, 0, "LIFE", 2, 0},
      {"absurd digit count stays bounded", kStatusTotalScore, 1, 1, "", INT_MAX, 1 << 20},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    cStatusBarItem item;
    item.m_Shown = c.shown;
    item.m_Icon = c.icon;
    item.m_Label = c.label;
    item.m_Digits = c.digits;
    EXPECT_EQ(StatusItemWidth(c.kind, item), c.width);
  }
}

// The gauge is 50 dots long, so 16 of 48 gives 16 * 50 / 48 = 16.67, truncated to 16. Values above
// the maximum clamp to 50. A maximum of zero or below, or a negative value, gives no fill. INT_MAX
// pairs check that the product does not overflow.
TEST(StatusBarLayoutTest, GaugeFillAndItsRow) {
  struct sCase {
    std::int32_t value, maximum, fill, row;
  };
  // clang-format off
  const sCase cases[] = {
      {16, 48, 16, 160},        // 16.67 dots: the low row
      {17, 50, 17, 144},
      {50, 50, 50, 144},
      {75, 50, 50, 144},        // more than the maximum: a full gauge
      {-5, 50, 0, 160},
      {10, 0, 0, 160},          // no maximum: no fill
      {10, -3, 0, 160},
      {INT_MAX, INT_MAX, 50, 144},
      {INT_MAX, 1, 50, 144},
  };
  // clang-format on
  for (const sCase& c : cases) {
    EXPECT_EQ(GaugeFill(c.value, c.maximum), c.fill) << c.value << "/" << c.maximum;
    // The row depends only on the fill: 160 below 17 dots and 144 from 17 up.
    EXPECT_EQ(GaugeFillRow(GaugeFill(c.value, c.maximum)), c.row) << c.value << "/" << c.maximum;
  }
}

// Only 999999 turns into the infinity sign; 999998 prints as digits. The label is always put in
// front of the number or the sign.
TEST(StatusBarLayoutTest, LivesShowInfinityWhenUnlimited) {
  std::string text;
  LivesText(text, "", 999999);
  EXPECT_EQ(text, SJ("∞"));
  LivesText(text, SJ("残り"), 999999);
  EXPECT_EQ(text, SJ("残り∞"));
  LivesText(text, "x", 3);
  EXPECT_EQ(text, "x3");
  LivesText(text, "", 999998);
  EXPECT_EQ(text, "999998");
}

// SetUp hides every status item so each test shows only what it turns on. It also registers a hero
// with 16 of 48 HP in the scene. TearDown puts the saved items back so later tests see the
// start-up settings.
class StatusBarDrawTest : public StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    m_Items = g_System.m_StatusBarItems;
    for (cStatusBarItem& item : g_System.m_StatusBarItems) item.m_Shown = 0;
    m_Hero.m_Def.m_MaxHp = 48;
    m_Hero.m_Hp = 16;
    m_Scene->m_Heroes.push_back(&m_Hero);
  }
  void TearDown() override {
    g_System.m_StatusBarItems = m_Items;
    StageDrawTest::TearDown();
  }

  // Each helper reads one pixel of a source picture in that picture's coordinates, so the expected
  // colours come from the pictures the bar draws from rather than fixed values.
  static std::uint32_t Accessory(int x, int y) { return SheetPixel(0xE0, 16, x, y); }
  static std::uint32_t Window(int x, int y) { return SheetPixel(0xD8, 32, x, y); }
  static std::uint32_t Word(int x, int y) { return SheetPixel(0xE8, 32, x, y); }

  CheckedVector<cStatusBarItem> m_Items;
  cCharaBase m_Hero;
};

// The HP and SP gauges of the bar: the frame, then the fill from the low row below 17 dots, each in
// the gauge's own column of the accessory picture, after its icon.
TEST_F(StatusBarDrawTest, GaugeFillStartsInTheLowRowBelowSeventeenDots) {
  struct sGauge {
    std::int32_t kind;
    std::int32_t iconX, column;
  };
  struct sCase {
    std::int32_t value, maximum, fill, row;
  };
  // Every back end must give the same pixels, so the whole check repeats after StartDrawing for
  // each one.
  for (BackEnd backEnd : kBackEnds) {
    SCOPED_TRACE(BackEndName(backEnd));
    StartDrawing(backEnd);
    // HP's icon is at x 32 and its gauge in column 0 of the accessory picture; SP's icon is at x
    // 48 and its gauge in column 64.
    for (const sGauge& g : {sGauge{kStatusHp, 32, 0}, sGauge{kStatusSp, 48, 64}}) {
      SCOPED_TRACE(g.kind == kStatusHp ? "HP" : "SP");
      for (cStatusBarItem& item : g_System.m_StatusBarItems) item.m_Shown = 0;
      cStatusBarItem& gauge = g_System.m_StatusBarItems.At(g.kind);
      gauge.m_Shown = 1;
      gauge.m_Icon = 1;
      gauge.m_ShowNumber = 0;
      // One item 66 wide: gap (638 - 66) / 2 = 286; the icon there, the gauge 16 further.
      const int gx = 286 + 16;
      for (const sCase& c : {sCase{16, 48, 16, 160}, sCase{17, 50, 17, 144}, sCase{0, 50, 0, 160}}) {
        SCOPED_TRACE(c.value);
        // The other gauge's values are never the ones drawn.
        m_Hero.m_Hp = m_Hero.m_Sp = 48;
        m_Hero.m_Def.m_MaxHp = m_Hero.m_Def.m_MaxSp = 48;
        (g.kind == kStatusHp ? m_Hero.m_Hp : m_Hero.m_Sp) = c.value;
        (g.kind == kStatusHp ? m_Hero.m_Def.m_MaxHp : m_Hero.m_Def.m_MaxSp) = c.maximum;
        ClearFrame(0);
        DrawStatusBar(&g_BackSurface);
        // This samples every third row and every column of the gauge. The frame from row 128 goes
        // over the window background, and for dx below the fill, the fill row goes over that
        // frame.
        for (int dy = 0; dy < 16; dy += 3)
          for (int dx = 0; dx < 50; dx += 1) {
            std::uint32_t expected = Over(Accessory(g.column + dx, 128 + dy), Window(gx + dx, 3 + dy));
            if (dx < c.fill) expected = Over(Accessory(g.column + dx, c.row + dy), expected);
            ASSERT_EQ(Frame(gx + dx, 3 + dy), expected) << dx << "," << dy;
          }
        // The icon sits at the gap, 286. x 600 lies right of the only item, so only background is
        // there, and row 25 must stay clear.
        EXPECT_EQ(Frame(286 + 5, 3 + 5), Over(Accessory(g.iconX + 5, 32 + 5), Window(291, 8))) << "the icon";
        EXPECT_EQ(Frame(600, 10), Window(600, 10)) << "the bar's background";
        EXPECT_EQ(Frame(600, 25), 0u) << "below the bar";
      }
    }
    // The stage's switch hides the whole bar.
    g_Stage.SetField(kStatusBarShown, 0);
    ClearFrame(0);
    DrawStatusBar(&g_BackSurface);
    EXPECT_EQ(Frame(600, 10), 0u);
    // The switch is turned back on so the next back end draws the bar again.
    g_Stage.SetField(kStatusBarShown, 1);
  }
}

// Digit i goes at x 272 + 32 * i, y 24, copied from the digit's 32-wide cell at row 160 of the
// word picture. The samples run along the cell's diagonal.
TEST_F(StatusBarDrawTest, TimeIsThreeDigitsWithZerosInFront) {
  for (BackEnd backEnd : kBackEnds) {
    SCOPED_TRACE(BackEndName(backEnd));
    StartDrawing(backEnd);
    m_Scene->m_NoTimeLimit = 0;
    struct sCase {
      std::int32_t time;
      int digits[3];
    };
    for (const sCase& c : {sCase{10, {0, 1, 0}}, sCase{123, {1, 2, 3}}, sCase{0, {0, 0, 0}}, sCase{7, {0, 0, 7}}}) {
      SCOPED_TRACE(c.time);
      m_Scene->m_TimeLeft = c.time;
      ClearFrame(0);
      DrawTimeLimit(&g_BackSurface, 0);
      for (int i = 0; i < 3; ++i)
        for (int d = 2; d < 32; d += 9)
          EXPECT_EQ(Frame(272 + 32 * i + d, 24 + d), Word(32 * c.digits[i] + d, 160 + d)) << "digit " << i;
    }
    // With no time limit, nothing is drawn even on a counting frame.
    m_Scene->m_NoTimeLimit = 1;
    ClearFrame(0);
    DrawTimeLimit(&g_BackSurface, 1);
    EXPECT_EQ(Frame(272 + 10, 24 + 10), 0u);
  }
}

// The bound handler collects the sound number of every play-sound message the drawing posts.
TEST_F(StatusBarDrawTest, WarningSoundsOnceASecondFromTheWarningTimeDownToOne) {
  StartDrawing(BackEnd::DirectDraw);
  std::vector<std::uintptr_t> sounds;
  MainWindowQueue().BindToCurrentThread([&](const HostMessage& msg) -> std::intptr_t {
    if (msg.message == WM_GAME_PLAYSE) sounds.push_back(msg.wParam);
    return 0;
  });
  g_Stage.SetField(kTimeWarning, 10);
  std::vector<std::int32_t> warnedAt;
  // Thirteen seconds of play from 12 down to 0, the shared counter wrapping every 60 frames.
  EveryN(0, 0);
  for (std::int32_t second = 0; second <= 12; ++second) {
    m_Scene->m_TimeLeft = 12 - second;
    for (int frame = 0; frame < 60; ++frame) {
      const std::size_t before = sounds.size();
      DrawTimeLimit(&g_BackSurface, 1);
      // The time left is recorded at the frame a sound arrives, so a second that warned twice
      // would show up twice.
      if (sounds.size() != before) warnedAt.push_back(m_Scene->m_TimeLeft);
      EveryN(1, 60);
    }
  }
  // At 12 and 11 seconds the time is still above the warning time of 10, and 0 never warns, so
  // exactly ten warnings are expected.
  EXPECT_EQ(warnedAt, (std::vector<std::int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  for (std::uintptr_t sound : sounds) EXPECT_EQ(sound, static_cast<std::uintptr_t>(kTimeWarningSound));

  // Frames that do not count the time (the frozen states) never warn.
  sounds.clear();
  EveryN(0, 0);
  m_Scene->m_TimeLeft = 5;
  DrawTimeLimit(&g_BackSurface, 0);
  EXPECT_TRUE(sounds.empty());
  // The same frame with counting on warns at once, showing the 0 above is what silenced it.
  DrawTimeLimit(&g_BackSurface, 1);
  EXPECT_EQ(sounds.size(), 1u);
  // The handler holds a reference to the local sounds list, so it must be unbound before the test
  // returns. The counter is then reset for the tests after.
  MainWindowQueue().UnbindFromCurrentThread();
  EveryN(0, 0);
}

}  // namespace
