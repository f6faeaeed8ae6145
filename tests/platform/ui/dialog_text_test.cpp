// The texts of dialogs: lines broken where a reader expects them, and labels as wide as their texts
// with the items beside them making room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/text_codec.h"
#include "platform/ui/dialog_draw.h"
#include "platform/ui/dialog_window.h"

namespace {

std::int32_t Width(const char* utf8) { return DialogTextWidth(SJ(utf8)); }

std::vector<std::string> Lines(const char* utf8, std::int32_t width) {
  std::vector<std::string> lines;
  for (std::string_view line : DialogTextLines(SJ(utf8), width)) lines.push_back(Cp932ToUtf8(std::string(line)));
  return lines;
}

class DialogTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Width("A") == 0) GTEST_SKIP() << "no dialog font installed";
  }
};

TEST_F(DialogTextTest, LinesBreakWhereAReaderWould) {
  struct {
    const char* text;
    std::int32_t width;
    std::vector<std::string> lines;
  } const cases[] = {
      // A particle stays with its word; the break comes where the next word starts.
      {"詳細な設定は環境設定ファイル「System.ini」で行って下さい。", Width("詳細な設定は環境設定ファイル「System.ini」で行っ"),
       {"詳細な設定は環境設定ファイル「System.ini」で", "行って下さい。"}},
      {"登録名(3文字まで)", Width("登録名(3文字ま"), {"登録名", "(3文字まで)"}},
      // 。 never starts a line, 「 never ends one.
      {"あいうえお。", Width("あいうえお"), {"あいうえ", "お。"}},
      {"あいう「え」", Width("あいう「"), {"あいう", "「え」"}},
      // Latin words break at blanks, which the lines do not keep; a word longer than the line
      // breaks where it must.
      {"open the file", Width("open the fi"), {"open the", "file"}},
      {"abcdefgh", Width("abc"), {"abc", "def", "gh"}},
      {"a\n\nb", 1000, {"a", "", "b"}},
      // A phrase longer than a line of its own breaks inside, filling the line.
      {"あ漢字漢字漢字漢字", Width("あ漢字漢字漢"), {"あ漢字漢字漢", "字漢字"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
}

// A dialog of 110 x 65 units: a label with an edit beside it and a button under both.
constexpr DialogItemTemplate kBesideItems[] = {
    {-1, DialogItemKind::Static, "登録名(3文字まで)", 15, 15, 56, 8},
    {10, DialogItemKind::Edit, "", 75, 12, 24, 14},
    {1, DialogItemKind::DefPushButton, "OK", 30, 35, 50, 18},
};
// A long label inside a group box, radio buttons narrower than their texts, and a label that fits.
constexpr DialogItemTemplate kGroupItems[] = {
    {-1, DialogItemKind::GroupBox, "描画モード", 15, 15, 190, 55},
    {11, DialogItemKind::RadioButton, "Direct3D", 20, 30, 42, 10},
    {12, DialogItemKind::RadioButton, "DirectDraw", 80, 30, 45, 10},
    {-1, DialogItemKind::Static, "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 20, 50, 177, 12},
    {-1, DialogItemKind::Static, "OK", 20, 80, 40, 8},
};

TEST_F(DialogTextTest, ALabelTakesItsTextsWidthAsFarAsTheDialogAllows) {
  cDialogWindow beside({1, 110, 65, false, kBesideItems}, {});
  const std::vector<sDialogItem>& b = beside.Items();
  EXPECT_EQ(b[0].rect.w, Width("登録名(3文字まで)")) << "on one line";
  EXPECT_GT(b[1].rect.x, b[0].rect.x + b[0].rect.w) << "the edit moved right of it";
  EXPECT_EQ(b[1].rect.w, DialogUnitsToPixels(24));
  EXPECT_LE(b[1].rect.x + b[1].rect.w, DialogUnitsToPixels(110)) << "still inside the dialog";
  EXPECT_EQ(b[2].rect.x, DialogUnitsToPixels(30)) << "the button under them stays";

  cDialogWindow group({2, 222, 171, true, kGroupItems}, {});
  const std::vector<sDialogItem>& g = group.Items();
  const ScreenRect box = g[0].rect;
  EXPECT_EQ(g[1].rect.w, DialogLabelWidth(g[1]));
  EXPECT_LT(g[1].rect.x + g[1].rect.w, g[2].rect.x);
  EXPECT_EQ(g[2].rect.w, DialogLabelWidth(g[2]));
  // Too long for the box: as wide as the box allows, and broken into lines there.
  EXPECT_GT(g[3].rect.w, DialogUnitsToPixels(177));
  EXPECT_LT(g[3].rect.x + g[3].rect.w, box.x + box.w);
  EXPECT_EQ(DialogTextLines(g[3].text, g[3].rect.w).size(), 2u);
  EXPECT_EQ(g[4].rect.w, DialogUnitsToPixels(40)) << "a label that fits keeps its width";
}

}  // namespace
