/*
 * Keeps the state of one dialog built from a template: its items, focus, pressed button, edit
 * selections, list positions and input-method composition. It turns keys, mouse presses and typed
 * text into item changes and WM_COMMAND notifications for the dialog's procedure. Send calls the
 * procedure at once, while Post queues a message that DispatchPosted delivers one per call.
 * Changes that affect drawing set m_Dirty, which the drawing side collects through TakeDirty. Text
 * is code page 932 bytes, so caret and selection positions are kept on character starts by
 * scanning from the front. A procedure reached through Command may change the items, so code that
 * carries on after a notification looks its item up again by id.
 */
#include "platform/ui/dialog_window.h"

#include <algorithm>
#include <tuple>

#include "platform/host/box_sink.h"
#include "platform/host/input_devices.h"
#include "platform/host/text_codec.h"
#include "platform/services/text.h"
#include "platform/ui/dialog_draw.h"
#include "platform/ui/window.h"

namespace {

constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_DELETE = 0x2E;

// Items that react to a click or to the space key. Edits and lists take focus but are not buttons.
bool IsButtonKind(DialogItemKind kind) {
  return kind == DialogItemKind::PushButton || kind == DialogItemKind::DefPushButton ||
         kind == DialogItemKind::CheckBox || kind == DialogItemKind::RadioButton;
}

// The left and right variants count too, so either key sets the modifier flag.
bool IsShift(int vk) { return vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT; }
bool IsControl(int vk) { return vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL; }

// Half-open: the right and bottom edges lie outside.
bool Inside(const ScreenRect& r, std::int32_t x, std::int32_t y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

// Returns 0 outside the text, so callers that step by it stop at the end, and 2 when the byte
// starts a double-byte character.
std::int32_t CharLengthAt(const std::string& text, std::int32_t pos) {
  if (pos < 0 || pos >= static_cast<std::int32_t>(text.size())) return 0;
  return IsDoubleByte(text.c_str() + pos) ? 2 : 1;
}

std::int32_t CharStartAtOrBefore(const std::string& text, std::int32_t pos) {
  // Code page 932 cannot be read backwards: a trail byte may look like a lead byte.
  const std::int32_t size = static_cast<std::int32_t>(text.size());
  // Walks from the start and stops at the last character start not past pos, so a pos inside a
  // two-byte character snaps back to its lead. Example: one single-byte then one two-byte
  // character, with pos 2, gives 1.
  pos = std::clamp(pos, 0, size);
  std::int32_t at = 0;
  while (at < pos) {
    const std::int32_t next = at + CharLengthAt(text, at);
    if (next > pos) break;
    at = next;
  }
  return at;
}

// The start of the character before pos, found by walking from the front. It is 0 for pos 0 and
// for any pos within the first character; for a pos past the end it is the start of the last
// character.
std::int32_t PreviousCharStart(const std::string& text, std::int32_t pos) {
  std::int32_t at = 0;
  std::int32_t previous = 0;
  while (at < pos && at < static_cast<std::int32_t>(text.size())) {
    previous = at;
    at += CharLengthAt(text, at);
  }
  return previous;
}

bool sDialogItem::TakesFocus() const {
  // Disabled items never take focus, and static texts, group boxes and pictures never do either.
  if (!enabled) return false;
  switch (kind) {
    case DialogItemKind::PushButton:
    case DialogItemKind::DefPushButton:
    case DialogItemKind::CheckBox:
    case DialogItemKind::RadioButton:
    case DialogItemKind::Edit:
    case DialogItemKind::List: return true;
    default: return false;
  }
}

// The rectangle's height less its 2-pixel border at top and bottom, in whole rows, never below 1.
std::int32_t sDialogItem::VisibleRows() const { return std::max(1, (rect.h - 4) / kListRowHeight); }

cDialogWindow::cDialogWindow(const DialogTemplate& dialogTemplate, Procedure procedure)
    : m_TemplateId(dialogTemplate.id),
      m_Procedure(std::move(procedure)),
      m_ClientW(DialogUnitsToPixels(dialogTemplate.w)),
      m_ClientH(DialogUnitsToPixels(dialogTemplate.h)),
      m_Caption(dialogTemplate.caption) {
  // Template coordinates are converted from dialog units to pixels. Labels are fitted only after
  // every item exists, because widening a label moves its neighbours.
  m_Items.reserve(dialogTemplate.items.size());
  for (const DialogItemTemplate& t : dialogTemplate.items) {
    sDialogItem item;
    item.id = t.id;
    item.kind = t.kind;
    item.text = SJ(t.text);
    item.rect = {DialogUnitsToPixels(t.x), DialogUnitsToPixels(t.y), DialogUnitsToPixels(t.w),
                 DialogUnitsToPixels(t.h)};
    item.groupStart = t.groupStart;
    m_Items.push_back(std::move(item));
  }
  FitLabels();
}

// The templates were laid out for the font of the system the game was made on; the dialog font
// here measures differently. A label of one line whose text is wider than its place takes its
// text's width: the items beside it on its row move right to make room, as far as the dialog (or
// a group box around the label) reaches. What still does not fit is broken into lines when drawn.
void cDialogWindow::FitLabels() {
  constexpr std::int32_t kGap = 4;
  const auto within = [](const ScreenRect& outer, const ScreenRect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
  };
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    sDialogItem& label = m_Items[i];
    const bool isLabel = label.kind == DialogItemKind::Static || label.kind == DialogItemKind::CheckBox ||
                         label.kind == DialogItemKind::RadioButton;
    // Only labels of one line are fitted. Those at least two cells tall, or holding a line feed,
    // are wrapped when drawn instead.
    if (!isLabel || label.rect.h >= 2 * kDialogCellHeight || label.text.find('\n') != std::string::npos) continue;
    const std::int32_t need = DialogLabelWidth(label);
    const ScreenRect r = label.rect;
    if (need <= r.w) continue;
    // The right limit is 4 pixels inside the client area, or inside the tightest group box that
    // fully contains the label.
    std::int32_t edge = m_ClientW - kGap;
    for (const sDialogItem& group : m_Items)
      if (group.kind == DialogItemKind::GroupBox && within(group.rect, r))
        edge = std::min(edge, group.rect.x + group.rect.w - kGap);
    // The items right of the label whose rows it shares.
    std::vector<std::size_t> beside;
    std::int32_t besideLeft = edge, besideRight = 0;
    for (std::size_t j = 0; j < m_Items.size(); ++j) {
      const ScreenRect& o = m_Items[j].rect;
      // Items that start at or right of the label's right edge and overlap its rows, group boxes
      // excepted.
      if (j == i || m_Items[j].kind == DialogItemKind::GroupBox || o.x < r.x + r.w) continue;
      if (o.y >= r.y + r.h || r.y >= o.y + o.h) continue;
      beside.push_back(j);
      besideLeft = std::min(besideLeft, o.x);
      besideRight = std::max(besideRight, o.x + o.w);
    }
    std::int32_t reach = edge;
    if (!beside.empty()) {
      // The distance the neighbours must move to leave the label's need plus the gap before them.
      // It never goes below 0 or beyond the room between their right edge and the limit. Example:
      // label x 10, w 40, need 60, neighbours 54 to 100, limit 196 give shift 20.
      const std::int32_t shift = std::clamp(r.x + need + kGap - besideLeft, 0, std::max(0, edge - besideRight));
      for (std::size_t j : beside) m_Items[j].rect.x += shift;
      reach = besideLeft + shift - kGap;
    }
    // The width never shrinks; it grows toward need, up to the neighbours' new left less the gap,
    // or up to the limit. In the example above, reach is 70 and the width becomes 60.
    label.rect.w = std::max(r.w, std::min(need, reach - r.x));
  }
}

std::intptr_t cDialogWindow::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Returns 0 when the dialog has no procedure.
  return m_Procedure ? m_Procedure(message, wParam, lParam) : 0;
}

