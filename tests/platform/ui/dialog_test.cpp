// Modal dialogs without a window: the bound controls, the edit's limits as keys and typed text
// change it, the keyboard hook's copies, mouse clicks, the answers of headless runs, and how the
// dialog is drawn.
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/input_devices.h"
#include "platform/host/text_codec.h"
#include "platform/ui/dialog_draw.h"
#include "platform/ui/dialog_loop.h"

namespace {

constexpr std::int32_t kEdit = 10;
constexpr std::int32_t kCheck = 11;
constexpr std::int32_t kRadioA = 12;
constexpr std::int32_t kRadioB = 13;
constexpr std::int32_t kOk = 1;

// Each row gives id, kind, text, then x, y, width and height in dialog units, with an optional
// flag last. The order counts: LosingTheFocusCallsOnLeaveAndNotTheLimits expects Tab from the edit
// to land on the check box, the next row.
constexpr DialogItemTemplate kItems[] = {
    {kEdit, DialogItemKind::Edit, "", 10, 10, 60, 14},
    {kCheck, DialogItemKind::CheckBox, "check", 10, 30, 60, 10},
    {kRadioA, DialogItemKind::RadioButton, "A", 10, 45, 30, 10, true},
    {kRadioB, DialogItemKind::RadioButton, "B", 50, 45, 30, 10},
    {kOk, DialogItemKind::DefPushButton, "OK", 10, 60, 50, 14, true},
};
// The second and third numbers are the width and height in units. TheDialogIsDrawnOverTheFrame
// expects the outer width to be 120 * 3 / 2 + 6 = 186 pixels.
constexpr DialogTemplate kTemplate{500, 120, 80, true, kItems};

// A dialog with one edit, a check box and a pair of radio buttons, each bound; it notes every
// message its procedure receives and how often the edit lost the focus.
class cTestDialog : public cDialog {
 public:
  // Counts OnLeave calls, so a test can check that moving the focus off the edit calls it exactly
  // once.
  struct cLeaveEdit : cEditCtrl {
    int leaves = 0;
    void OnLeave() override { ++leaves; }
  };

  cTestDialog() {
    Setup(kTemplate, nullptr, 0, nullptr);
    m_Name = "test";
  }
  // The base runs first. Then the controls are bound and listed in m_Controls before
  // ValuesToControls copies the bound values into them. The focus goes to the edit, so typed text
  // lands there with the caret at the start; that is why "new" ends up before "old". m_Desc must
  // be filled before DoModal, because Init reads it here.
  void OnInitDialog(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    m_EditCtrl.Init(this, m_Desc);
    m_CheckCtrl.Attach(this, kCheck);
    // Both radio buttons share m_Choice: A stands for 1 and B for 2. With m_Choice at its start
    // value of 1, A comes up checked.
    m_CheckCtrl.m_Value = &m_Checked;
    m_RadioA.Attach(this, kRadioA);
    m_RadioA.m_Value = &m_Choice;
    m_RadioA.m_Selected = 1;
    m_RadioB.Attach(this, kRadioB);
    m_RadioB.m_Value = &m_Choice;
    m_RadioB.m_Selected = 2;
    // ValuesToControls and ControlsToValues work through this list, so a control left out of it
    // would be neither filled nor stored.
    m_Controls = {&m_EditCtrl, &m_CheckCtrl, &m_RadioA, &m_RadioB};
    ValuesToControls();
    Window()->SetFocusItem(kEdit);
  }
  // Every message is recorded before the base handles it, including the ones the keyboard hook
  // copies in, so Count can see them.
  std::intptr_t WndProc(HWND hWnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    m_Messages.push_back({message, wParam});
    return cDialog::WndProc(hWnd, message, wParam, lParam);
  }
  // Only a BN_CLICKED from OK stores the controls and ends with 1. IDCANCEL ends with 0 without
  // ControlsToValues, so the bound values stay as they were.
  void OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnCommand(wParam, lParam);
    const std::uint32_t id = LOWORD(wParam);
    if (id == kOk && HIWORD(wParam) == BN_CLICKED) {
      ControlsToValues();
      End(1);
    } else if (id == IDCANCEL) {
      End(0);
    }
  }
  // Adds the bool of each comparison, counting the pairs whose message and wParam both match.
  int Count(std::uint32_t message, std::uintptr_t wParam) const {
    int n = 0;
    for (const auto& [m, w] : m_Messages) n += m == message && w == wParam;
    return n;
  }

