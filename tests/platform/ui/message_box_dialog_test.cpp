// The drawn message box, answered through the dialog answerer as the player would: its buttons by
// keys and clicks, Esc and the close button, a long text laid out inside the game's frame, and the
// headless form where the box cannot be shown at all.
#include "platform/ui/message_box_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "platform/ui/dialog_draw.h"
#include "platform/ui/dialog_loop.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/keyboard_hook.h"
#include "tests/support/game_folder.h"

namespace {

class MessageBoxDialogTest : public GameFolderTest {
 protected:
  void TearDown() override {
    SetDialogAnswerer({});
    CloseTrace();
    GameFolderTest::TearDown();
  }
  // Shows a box answered with answer; looks at the box first when look is given.
  int Show(std::uint32_t type, const std::string& answer, const std::string& text = SJ("テスト"),
           std::function<void(const cDialogWindow&)> look = {}) {
    SetDialogAnswerer([answer, look](const std::string& name) -> std::optional<std::string> {
      EXPECT_EQ(name, "box");
      if (look && ActiveDialogWindow()) look(*ActiveDialogWindow());
      return answer;
    });
    return RunMessageBoxDialog(nullptr, text, SJ("エラー"), type);
  }
};

TEST_F(MessageBoxDialogTest, TheButtonsAnswerToKeysAndClicks) {
  struct {
    std::uint32_t type;
    const char* answer;
    int chosen;
    const char* why;
  } const cases[] = {
      {MB_OK, "", IDOK, "Enter presses the default button"},
      {MB_YESNO | MB_ICONQUESTION, "", IDYES, "the first button is the default"},
      {MB_YESNO, "key:RIGHT", IDNO, "an arrow moves to the next button"},
      {MB_YESNOCANCEL, "key:LEFT", IDCANCEL, "the arrows go round"},
      {MB_YESNO, "key:TAB,key:SPACE", IDNO, "Tab moves, Space presses"},
      {MB_OKCANCEL, "key:ESCAPE", IDCANCEL, "Esc is Cancel"},
      {MB_YESNO, "key:ESCAPE", IDNO, "without Cancel Esc gives the last button"},
      {MB_RETRYCANCEL, "close", IDCANCEL, "the window's close button is Cancel"},
      {MB_ABORTRETRYIGNORE, "click:4", IDRETRY, "a click"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(c.type, c.answer), c.chosen) << c.why;
}

TEST_F(MessageBoxDialogTest, TheTextAndItsButtonsFitTheFrameAndTheAnswerIsTraced) {
  ASSERT_TRUE(OpenTrace(m_Folder / "trace.txt"));
  // Start-up's longest box, with a line far wider than the frame.
  const char* const utf8 =
      "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！ウインドウモード"
      "ではSystem.iniの設定と画面の色の設定を合わせて下さい！";
  const std::string text = SJ(utf8);
  int lines = 0;
  Show(MB_YESNO, "key:RIGHT", text, [&](const cDialogWindow& w) {
    const ScreenRect outer = w.OuterRect();
    EXPECT_GE(outer.x, 0);
    EXPECT_GE(outer.y, 0);
    EXPECT_LE(outer.x + outer.w, 640);
    EXPECT_LE(outer.y + outer.h, 480);
    EXPECT_EQ(w.Caption(), SJ("エラー"));
    const sDialogItem& shown = w.Items().front();
    EXPECT_EQ(shown.text, text);
    lines = static_cast<int>(DialogTextLines(shown.text, shown.rect.w).size());
    EXPECT_LE(shown.rect.y + lines * kDialogCellHeight, w.Items()[1].rect.y) << "the text stands above the buttons";
    EXPECT_EQ(w.Items()[1].text, SJ("はい"));
    EXPECT_EQ(w.Items()[2].text, SJ("いいえ"));
    const ScreenRect client = w.ClientRect();
    for (const sDialogItem& item : w.Items()) EXPECT_LE(item.rect.x + item.rect.w, client.w) << item.text;
    EXPECT_EQ(w.Focus(), IDYES);
  });
  EXPECT_GE(lines, 3) << "the long line is broken";
  CloseTrace();
  const std::string trace = ReadHostFile("trace.txt");
  EXPECT_NE(trace.find(utf8), std::string::npos);
  EXPECT_NE(trace.find("下さい！ -> 7\n"), std::string::npos);
}

TEST_F(MessageBoxDialogTest, ABoxWithoutWindowOrAnswerIsAnsweredInTheHeadlessForm) {
  ASSERT_TRUE(OpenTrace(m_Folder / "trace.txt"));
  // No desktop to open a window in.
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  EXPECT_EQ(RunMessageBoxDialog(nullptr, SJ("テスト"), SJ("エラー"), MB_YESNO), IDYES);
  for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
  CloseTrace();
  EXPECT_NE(ReadHostFile("trace.txt").find("box エラー: テスト -> 6\n"), std::string::npos);
}

}  // namespace