void cDialogWindow::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  m_Posted.emplace_back(message, wParam, lParam);
}

// Delivers one message per call and returns false once the queue is empty. The message is popped
// before it is sent, so the procedure may Post again.
bool cDialogWindow::DispatchPosted() {
  if (m_Posted.empty()) return false;
  const auto [message, wParam, lParam] = m_Posted.front();
  m_Posted.pop_front();
  Send(message, wParam, lParam);
  return true;
}

void cDialogWindow::SetPosition(std::int32_t x, std::int32_t y) {
  m_X = x;
  m_Y = y;
  m_Dirty = true;
}

ScreenRect cDialogWindow::OuterRect() const {
  // The frame surrounds the client area on all four sides, and the caption's height is added only
  // when there is a caption.
  return {m_X, m_Y, m_ClientW + 2 * kDialogFrame, m_ClientH + 2 * kDialogFrame + (m_Caption ? kDialogCaption : 0)};
}

ScreenRect cDialogWindow::ClientRect() const {
  return {m_X + kDialogFrame, m_Y + kDialogFrame + (m_Caption ? kDialogCaption : 0), m_ClientW, m_ClientH};
}

void cDialogWindow::SetCaption(const std::string& text) {
  m_CaptionText = text;
  m_Dirty = true;
}

std::int32_t cDialogWindow::IndexOf(std::int32_t id) const {
  // -1 is never looked up, so items with id -1 cannot be reached by id.
  if (id == -1) return -1;
  for (std::size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].id == id) return static_cast<std::int32_t>(i);
  return -1;
}