  // Each test fills this with the edit's buffer and limits before running.
  ControlDesc m_Desc;
  std::string m_Text;
  std::int32_t m_Checked = 0;
  std::int32_t m_Choice = 1;
  cLeaveEdit m_EditCtrl;
  cCheckCtrl m_CheckCtrl;
  cRadioCtrl m_RadioA;
  cRadioCtrl m_RadioB;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> m_Messages;
};

class DialogTest : public ::testing::Test {
 protected:
  // The answerer, the hook fault and the box sink are global, so they are reset to keep one test's
  // settings out of the next.
  void TearDown() override {
    SetDialogAnswerer({});
    SetKeyboardHookFault(false);
    SetBoxSink({});
  }
  // Runs the dialog: the test's actions happen once it is up and active, then the answer is given.
  std::intptr_t Run(cTestDialog& dialog, std::function<void(cDialogWindow&)> actions, std::string answer = "close") {
    // The answerer is called while the dialog runs. It acts only once a dialog window is active,
    // then hands back the answer script. "close" returns 0, while the other scripts these tests
    // use return 1.
    SetDialogAnswerer([actions, answer](const std::string&) {
      if (actions && ActiveDialogWindow()) actions(*ActiveDialogWindow());
      return answer;
    });
    return dialog.DoModal(0);
  }
};

void Type(cDialogWindow& w, const char* utf8) { DeliverDialogText(w, utf8); }
// Sends a key down and then up, as one press.
void Press(cDialogWindow& w, int vk) {
  DeliverDialogKey(w, vk, true);
  DeliverDialogKey(w, vk, false);
}

// bufferSize, maxChars, maxLines and countChars go into ControlDesc in that order. A nonzero
// countChars counts characters rather than bytes. The caret is an offset in the edit's bytes.
struct sEditCase {
  const char* name;
  std::int32_t bufferSize, maxChars, maxLines, countChars;
  const char* initial;  // UTF-8
  std::function<void(cDialogWindow&)> actions;
  const char* text;  // UTF-8, with \r\n between lines
  std::int32_t caret;
};

TEST_F(DialogTest, TheEditKeepsItsLimitsAsItIsTyped) {
  // Caret examples: "Aア" puts it at 1 + 2 = 3. "ABCD\r\nE" puts it at 4 + 2 + 1 = 7. Three
  // double-byte characters counted as characters put it at 6.
  const std::vector<sEditCase> cases = {
      {"three bytes take three letters", 4, 3, 1, 0, "", [](cDialogWindow& w) { Type(w, "ABC"); }, "ABC", 3},
      {"a fourth byte is refused", 4, 3, 1, 0, "", [](cDialogWindow& w) { Type(w, "ABCD"); }, "ABC", 3},
      {"a double-byte character that would not fit whole is refused whole", 4, 3, 1, 0, "",
       [](cDialogWindow& w) { Type(w, "ABア"); }, "AB", 2},
      {"one letter and one double-byte character fill three bytes", 4, 3, 1, 0, "",
       [](cDialogWindow& w) { Type(w, "Aア"); }, "Aア", 3},
      {"a character the game cannot write is refused", 4, 3, 1, 0, "",
       [](cDialogWindow& w) { Type(w, "A😀B"); }, "AB", 2},
      {"counted as characters, three double-byte characters fit", 4, 3, 1, 1, "",
       [](cDialogWindow& w) { Type(w, "アイウエ"); }, "アイウ", 6},
      {"two lines of four: a fifth letter moves to the next line", 16, 4, 2, 0, "",
       [](cDialogWindow& w) { Type(w, "ABCDE"); }, "ABCD\r\nE", 7},
      {"a value too long for the field is cut as it is set", 4, 3, 1, 0, "ABCDEF", [](cDialogWindow&) {}, "ABC", 0},
      {"typing replaces the selection", 4, 3, 1, 0, "XYZ",
       [](cDialogWindow& w) {
         w.SetSel(kEdit, 0, -1);
         Type(w, "AB");
       },
       "AB", 2},
      {"Backspace takes a whole double-byte character", 4, 3, 1, 0, "Aア",
       [](cDialogWindow& w) {
         Press(w, 0x23 /* End */);
         Press(w, VK_BACK);
       },
       "A", 1},
  };
  for (const sEditCase& c : cases) {
    cTestDialog dialog;
    dialog.m_Desc = {kEdit, &dialog.m_Text, c.bufferSize, c.maxChars, c.maxLines, c.countChars};
    // The initial value is set before the run, so the edit's limits cut it as ValuesToControls
    // fills the control; in that case the caret stays at 0.
    dialog.m_Text = SJ(c.initial);
    std::string shown;
    // Starts at -1, so a run whose actions never ran fails the caret check.
    std::int32_t caret = -1;
    Run(dialog, [&](cDialogWindow& w) {
      c.actions(w);
      shown = w.ItemText(kEdit);
      w.GetSel(kEdit, nullptr, &caret);
    });
    // Both sides go through Cp932ToUtf8, so a failure prints readable text.
    EXPECT_EQ(Cp932ToUtf8(shown), Cp932ToUtf8(SJ(c.text))) << c.name;
    EXPECT_EQ(caret, c.caret) << c.name;
  }
}

