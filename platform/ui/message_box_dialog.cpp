#include "platform/ui/message_box_dialog.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/host_window.h"
#include "platform/host/screen.h"
#include "platform/host/trace.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_draw.h"

namespace {

constexpr std::uint32_t kBoxTemplateId = 902;
constexpr std::int32_t kBoxText = 0xFFFF;

// The layout in dialog units: the margin around the text and the buttons, the buttons' size and the
// gap between two.
constexpr std::int32_t kMargin = 8;
constexpr std::int32_t kButtonWidth = 50;
constexpr std::int32_t kButtonHeight = 14;
constexpr std::int32_t kButtonGap = 6;
// The text's width in pixels lies between these; a longer line is broken.
constexpr std::int32_t kMinTextWidth = 120;
constexpr std::int32_t kMaxTextWidth = 540;
// The most lines a box makes room for, so that it stays inside the game's 480-pixel frame.
constexpr std::int32_t kMaxLines = 30;

// The dialog units that cover a length in pixels.
std::int16_t Units(std::int32_t pixels) { return static_cast<std::int16_t>((pixels * 2 + 2) / 3); }

class cMessageBoxDialog : public cDialog {
 public:
  // titleBar: the caption is drawn in the box; a box in a window of its own has the window's.
  cMessageBoxDialog(const std::string& text, const std::string& caption, std::uint32_t type, bool titleBar)
      : m_Text(text), m_Caption(caption), m_Type(type) {
    LayOut(titleBar);
    Setup(m_Template, nullptr, 0, nullptr);
    m_Name = "box";
  }

  // The box's outer size in pixels: the size of a window of its own.
  std::int32_t OuterWidth() const { return DialogUnitsToPixels(m_Template.w) + 2 * kDialogFrame; }
  std::int32_t OuterHeight() const {
    return DialogUnitsToPixels(m_Template.h) + 2 * kDialogFrame + (m_Template.caption ? kDialogCaption : 0);
  }

  int RunIn(cScreen* screen) {
    SetIds(m_Template.id, screen, nullptr);
    return static_cast<int>(DoModal(0));
  }

  void OnInitDialog(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    Window()->SetCaption(m_Caption);
    SetDlgItemString(Window(), kBoxText, m_Text);
  }

  void OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) != BN_CLICKED) return;
    const int id = static_cast<int>(LOWORD(wParam));
    for (const BoxButton& b : BoxButtonsOf(m_Type))
      if (b.id == id) return End(id);
    // Esc and the window's close button.
    if (id == IDCANCEL) End(BoxDismissAnswer(m_Type));
  }

 private:
  void LayOut(bool titleBar) {
    const std::span<const BoxButton> buttons = BoxButtonsOf(m_Type);
    std::int32_t widest = kMinTextWidth;
    for (std::string_view line : DialogTextLines(m_Text, kMaxTextWidth)) widest = std::max(widest, DialogTextWidth(line));
    const auto count = static_cast<std::int32_t>(buttons.size());
    const std::int32_t buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const std::int32_t innerWidth = std::max<std::int32_t>(Units(widest), buttonsWidth);
    // The lines as the text item breaks them, in its own width.
    const auto lines = std::clamp(
        static_cast<std::int32_t>(DialogTextLines(m_Text, DialogUnitsToPixels(innerWidth)).size()), 1, kMaxLines);
    const std::int32_t textHeight = Units(lines * kDialogCellHeight);
    const std::int32_t buttonY = kMargin + textHeight + kMargin;
    auto u = [](std::int32_t units) { return static_cast<std::int16_t>(units); };
    m_Items.push_back({kBoxText, DialogItemKind::Static, "", u(kMargin), u(kMargin), u(innerWidth), u(textHeight)});
    std::int32_t x = kMargin + (innerWidth - buttonsWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // The first button is the default one; the buttons form one group for the arrows.
      m_Items.push_back({buttons[i].id, i == 0 ? DialogItemKind::DefPushButton : DialogItemKind::PushButton,
                         buttons[i].label, u(x), u(buttonY), u(kButtonWidth), u(kButtonHeight), i == 0});
      x += kButtonWidth + kButtonGap;
    }
    m_Template = DialogTemplate{kBoxTemplateId, u(innerWidth + 2 * kMargin), u(buttonY + kButtonHeight + kMargin),
                                titleBar, m_Items};
  }

  std::string m_Text;
  std::string m_Caption;
  std::uint32_t m_Type;
  std::vector<DialogItemTemplate> m_Items;
  DialogTemplate m_Template;
};

bool IsButtonOf(std::uint32_t type, int answer) {
  const std::span<const BoxButton> buttons = BoxButtonsOf(type);
  return std::any_of(buttons.begin(), buttons.end(), [answer](const BoxButton& b) { return b.id == answer; });
}

}  // namespace

int RunMessageBoxDialog(cScreen* owner, const std::string& text, const std::string& caption, std::uint32_t type) {
  int answer = 0;
  if (owner && HostWindowShown(*owner)) {
    cMessageBoxDialog box(text, caption, type, true);
    answer = box.RunIn(owner);
  } else {
    cMessageBoxDialog box(text, caption, type, false);
    std::unique_ptr<cSdlScreen> own;
    if (HostDesktopPresent()) own = cSdlScreen::Open(caption, box.OuterWidth(), box.OuterHeight(), false, false);
    if (own) ShowHostWindow(*own, true);
    // Without a window only an answerer can answer.
    answer = box.RunIn(own.get());
  }
  if (!IsButtonOf(type, answer)) return ShowHeadlessBox(text, caption, type);
  Trace("box " + caption + ": " + text + " -> " + std::to_string(answer));
  return answer;
}