sDialogItem* cDialogWindow::Item(std::int32_t id) {
  const std::int32_t i = IndexOf(id);
  return i < 0 ? nullptr : &m_Items[static_cast<std::size_t>(i)];
}

const sDialogItem* cDialogWindow::Item(std::int32_t id) const {
  const std::int32_t i = IndexOf(id);
  return i < 0 ? nullptr : &m_Items[static_cast<std::size_t>(i)];
}

void cDialogWindow::SetItemText(std::int32_t id, const std::string& text) {
  sDialogItem* item = Item(id);
  if (!item) return;
  item->text = text;
  // A lead byte without its trail byte at the end is half a character: it goes.
  if (!item->text.empty()) {
    // The start of the last character is found. If that byte is a lead byte that CharLengthAt
    // counts as one byte, it has no trail byte and is removed.
    const std::int32_t last = PreviousCharStart(item->text, static_cast<std::int32_t>(item->text.size()));
    if (IsLeadByte(static_cast<unsigned char>(item->text[static_cast<std::size_t>(last)])) &&
        CharLengthAt(item->text, last) == 1)
      item->text.resize(static_cast<std::size_t>(last));
  }
  // New text resets the caret and selection to the start. An edit then reports EN_UPDATE and
  // EN_CHANGE as it would for typing.
  item->anchor = item->caret = 0;
  m_Dirty = true;
  if (item->kind == DialogItemKind::Edit) EditChanged(*item);
}

std::string cDialogWindow::ItemText(std::int32_t id) const {
  const sDialogItem* item = Item(id);
  return item ? item->text : std::string();
}

void cDialogWindow::SetCheck(std::int32_t id, std::int32_t checked) {
  if (sDialogItem* item = Item(id)) {
    item->checked = checked ? 1 : 0;
    m_Dirty = true;
  }
}

std::int32_t cDialogWindow::Check(std::int32_t id) const {
  const sDialogItem* item = Item(id);
  return item ? item->checked : 0;
}

void cDialogWindow::SetSel(std::int32_t id, std::int32_t start, std::int32_t end) {
  sDialogItem* item = Item(id);
  if (!item) return;
  const std::int32_t size = static_cast<std::int32_t>(item->text.size());
  // An end below 0 or past the text means the end of the text, so (0, -1) selects everything. Both
  // ends snap to character starts, and the caret goes to end.
  if (end < 0 || end > size) end = size;
  start = std::clamp(start, 0, size);
  item->anchor = CharStartAtOrBefore(item->text, start);
  item->caret = CharStartAtOrBefore(item->text, end);
  m_Dirty = true;
}

void cDialogWindow::GetSel(std::int32_t id, std::int32_t* start, std::int32_t* end) const {
  const sDialogItem* item = Item(id);
  if (start) *start = item ? item->SelStart() : 0;
  if (end) *end = item ? item->SelEnd() : 0;
}

void cDialogWindow::EnableItem(std::int32_t id, bool enable) {
  if (sDialogItem* item = Item(id)) {
    item->enabled = enable;
    m_Dirty = true;
  }
}