TEST_F(DialogTest, BackspaceAtTheStartOfASecondLineKeepsTheBreakWhenTheFirstIsFull) {
  cTestDialog dialog;
  // With four letters a line, "ABCDE" becomes "ABCD\r\nE". Offset 6 is just after the break.
  // Joining the lines would give five letters on one line, so Backspace there keeps the break.
  dialog.m_Desc = {kEdit, &dialog.m_Text, 16, 4, 2, 0};
  std::string shown;
  Run(dialog, [&](cDialogWindow& w) {
    Type(w, "ABCDE");
    w.SetSel(kEdit, 6, 6);
    Press(w, VK_BACK);
    shown = w.ItemText(kEdit);
  });
  EXPECT_EQ(shown, "ABCD\r\nE");
}

TEST_F(DialogTest, OkStoresTheControlsAndCloseKeepsTheValues) {
  {
    cTestDialog dialog;
    dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
    dialog.m_Text = "old";
    // The edit comes up as "old". "type:new" inserts at the caret, and clicks on ids 11 and 13
    // tick the box and choose B. The run ends with 1, so the values are stored.
    EXPECT_EQ(Run(dialog, {}, "type:new,click:11,click:13"), 1);
    EXPECT_EQ(dialog.m_Text, "newold") << "typed where the caret stood, at the start";
    EXPECT_EQ(dialog.m_Checked, 1);
    EXPECT_EQ(dialog.m_Choice, 2);
  }
  {
    cTestDialog dialog;
    dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
    dialog.m_Text = "old";
    // The typed X and the tick are dropped, because a close ends with 0.
    EXPECT_EQ(Run(dialog, {}, "type:X,click:11,close"), 0);
    EXPECT_EQ(dialog.m_Text, "old");
    EXPECT_EQ(dialog.m_Checked, 0);
  }
}

TEST_F(DialogTest, AnUncheckedRadioButtonLeavesItsIntAlone) {
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  // No button stands for 7, so neither is checked. ControlsToValues, called here while the dialog
  // is up, must leave the int as it is.
  dialog.m_Choice = 7;  // neither button's value
  Run(dialog, [&](cDialogWindow& w) {
    EXPECT_EQ(w.Check(kRadioA), 0);
    EXPECT_EQ(w.Check(kRadioB), 0);
    dialog.ControlsToValues();
  });
  EXPECT_EQ(dialog.m_Choice, 7);
}

TEST_F(DialogTest, LosingTheFocusCallsOnLeaveAndNotTheLimits) {
  cTestDialog dialog;
  dialog.m_Desc = {kEdit, &dialog.m_Text, 4, 3, 1, 0};
  Run(dialog, [&](cDialogWindow& w) {
    Type(w, "AB");
    // Tab moves the focus to the check box, and the edit's leave handler runs once.
    Press(w, VK_TAB);
    EXPECT_EQ(w.Focus(), kCheck);
  });
  EXPECT_EQ(dialog.m_EditCtrl.leaves, 1);
}

