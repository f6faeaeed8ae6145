// The name-entry dialog as the window thread runs it for the game thread's request: what it shows,
// where it stores the name, and the limits of the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/text_codec.h"
#include "platform/ui/dialog_draw.h"
#include "platform/ui/dialog_loop.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/keyboard_hook.h"
#include "play/play_scene.h"
#include "project/option.h"
#include "project/window_requests.h"
#include "shell/scene_manager.h"
#include "shell/shell_dialogs.h"
#include "tests/shell/window_fixture.h"

namespace {

// Fixture that sends each name-entry request through the window thread with a scripted dialog
// answer, and records what the open dialog held at the moment it was answered, so tests can check
// it after the request returns.
class NameEntryDialogTest : public WindowThreadTest {
 protected:
  void SetUp() override {
    WindowThreadTest::SetUp();
    // The title choice decides where the name goes, so it is saved here and restored in TearDown;
    // "OLD" lets each test tell a stored name from an untouched one.
    m_SavedChoice = g_SceneManager.m_TitleChoice;
    g_Option.m_RankName = "OLD";
  }
  void TearDown() override {
    // The answerer captures this, so it is cleared first to keep it from outliving the fixture.
    SetDialogAnswerer({});
    g_SceneManager.m_TitleChoice = m_SavedChoice;
    // Tests point this at a scene they own through a unique_ptr; clearing it keeps a dangling
    // pointer out of later tests.
    g_PlayScene = nullptr;
    g_Option.m_RankName.clear();
    WindowThreadTest::TearDown();
  }
  // The request as the game thread sends it, the dialog answered with answer (UTF-8 actions).
  void Request(const std::string& answer) {
    // Runs while the dialog is still open, before the answer closes it; with no active dialog
    // window the fields keep their defaults (empty text, selection -1).
    SetDialogAnswerer([this, answer](const std::string& name) {
      m_Dialog = name;
      if (cDialogWindow* w = ActiveDialogWindow()) {
        m_Shown = w->ItemText(kNameEntryField);
        w->GetSel(kNameEntryField, &m_SelStart, &m_SelEnd);
        m_Position = w->OuterRect();
        m_Items = w->Items();
      }
      return answer;
    });
    // Starting from 0, the check below of exactly 1 proves this one request finished once.
    g_NameEntryDone = 0;
    OnGameThread<bool>([] { return SendMainWindowMessage(WM_GAME_NAMEENTRY, 0, 0).has_value(); });
    EXPECT_EQ(g_NameEntryDone.load(), 1);
  }

  std::int32_t m_SavedChoice = 0;
  std::string m_Dialog;
  std::string m_Shown;
  std::int32_t m_SelStart = -1;
  std::int32_t m_SelEnd = -1;
  ScreenRect m_Position;
  std::vector<sDialogItem> m_Items;
};

TEST_F(NameEntryDialogTest, FromTheOptionsTheCurrentNameIsShownSelectedAndTheTypedNameStored) {
  g_SceneManager.m_TitleChoice = kTitleOption;
  Request("type:ABC");
  EXPECT_EQ(m_Dialog, "name-entry");
  EXPECT_EQ(m_Shown, "OLD");
  // A selection of 0 to 3 covers all of "OLD", so typing replaces the name instead of appending to
  // it.
  EXPECT_EQ(m_SelStart, 0);
  EXPECT_EQ(m_SelEnd, 3);
  EXPECT_EQ(m_Position.x, 240);
  EXPECT_EQ(m_Position.y, 220);
  EXPECT_EQ(g_Option.m_RankName, "ABC");
  EXPECT_TRUE(Traced("dialog name-entry: 1"));
}

TEST_F(NameEntryDialogTest, AfterAStageTheNameGoesToThePlaySceneOnly) {
  g_SceneManager.m_TitleChoice = kTitleNewStory;
  auto scene = std::make_unique<cPlayScene>();
  scene->m_EntryName = "PLY";
  g_PlayScene = scene.get();
  Request("type:XY");
  EXPECT_EQ(m_Shown, "PLY");
  EXPECT_EQ(scene->m_EntryName, "XY");
  // With a play scene bound, the typed name goes to the scene and the option keeps "OLD".
  EXPECT_EQ(g_Option.m_RankName, "OLD");
}

TEST_F(NameEntryDialogTest, TheNameKeepsToThreeBytesOfWholeCharacters) {
  g_SceneManager.m_TitleChoice = kTitleOption;
  struct {
    const char* typed;  // UTF-8 actions
    const char* stored;
  } const cases[] = {
      {"type:ABCD", "ABC"},
      {"type:AB,type:ア", "AB"},
      {"type:アイ", "ア"},
      {"type:Aア", "Aア"},
      {"type:A😀", "A"},
      {"type:ｶﾅA", "ｶﾅA"},
      {"key:DELETE", ""},
  };
  for (const auto& c : cases) {
    // Reset before each case, so "key:DELETE" on the selected "OLD" leaves an empty name.
    g_Option.m_RankName = "OLD";
    Request(c.typed);
    // The stored name is CP932: "ア" takes two bytes, so "Aア" fills three and "アイ" keeps only "ア",
    // while each half-width kana takes one, so "ｶﾅA" fits.
    EXPECT_EQ(Cp932ToUtf8(g_Option.m_RankName), c.stored) << c.typed;
  }
}

TEST_F(NameEntryDialogTest, ClosingOrEscapeKeepsTheName) {
  g_SceneManager.m_TitleChoice = kTitleOption;
  // Both answers type first, then cancel, and "OLD" must survive.
  for (const char* answer : {"type:NEW,close", "type:NEW,key:ESCAPE"}) {
    Request(answer);
    EXPECT_EQ(g_Option.m_RankName, "OLD") << answer;
  }
  // Nothing bound: the dialog shows and closes, and no name changes.
  g_SceneManager.m_TitleChoice = kTitleNewStory;
  Request("type:ZZ");
  EXPECT_EQ(m_Shown, "");
  EXPECT_EQ(g_Option.m_RankName, "OLD");
}

TEST_F(NameEntryDialogTest, TheLabelReadsOnOneLineBesideTheNameField) {
  g_SceneManager.m_TitleChoice = kTitleOption;
  Request("close");
  const auto label = std::find_if(m_Items.begin(), m_Items.end(),
                                  [](const sDialogItem& item) { return item.text == SJ("登録名(3文字まで)"); });
  const auto field = std::find_if(m_Items.begin(), m_Items.end(),
                                  [](const sDialogItem& item) { return item.id == kNameEntryField; });
  ASSERT_NE(label, m_Items.end());
  ASSERT_NE(field, m_Items.end());
  // The label must fit on a single line at its own width.
  EXPECT_EQ(DialogTextLines(label->text, label->rect.w).size(), 1u);
  EXPECT_LT(label->rect.x + label->rect.w, field->rect.x);
  EXPECT_LE(field->rect.x + field->rect.w, m_Position.w) << "the field stays inside the dialog";
}

}  // namespace