void cDialogWindow::SetListEntries(std::int32_t id, std::vector<std::string> entries) {
  sDialogItem* item = Item(id);
  if (!item) return;
  item->entries = std::move(entries);
  item->current = -1;
  item->top = 0;
  m_Dirty = true;
}

void cDialogWindow::SetListCurrent(std::int32_t id, std::int32_t index) {
  sDialogItem* item = Item(id);
  if (!item) return;
  const std::int32_t count = static_cast<std::int32_t>(item->entries.size());
  // An index out of range clears the choice to -1. Otherwise top moves only as far as needed to
  // show the chosen row.
  item->current = (index >= 0 && index < count) ? index : -1;
  if (item->current >= 0) {
    // The chosen entry is kept in view.
    if (item->current < item->top) item->top = item->current;
    if (item->current >= item->top + item->VisibleRows()) item->top = item->current - item->VisibleRows() + 1;
  }
  m_Dirty = true;
}

std::int32_t cDialogWindow::ListCurrent(std::int32_t id) const {
  const sDialogItem* item = Item(id);
  return item ? item->current : -1;
}

// Returns 0 when no item has the focus.
std::int32_t cDialogWindow::Focus() const { return m_Focus < 0 ? 0 : m_Items[static_cast<std::size_t>(m_Focus)].id; }

const sDialogItem* cDialogWindow::FocusedItem() const {
  return m_Focus < 0 ? nullptr : &m_Items[static_cast<std::size_t>(m_Focus)];
}

void cDialogWindow::SetFocusItem(std::int32_t id) {
  const std::int32_t index = IndexOf(id);
  // An unknown id, or the item already focused, changes nothing. The composition is dropped
  // because it belonged to the old field. The old edit gets EN_KILLFOCUS before the new one gets
  // EN_SETFOCUS.
  if (index < 0 || index == m_Focus) return;
  const std::int32_t old = m_Focus;
  m_Focus = index;
  m_Dirty = true;
  m_Composition.clear();
  if (old >= 0 && m_Items[static_cast<std::size_t>(old)].kind == DialogItemKind::Edit)
    Command(m_Items[static_cast<std::size_t>(old)], EN_KILLFOCUS);
  if (m_Items[static_cast<std::size_t>(index)].kind == DialogItemKind::Edit)
    Command(m_Items[static_cast<std::size_t>(index)], EN_SETFOCUS);
}

void cDialogWindow::FocusFirst() {
  for (const sDialogItem& item : m_Items) {
    if (!item.TakesFocus()) continue;
    // Of a group of radio buttons the checked one takes the focus; the others are passed by.
    if (item.kind == DialogItemKind::RadioButton && !item.checked) continue;
    SetFocusItem(item.id);
    return;
  }
  // A second pass runs when no focusable radio button is checked, so such a group can still take
  // the focus.
  for (const sDialogItem& item : m_Items)
    if (item.TakesFocus()) return SetFocusItem(item.id);
}

void cDialogWindow::Command(const sDialogItem& item, std::uint32_t notification) {
  // Items with id -1 stay silent. The item's id goes in the low word of wParam and the
  // notification in the high word.
  if (item.id == -1) return;
  Send(WM_COMMAND, MAKEWPARAM(static_cast<std::uint32_t>(item.id), notification), 0);
}

void cDialogWindow::EditChanged(const sDialogItem& item) {
  const std::int32_t id = item.id;
  Command(item, EN_UPDATE);
  // The procedure may have changed the items; the edit is looked up again.
  if (const sDialogItem* again = Item(id)) Command(*again, EN_CHANGE);
}