TEST_F(DialogTest, TheHookCopiesKeysToTheDialogAsTheyGoOnToTheirItems) {
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  dialog.m_Text = "ABC";
  std::int32_t caret = -1;
  Run(dialog, [&](cDialogWindow& w) {
    // From offset 0, Right moves the caret to 1 inside the edit. The hook also copies the key to
    // the dialog as WM_DIALOG_NAVKEY and WM_KEYDOWN.
    w.SetSel(kEdit, 0, 0);
    Press(w, VK_RIGHT);
    w.GetSel(kEdit, nullptr, &caret);
    // Down reaches the dialog as WM_VSCROLL with wParam 1. Tab is not copied as a key message,
    // while Q is copied both down and up.
    Press(w, VK_DOWN);
    Press(w, VK_TAB);
    Press(w, 'Q');
    // Enter while the input method composes is the input method's.
    w.SetComposition("か");
    DeliverDialogKey(w, VK_RETURN, true);
  });
  EXPECT_EQ(caret, 1) << "the edit moved its caret";
  EXPECT_EQ(dialog.Count(WM_DIALOG_NAVKEY, VK_RIGHT), 1);
  EXPECT_EQ(dialog.Count(WM_KEYDOWN, VK_RIGHT), 1) << "turned into a key message of the dialog";
  EXPECT_EQ(dialog.Count(WM_VSCROLL, 1), 1) << "the down arrow scrolls a line down";
  EXPECT_EQ(dialog.Count(WM_KEYDOWN, VK_TAB), 0);
  EXPECT_EQ(dialog.Count(WM_KEYDOWN, 'Q'), 1);
  EXPECT_EQ(dialog.Count(WM_KEYUP, 'Q'), 1);
  EXPECT_EQ(dialog.Count(WM_KEYDOWN, VK_RETURN), 0);
  EXPECT_TRUE(KeyboardHookInstalled());

  // Outside a dialog the hook copies nothing.
  EXPECT_EQ(ActiveDialogWindow(), nullptr);
  // With no active dialog, the hook procedure passes the key through and returns 0.
  EXPECT_EQ(cHook::HookProc(HC_ACTION, VK_RIGHT, 0), 0);
}

TEST_F(DialogTest, AHookThatCannotBeInstalledIsReportedAndTheDialogRunsOn) {
  // The hook is removed first, so the forced fault applies when the dialog tries to install it
  // again.
  UnhookKeyboard();
  SetKeyboardHookFault(true);
  std::vector<std::string> boxes;
  SetBoxSink([&](const std::string& text, const std::string&, std::uint32_t) {
    boxes.push_back(text);
    // Answering IDOK dismisses the report, and the dialog still runs to its end.
    return IDOK;
  });
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  EXPECT_EQ(Run(dialog, {}, "type:ok"), 1);
  EXPECT_EQ(dialog.m_Text, "ok");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], SJ("KeyboardHookに失敗!"));
  EXPECT_FALSE(KeyboardHookInstalled());
}