void cDialogWindow::Click(std::int32_t index) {
  // Disabled items and items that are not buttons are ignored. A check box toggles; a push button
  // only notifies.
  if (index < 0) return;
  sDialogItem& item = m_Items[static_cast<std::size_t>(index)];
  if (!item.enabled || !IsButtonKind(item.kind)) return;
  if (item.kind == DialogItemKind::CheckBox) item.checked = item.checked ? 0 : 1;
  if (item.kind == DialogItemKind::RadioButton) {
    // The group runs from the item that starts it to the next start.
    std::int32_t first = index;
    while (first > 0 && !m_Items[static_cast<std::size_t>(first)].groupStart) --first;
    for (std::size_t i = static_cast<std::size_t>(first); i < m_Items.size(); ++i) {
      if (static_cast<std::int32_t>(i) != first && m_Items[i].groupStart) break;
      if (m_Items[i].kind == DialogItemKind::RadioButton) m_Items[i].checked = 0;
    }
    item.checked = 1;
  }
  m_Dirty = true;
  Command(item, BN_CLICKED);
}

void cDialogWindow::ClickItem(std::int32_t id) {
  const std::int32_t index = IndexOf(id);
  if (index < 0 || !m_Items[static_cast<std::size_t>(index)].enabled) return;
  // The focus moves first, so the item already has it when its BN_CLICKED arrives.
  if (m_Items[static_cast<std::size_t>(index)].TakesFocus()) SetFocusItem(id);
  Click(index);
}

void cDialogWindow::DefaultButton() {
  // Enter clicks the focused push button first, else the first enabled default button; failing
  // both, the procedure gets IDOK as if it were clicked.
  const sDialogItem* focused = FocusedItem();
  if (focused && (focused->kind == DialogItemKind::PushButton || focused->kind == DialogItemKind::DefPushButton))
    return Click(m_Focus);
  for (std::size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].kind == DialogItemKind::DefPushButton && m_Items[i].enabled)
      return Click(static_cast<std::int32_t>(i));
  Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void cDialogWindow::MoveFocus(int step) {
  const std::int32_t count = static_cast<std::int32_t>(m_Items.size());
  // With no focus, the walk starts before item 0 going forward and at item 0 going back, so it
  // lands on the first or last item. Unchecked radio buttons are passed by, so Tab reaches a group
  // only at its checked one. If no item qualifies, the focus stays.
  std::int32_t at = m_Focus < 0 ? (step > 0 ? -1 : 0) : m_Focus;
  for (std::int32_t n = 0; n < count; ++n) {
    at = (at + step + count) % count;
    const sDialogItem& item = m_Items[static_cast<std::size_t>(at)];
    if (!item.TakesFocus()) continue;
    if (item.kind == DialogItemKind::RadioButton && !item.checked) continue;
    SetFocusItem(item.id);
    return;
  }
}

void cDialogWindow::MoveInGroup(int step) {
  if (m_Focus < 0) return;
  // The group is bounded by the nearest group start at or before the focus and by the next one
  // after it, and the walk wraps inside it. Landing on a radio button checks it through Click.
  std::int32_t first = m_Focus;
  while (first > 0 && !m_Items[static_cast<std::size_t>(first)].groupStart) --first;
  std::int32_t last = m_Focus;
  while (last + 1 < static_cast<std::int32_t>(m_Items.size()) && !m_Items[static_cast<std::size_t>(last + 1)].groupStart)
    ++last;
  const std::int32_t span = last - first + 1;
  std::int32_t at = m_Focus;
  for (std::int32_t n = 0; n < span; ++n) {
    at = first + ((at - first + step + span) % span);
    const sDialogItem& item = m_Items[static_cast<std::size_t>(at)];
    if (!item.TakesFocus()) continue;
    SetFocusItem(item.id);
    if (item.kind == DialogItemKind::RadioButton) Click(at);
    return;
  }
}

void cDialogWindow::KeyDown(int vk) {
  // The held keys and modifiers are updated even during composition, so that KeyUp stays in step.
  if (vk >= 0 && vk < 256) m_Held[static_cast<std::size_t>(vk)] = true;
  if (IsShift(vk)) m_Shift = true;
  if (IsControl(vk)) m_Control = true;
  // While the input method composes, its keys are its own.
  if (Composing()) return;
  sDialogItem* focused = m_Focus < 0 ? nullptr : &m_Items[static_cast<std::size_t>(m_Focus)];
  // Tab, Enter and Escape act on the whole dialog whatever has the focus. Other keys go to the
  // focused edit or list, or move within a button group.
  switch (vk) {
    case VK_TAB: MoveFocus(m_Shift ? -1 : 1); return;
    case VK_RETURN:
      if (focused && focused->kind == DialogItemKind::List && focused->current >= 0) {
        // Enter on a list acts on its chosen entry, as a double click does.
        Command(*focused, LBN_DBLCLK);
        return;
      }
      DefaultButton();
      return;
    case VK_ESCAPE: Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return;
    default: break;
  }
  if (!focused) return;
  if (focused->kind == DialogItemKind::Edit) return EditKey(*focused, vk);
  if (focused->kind == DialogItemKind::List) return ListKey(*focused, vk);
  if (vk == VK_SPACE && IsButtonKind(focused->kind)) return Click(m_Focus);
  if (vk == VK_LEFT || vk == VK_UP) MoveInGroup(-1);
  if (vk == VK_RIGHT || vk == VK_DOWN) MoveInGroup(1);
}

void cDialogWindow::KeyUp(int vk) {
  if (vk >= 0 && vk < 256) m_Held[static_cast<std::size_t>(vk)] = false;
  if (IsShift(vk)) m_Shift = false;
  if (IsControl(vk)) m_Control = false;
}

void cDialogWindow::EditKey(sDialogItem& item, int vk) {
  const std::int32_t size = static_cast<std::int32_t>(item.text.size());
  // With Shift the anchor stays put, so the move extends the selection.
  auto move = [&](std::int32_t to) {
    item.caret = to;
    if (!m_Shift) item.anchor = to;
    m_Dirty = true;
  };
  switch (vk) {
    case VK_LEFT:
      // Without Shift, Left or Right on a selection collapses it to the matching edge instead of
      // moving past it.
      if (!m_Shift && item.anchor != item.caret) return move(item.SelStart());
      return move(PreviousCharStart(item.text, item.caret));
    case VK_RIGHT:
      if (!m_Shift && item.anchor != item.caret) return move(item.SelEnd());
      // At the end CharLengthAt gives 0; max and min keep the caret at size.
      return move(std::min(size, item.caret + std::max(1, CharLengthAt(item.text, item.caret))));
    case VK_HOME: return move(0);
    case VK_END: return move(size);
    case VK_BACK:
    case VK_DELETE: {
      std::int32_t from = item.SelStart();
      std::int32_t to = item.SelEnd();
      // With a selection, both keys remove only the selection.
      if (from == to) {
        if (vk == VK_BACK) {
          if (from == 0) return;
          from = PreviousCharStart(item.text, from);
          // A line break goes as one.
          if (from > 0 && item.text.compare(static_cast<std::size_t>(from - 1), 2, "\r\n") == 0) --from;
        } else {
          if (to >= size) return;
          to += item.text.compare(static_cast<std::size_t>(to), 2, "\r\n") == 0 ? 2 : CharLengthAt(item.text, to);
        }
      }
      item.text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
      item.anchor = item.caret = from;
      m_Dirty = true;
      EditChanged(item);
      return;
    }
    default: return;
  }
}

void cDialogWindow::TypeText(const std::string& text) {
  // Typed text goes only to an enabled, focused edit. It replaces the selection, and the caret
  // lands after the inserted bytes.
  if (text.empty() || m_Focus < 0) return;
  sDialogItem& item = m_Items[static_cast<std::size_t>(m_Focus)];
  if (item.kind != DialogItemKind::Edit || !item.enabled) return;
  const std::int32_t from = item.SelStart();
  item.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(item.SelEnd() - from), text);
  item.anchor = item.caret = from + static_cast<std::int32_t>(text.size());
  m_Dirty = true;
  EditChanged(item);
}

void cDialogWindow::SetComposition(const std::string& utf8) {
  m_Composition = utf8;
  m_Dirty = true;
}

void cDialogWindow::ListKey(sDialogItem& item, int vk) {
  const std::int32_t count = static_cast<std::int32_t>(item.entries.size());
  if (count == 0) return;
  std::int32_t to = item.current;
  switch (vk) {
    // With no choice (-1), Down and Up both go to 0 and Page Up clamps to 0, so the first key
    // always chooses an entry.
    case VK_UP: to = item.current <= 0 ? 0 : item.current - 1; break;
    case VK_DOWN: to = item.current + 1; break;
    case VK_PRIOR: to = item.current - item.VisibleRows(); break;
    case VK_NEXT: to = item.current + item.VisibleRows(); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
  }
  ListPick(item, std::clamp(to, 0, count - 1));
}