TEST_F(DialogTest, MouseClicksPressButtonsAndTickBoxes) {
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  const std::intptr_t result = Run(
      dialog,
      [&](cDialogWindow& w) {
        // An item's centre in screen pixels is the client origin plus the item rect's origin plus
        // half its size.
        auto centre = [&](std::int32_t id) {
          const sDialogItem* item = w.Item(id);
          const ScreenRect c = w.ClientRect();
          return std::pair{c.x + item->rect.x + item->rect.w / 2, c.y + item->rect.y + item->rect.h / 2};
        };
        auto [cx, cy] = centre(kCheck);
        w.MouseDown(cx, cy, 1, 1);
        w.MouseUp(cx, cy, 1);
        // Let go elsewhere: no click.
        auto [bx, by] = centre(kRadioB);
        w.MouseDown(bx, by, 1, 1);
        // Releasing away from where the button was pressed is no click, so B stays unchecked and
        // m_Choice stays 1.
        w.MouseUp(0, 0, 1);
        EXPECT_EQ(w.Check(kRadioB), 0);
        auto [ox, oy] = centre(kOk);
        w.MouseDown(ox, oy, 1, 1);
        w.MouseUp(ox, oy, 1);
      },
      "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.m_Checked, 1);
  EXPECT_EQ(dialog.m_Choice, 1);
}

TEST_F(DialogTest, ADialogRunsOnceAtATimeAndWithoutWindowOrAnswerEndsAtOnce) {
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  std::intptr_t inner = -1;
  // A second DoModal from inside a running one is refused with 0.
  Run(dialog, [&](cDialogWindow&) { inner = dialog.DoModal(0); });
  EXPECT_EQ(inner, 0) << "refused while it runs";
  SetDialogAnswerer({});
  // With no answerer, DoModal returns 0 at once and leaves no window behind.
  EXPECT_EQ(dialog.DoModal(0), 0);
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST_F(DialogTest, TheDialogIsDrawnOverTheFrame) {
  cTestDialog dialog;
  dialog.m_Desc.Set(kEdit, &dialog.m_Text, 8, 0);
  dialog.m_Text = "ABC";
  std::vector<std::uint32_t> frame(640 * 480, 0xFF102030u);
  ScreenRect outer;
  Run(dialog, [&](cDialogWindow& w) {
    DrawDialogWindow(w, {frame.data(), 640, 480, 640});
    outer = w.OuterRect();
  });
  EXPECT_EQ(outer.w, 120 * 3 / 2 + 6);
  EXPECT_EQ(frame[0], 0xFF102030u) << "outside the dialog the frame stays";
  // Samples a pixel 4 dots in from the outer rect's bottom-left corner, expected to show the face
  // colour.
  const std::size_t face = static_cast<std::size_t>(outer.y + outer.h - 4) * 640 + static_cast<std::size_t>(outer.x + 4);
  EXPECT_EQ(frame[face], 0xFFD4D0C8u);
  // Samples a pixel 5 dots down and 8 dots in from the outer rect's right edge, in the caption.
  const std::size_t caption = static_cast<std::size_t>(outer.y + 5) * 640 + static_cast<std::size_t>(outer.x + outer.w - 8);
  EXPECT_EQ(frame[caption], 0xFF0A246Au);
}

TEST(DialogDrawTest, AChoiceOfOneIsMarkedRoundAndACheckBoxSquare) {
  constexpr DialogItemTemplate items[] = {
      {1, DialogItemKind::RadioButton, "A", 10, 10, 30, 10, true},
      {2, DialogItemKind::RadioButton, "B", 50, 10, 30, 10},
      {3, DialogItemKind::CheckBox, "C", 10, 30, 30, 10, true},
  };
  // The window is built straight from a template, with no dialog object, and only item 1 is
  // checked.
  cDialogWindow window({3, 100, 50, false, items}, {});
  window.SetCheck(1, 1);
  std::vector<std::uint32_t> frame(320 * 200, 0xFF102030u);
  DrawDialogWindow(window, {frame.data(), 320, 200, 320});
  // The top-left of the 13-dot place of an item's mark, in the frame.
  auto mark = [&](std::int32_t id) {
    const ScreenRect r = window.Item(id)->rect;
    const ScreenRect c = window.ClientRect();
    // The mark is a 13-dot square at the item's left edge, centred vertically in the item's
    // height.
    return std::pair{c.x + r.x, c.y + r.y + (r.h - 13) / 2};
  };
  auto at = [&](std::pair<std::int32_t, std::int32_t> m, int dx, int dy) {
    // Indexes the frame row by row with a stride of 320, offset by dx and dy from the mark's
    // corner.
    return frame[static_cast<std::size_t>((m.second + dy) * 320 + m.first + dx)];
  };
  constexpr std::uint32_t kFace = 0xFFD4D0C8u, kShadow = 0xFF808080u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
  const auto a = mark(1), b = mark(2), c = mark(3);
  EXPECT_EQ(at(a, 0, 0), kFace) << "a round mark leaves its corner to the face";
  EXPECT_EQ(at(a, 0, 5), kShadow) << "its ring's left";
  EXPECT_EQ(at(a, 5, 5), kBlack) << "the chosen one's dot";
  EXPECT_EQ(at(a, 4, 4), kWhite) << "a round dot";
  EXPECT_EQ(at(b, 5, 5), kWhite) << "no dot on the other";
  EXPECT_EQ(at(c, 0, 0), kShadow) << "a check box stays square";
}

}  // namespace