void cDialogWindow::ListPick(sDialogItem& item, std::int32_t index) {
  // Choosing the current entry again sends nothing.
  if (index == item.current) return;
  SetListCurrent(item.id, index);
  Command(item, LBN_SELCHANGE);
}

std::int32_t cDialogWindow::ItemAt(std::int32_t x, std::int32_t y) const {
  const ScreenRect client = ClientRect();
  const std::int32_t cx = x - client.x;
  const std::int32_t cy = y - client.y;
  // The last item drawn lies on top: group boxes come before what they hold.
  for (std::int32_t i = static_cast<std::int32_t>(m_Items.size()) - 1; i >= 0; --i) {
    const sDialogItem& item = m_Items[static_cast<std::size_t>(i)];
    if (item.kind == DialogItemKind::GroupBox || item.kind == DialogItemKind::Static) continue;
    if (Inside(item.rect, cx, cy)) return i;
  }
  return -1;
}

void cDialogWindow::MouseDown(std::int32_t x, std::int32_t y, int button, int clicks) {
  // Only button 1 is handled. Any earlier press is cleared before the hit test.
  if (button != 1) return;
  const std::int32_t index = ItemAt(x, y);
  m_Pressed = -1;
  if (index < 0) return;
  sDialogItem& item = m_Items[static_cast<std::size_t>(index)];
  if (!item.enabled) return;
  const std::int32_t id = item.id;
  if (item.TakesFocus()) SetFocusItem(id);
  sDialogItem* again = Item(id);
  if (!again) return;
  const ScreenRect client = ClientRect();
  if (again->kind == DialogItemKind::Edit) {
    // The caret goes to the character boundary nearest the click.
    const std::int32_t localX = x - client.x - again->rect.x - 3 + EditScrollOffset(*again);
    std::int32_t at = 0;
    while (at < static_cast<std::int32_t>(again->text.size())) {
      const std::int32_t next = at + CharLengthAt(again->text, at);
      const std::int32_t left = DialogTextWidth(std::string_view(again->text).substr(0, static_cast<std::size_t>(at)));
      const std::int32_t right =
          DialogTextWidth(std::string_view(again->text).substr(0, static_cast<std::size_t>(next)));
      if (localX < (left + right) / 2) break;
      at = next;
    }
    again->caret = at;
    if (!m_Shift) again->anchor = at;
    m_Dirty = true;
    return;
  }
  if (again->kind == DialogItemKind::List) {
    // Rows are counted below the 2-pixel border, and clicks below the last entry are ignored.
    const std::int32_t row = (y - client.y - again->rect.y - 2) / kListRowHeight;
    const std::int32_t pick = again->top + row;
    if (row >= 0 && pick < static_cast<std::int32_t>(again->entries.size())) {
      ListPick(*again, pick);
      if (clicks >= 2) {
        // The double-click notice follows the change of selection. The list is looked up again
        // because that notice may have changed the items.
        if (sDialogItem* list = Item(id)) Command(*list, LBN_DBLCLK);
      }
    }
    return;
  }
  if (IsButtonKind(again->kind)) {
    // A button is only marked pressed here; MouseUp decides whether it is clicked.
    m_Pressed = IndexOf(id);
    m_Dirty = true;
  }
}

void cDialogWindow::MouseUp(std::int32_t x, std::int32_t y, int button) {
  if (button != 1 || m_Pressed < 0) return;
  const std::int32_t pressed = m_Pressed;
  m_Pressed = -1;
  m_Dirty = true;
  // A button is clicked only when the mouse is let go over it.
  if (ItemAt(x, y) == pressed) Click(pressed);
}

void cDialogWindow::End(std::intptr_t result) {
  // Only records the result and the end. Nothing here closes or removes the window.
  m_Result = result;
  m_Ended = true;
}

bool cDialogWindow::TakeDirty() {
  // Reads and clears the flag in one step, so each change is reported once.
  const bool dirty = m_Dirty;
  m_Dirty = false;
  return dirty;
}
