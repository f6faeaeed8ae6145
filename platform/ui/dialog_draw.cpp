/*
 * Draws a dialog window and its items into a 32-bit pixel canvas, and measures and wraps text in
 * the dialog font for layout. cPainter does every fill and glyph blend inside one rectangle
 * clamped to the canvas. DrawDialogWindow paints the frame and caption, then walks the items in
 * order and hands each kind to its drawer, along with the focused item, the pressed index and the
 * input-method composition. Edit and list fields open a second painter clipped to their inside, so
 * text and highlights stay within the sunken border. Text is read as single bytes or lead/trail
 * pairs, and every width comes from the glyph advances of one font opened on first use: with no
 * font, text draws nothing and measures 0.
 */
#include "platform/ui/dialog_draw.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/glyphs.h"
#include "platform/host/text_codec.h"
#include "platform/services/text.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/line_breaks.h"

namespace {

// The classic dialog colours.
constexpr std::uint32_t kFace = 0xFFD4D0C8;
constexpr std::uint32_t kLight = 0xFFFFFFFF;
constexpr std::uint32_t kShadow = 0xFF808080;
constexpr std::uint32_t kDarkShadow = 0xFF404040;
constexpr std::uint32_t kText = 0xFF000000;
constexpr std::uint32_t kGreyText = 0xFF808080;
constexpr std::uint32_t kCaption = 0xFF0A246A;
constexpr std::uint32_t kHighlight = 0xFF0A246A;
constexpr std::uint32_t kHighlightText = 0xFFFFFFFF;
constexpr std::uint32_t kWindow = 0xFFFFFFFF;

constexpr std::int32_t kCellHeight = kDialogCellHeight;
constexpr std::int32_t kEditMargin = 3;
constexpr std::int32_t kCheckSize = 13;
constexpr std::int32_t kCheckTextGap = 4;

// The dialog font, opened once for the life of the program; null when no font is installed.
cGlyphFont* DialogFont() {
  // call_once opens the font a single time even when several threads draw or measure. A failed
  // lookup is not retried, so the font then stays null and all text measures 0.
  static std::once_flag once;
  static std::unique_ptr<cGlyphFont> font;
  std::call_once(once, [] {
    if (std::optional<FontFile> file = FindFontFile(SJ("ＭＳ Ｐゴシック")))
      font = cGlyphFont::Open(*file, kCellHeight, 0, GlyphRendering::Grey);
  });
  return font.get();
}

// A lead byte followed by a valid trail byte forms one two-byte code, lead in the high byte.
// Anything else, including a lead byte at the very end, counts as one byte. length tells the
// caller how far to step.
std::uint16_t CodeAt(std::string_view text, std::size_t at, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (at + 1 < text.size() && IsLeadByte(lead) && IsTrailByte(static_cast<unsigned char>(text[at + 1]))) {
    *length = 2;
    return static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(text[at + 1]));
  }
  *length = 1;
  return lead;
}

// Each of the three colour channels becomes (under*(255-coverage) + colour*coverage + 127) / 255,
// rounded to nearest; alpha is set opaque. Example: under 255, colour 0, coverage 128 gives (32385
// + 127) / 255 = 127.
std::uint32_t Blend(std::uint32_t under, std::uint32_t colour, std::uint32_t coverage) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (under >> shift) & 0xFF;
    const std::uint32_t b = (colour >> shift) & 0xFF;
    out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
  }
  return out;
}

// Every call clips to m_Clip, so callers may pass rectangles that lie partly or wholly outside it.
// The canvas is held by value, but its pixel buffer is only borrowed.
class cPainter {
 public:
  // The clip is intersected with the canvas, and an empty intersection gets a width or height of
  // 0, so nothing is drawn. Example: clip x -5, w 20 on a canvas 10 wide gives x 0, w 10.
  cPainter(const DialogCanvas& canvas, ScreenRect clip) : m_Canvas(canvas) {
    const std::int32_t x0 = std::max(clip.x, 0);
    const std::int32_t y0 = std::max(clip.y, 0);
    const std::int32_t x1 = std::min(clip.x + clip.w, canvas.width);
    const std::int32_t y1 = std::min(clip.y + clip.h, canvas.height);
    m_Clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // Clamped to the clip. When x1 < x0, max(x0, x1) makes each row span empty, and rows outside the
  // clip are never visited.
  void Fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
    const std::int32_t x0 = std::max(x, m_Clip.x);
    const std::int32_t y0 = std::max(y, m_Clip.y);
    const std::int32_t x1 = std::min(x + w, m_Clip.x + m_Clip.w);
    const std::int32_t y1 = std::min(y + h, m_Clip.y + m_Clip.h);
    for (std::int32_t row = y0; row < y1; ++row)
      std::fill(Row(row) + x0, Row(row) + std::max(x0, x1), colour);
  }

  // Two-colour edges: top and left in one colour, bottom and right in the other.
  void Edge(const ScreenRect& r, std::uint32_t topLeft, std::uint32_t bottomRight) {
    Fill(r.x, r.y, r.w, 1, topLeft);
    Fill(r.x, r.y, 1, r.h, topLeft);
    Fill(r.x, r.y + r.h - 1, r.w, 1, bottomRight);
    Fill(r.x + r.w - 1, r.y, 1, r.h, bottomRight);
  }

  // A two-pixel bevel: an outer ring that is light above and left and dark below and right, and an
  // inner ring of face and shadow. Sunken swaps the colours so the area looks pressed in.
  void Raised(ScreenRect r) {
    Edge(r, kLight, kDarkShadow);
    Edge({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kFace, kShadow);
  }

  void Sunken(ScreenRect r) {
    Edge(r, kShadow, kLight);
    Edge({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kDarkShadow, kFace);
  }

  // Every second pixel along each side, starting at the corner, in text colour. It serves as the
  // focus outline.
  void Dotted(const ScreenRect& r) {
    for (std::int32_t x = r.x; x < r.x + r.w; x += 2) {
      Fill(x, r.y, 1, 1, kText);
      Fill(x, r.y + r.h - 1, 1, 1, kText);
    }
    for (std::int32_t y = r.y; y < r.y + r.h; y += 2) {
      Fill(r.x, y, 1, 1, kText);
      Fill(r.x + r.w - 1, y, 1, 1, kText);
    }
  }

  // The text with its cell's top-left at (x, y); the pen position after it.
  std::int32_t Text(std::int32_t x, std::int32_t y, std::string_view text, std::uint32_t colour) {
    cGlyphFont* font = DialogFont();
    // With no font, nothing is drawn and the pen stays at x.
    if (!font) return x;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = 1;
      const std::uint16_t code = CodeAt(text, at, &length);
      at += length;
      const GlyphImage& glyph = font->Glyph(code);
      for (std::int32_t gy = 0; gy < glyph.height; ++gy) {
        // glyph.left and glyph.top place the glyph's bitmap within its cell. Each pixel is tested
        // against the clip on its own, because a glyph may straddle it.
        const std::int32_t py = y + glyph.top + gy;
        if (py < m_Clip.y || py >= m_Clip.y + m_Clip.h) continue;
        for (std::int32_t gx = 0; gx < glyph.width; ++gx) {
          const std::int32_t px = x + glyph.left + gx;
          if (px < m_Clip.x || px >= m_Clip.x + m_Clip.w) continue;
          const std::uint8_t c = glyph.At(gx, gy);
          // Coverage 0 leaves the pixel alone. Any other value blends over what is already there,
          // so text on a highlight keeps that fill behind its soft edges.
          if (c) Row(py)[px] = Blend(Row(py)[px], colour, c);
        }
      }
      x += glyph.advance;
    }
    return x;
  }

 private:
  // pitch counts pixels, not bytes. y is widened to ptrdiff_t so the product is computed at
  // pointer width.
  std::uint32_t* Row(std::int32_t y) { return m_Canvas.pixels + static_cast<std::ptrdiff_t>(y) * m_Canvas.pitch; }

  DialogCanvas m_Canvas;
  ScreenRect m_Clip;
};

// Item rectangles are relative to the client area; this moves one to canvas coordinates and keeps
// its size.
ScreenRect Offset(const ScreenRect& r, const ScreenRect& client) { return {client.x + r.x, client.y + r.y, r.w, r.h}; }

// The top of a text cell centred in r, with the division rounding toward zero. Example: h 20 gives
// r.y + 4.
std::int32_t CentredTextY(const ScreenRect& r) { return r.y + (r.h - kCellHeight) / 2; }

// The default push button and the focused button get a one-pixel black frame, and their face
// shrinks by one pixel on each side. When pressed, a flat shadow edge replaces the bevel and the
// caption moves one pixel right and down. The focus outline sits 3 pixels inside the face.
void DrawButton(cPainter& p, const sDialogItem& item, const ScreenRect& r, bool focused, bool pressed) {
  ScreenRect face = r;
  if (item.kind == DialogItemKind::DefPushButton || focused) {
    p.Edge(r, kText, kText);
    face = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  }
  p.Fill(face.x, face.y, face.w, face.h, kFace);
  if (pressed) {
    p.Edge(face, kShadow, kShadow);
  } else {
    p.Raised(face);
  }
  const std::int32_t width = DialogTextWidth(item.text);
  const std::int32_t shift = pressed ? 1 : 0;
  const std::int32_t tx = face.x + (face.w - width) / 2 + shift;
  const std::int32_t ty = CentredTextY(face) + shift;
  p.Text(tx, ty, item.text, item.enabled ? kText : kGreyText);
  if (focused) p.Dotted({face.x + 3, face.y + 3, face.w - 6, face.h - 6});
}

// A radio button's mark: a sunken ring, shadowed above and to the left, with the dot of a chosen
// button. s shadow, d dark shadow, l light, f face, w window, o the dot; blanks keep the face.
constexpr std::string_view kRadioMark[] = {
    "    ssss    ",
    "  ssddddss  ",
    " sddwwwwdfl ",
    " sdwwwwwwfl ",
    "sdwwwoowwwfl",
    "sdwwoooowwfl",
    "sdwwoooowwfl",
    "sdwwwoowwwfl",
    " sdwwwwwwfl ",
    " sffwwwwffl ",
    "  llffffll  ",
    "    llll    ",
};

// 'o' cells form the dot: text colour when checked, window colour otherwise, so an unchecked ring
// looks empty. 'w' and any other letter give the window colour.
std::uint32_t RadioColour(char c, bool checked) {
  switch (c) {
    case 's': return kShadow;
    case 'd': return kDarkShadow;
    case 'l': return kLight;
    case 'f': return kFace;
    case 'o': return checked ? kText : kWindow;
    default: return kWindow;
  }
}

void DrawCheck(cPainter& p, const sDialogItem& item, const ScreenRect& r, bool focused) {
  // The 13-pixel mark is centred vertically at the item's left edge, and the label starts 4 pixels
  // after it.
  const std::int32_t boxY = r.y + (r.h - kCheckSize) / 2;
  const ScreenRect box{r.x, boxY, kCheckSize, kCheckSize};
  if (item.kind == DialogItemKind::RadioButton) {
    // A choice of one is round.
    for (std::size_t row = 0; row < std::size(kRadioMark); ++row)
      for (std::size_t col = 0; col < kRadioMark[row].size(); ++col)
        if (kRadioMark[row][col] != ' ')
          p.Fill(box.x + static_cast<std::int32_t>(col), box.y + static_cast<std::int32_t>(row), 1, 1,
                 RadioColour(kRadioMark[row][col], item.checked != 0));
  } else {
    p.Fill(box.x, box.y, box.w, box.h, kWindow);
    p.Sunken(box);
    if (item.checked) {
      // A tick of short strokes.
      for (std::int32_t i = 0; i < 7; ++i) {
        // Seven columns, each 3 pixels tall, from box x + 3 to x + 9. Their tops go down through y
        // + 5, 6, 7 and 8 at the fourth column, then back up through 7, 6 and 5, which makes a V.
        const std::int32_t y = i < 3 ? box.y + 5 + i : box.y + 9 - (i - 2);
        p.Fill(box.x + 3 + i, y, 1, 3, kText);
      }
    }
  }
  const std::int32_t tx = r.x + kCheckSize + kCheckTextGap;
  const std::int32_t end = p.Text(tx, CentredTextY(r), item.text, item.enabled ? kText : kGreyText);
  // The outline hugs the label one pixel out, and its width comes from the pen position that Text
  // returns.
  if (focused) p.Dotted({tx - 1, CentredTextY(r) - 1, end - tx + 2, kCellHeight + 2});
}

void DrawEdit(cPainter& outer, const DialogCanvas& canvas, const sDialogItem& item, const ScreenRect& r, bool focused,
              const std::string& composition) {
  // Enabled edits get a window-colour background and disabled ones the face colour. The text is
  // drawn in three runs (before, inside and after the selection), shifted left by
  // EditScrollOffset, by a painter clipped 2 pixels inside the border.
  outer.Fill(r.x, r.y, r.w, r.h, item.enabled ? kWindow : kFace);
  outer.Sunken(r);
  const ScreenRect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
  cPainter p(canvas, inner);
  const std::int32_t x0 = r.x + kEditMargin - EditScrollOffset(item);
  const std::int32_t ty = CentredTextY(r);
  const std::string_view text(item.text);
  const auto start = static_cast<std::size_t>(item.SelStart());
  const auto end = static_cast<std::size_t>(item.SelEnd());
  std::int32_t x = p.Text(x0, ty, text.substr(0, start), kText);
  if (end > start) {
    const std::int32_t w = DialogTextWidth(text.substr(start, end - start));
    // The selection is highlighted only while the edit has the focus; an unfocused edit shows its
    // selected text plain.
    if (focused) p.Fill(x, ty, w, kCellHeight, kHighlight);
    x = p.Text(x, ty, text.substr(start, end - start), focused ? kHighlightText : kText);
  }
  // When the caret equals SelStart it lies at the start of the selection, which is the width of
  // the text before it. Otherwise it lies at the end, which is the pen after the selected run.
  // With no selection both give the same point.
  const std::int32_t caretX = item.caret == item.SelStart() ? x0 + DialogTextWidth(text.substr(0, start)) : x;
  p.Text(x, ty, text.substr(end), kText);
  if (!focused) return;
  // The composition arrives as UTF-8 and is converted to the dialog text's encoding before it is
  // measured. It covers the text beneath it, and a one-pixel bar at its right end stands in for
  // the caret.
  if (!composition.empty()) {
    // The input method's text sits at the caret, underlined, until it is committed.
    const std::string sjis = Utf8ToCp932(composition);
    const std::int32_t w = DialogTextWidth(sjis);
    p.Fill(caretX, ty, w, kCellHeight, kWindow);
    p.Text(caretX, ty, sjis, kText);
    p.Fill(caretX, ty + kCellHeight, w, 1, kText);
    p.Fill(caretX + w, ty, 1, kCellHeight, kText);
    return;
  }
  p.Fill(caretX, ty, 1, kCellHeight, kText);
}

void DrawList(cPainter& outer, const DialogCanvas& canvas, const sDialogItem& item, const ScreenRect& r,
              bool focused) {
  outer.Fill(r.x, r.y, r.w, r.h, kWindow);
  outer.Sunken(r);
  const ScreenRect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
  cPainter p(canvas, inner);
  const std::int32_t count = static_cast<std::int32_t>(item.entries.size());
  // One row more than VisibleRows is drawn so a partly shown last row appears, cut by the inner
  // painter. The chosen row is filled with the highlight when focused and with the face colour
  // otherwise.
  for (std::int32_t row = 0; row < item.VisibleRows() + 1; ++row) {
    const std::int32_t index = item.top + row;
    if (index >= count) break;
    const std::int32_t y = inner.y + row * kListRowHeight;
    const bool chosen = index == item.current;
    if (chosen) p.Fill(inner.x, y, inner.w, kListRowHeight, focused ? kHighlight : kFace);
    p.Text(inner.x + 2, y + 1, item.entries[static_cast<std::size_t>(index)],
           chosen && focused ? kHighlightText : kText);
    if (chosen && focused) p.Dotted({inner.x, y, inner.w, kListRowHeight});
  }
  // Focused with nothing chosen yet: the outline stands on the first row, where the arrows start.
  if (focused && item.current < 0) p.Dotted({inner.x, inner.y, inner.w, count > 0 ? kListRowHeight : inner.h});
  // Where the view stands in a list longer than it: a thin bar at the right edge.
  if (count > item.VisibleRows()) {
    // The bar's height is in proportion to the visible share of the list, with a minimum of 8, and
    // its position scales top over the scroll range. Example: inner.h 100, 5 visible rows, 20
    // entries give barH 25; with top 15, barY = inner.y + 75 * 15 / 15 = inner.y + 75, flush with
    // the bottom.
    const std::int32_t barH = std::max(8, inner.h * item.VisibleRows() / count);
    const std::int32_t barY = inner.y + (inner.h - barH) * item.top / std::max(1, count - item.VisibleRows());
    p.Fill(inner.x + inner.w - 4, barY, 3, barH, kShadow);
  }
}

}  // namespace

// Steps through the characters exactly as Text does, so measured and drawn widths agree. Returns 0
// with no font.
std::int32_t DialogTextWidth(std::string_view text) {
  cGlyphFont* font = DialogFont();
  if (!font) return 0;
  std::int32_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const std::uint16_t code = CodeAt(text, at, &length);
    at += length;
    width += font->Glyph(code).advance;
  }
  return width;
}

std::int32_t DialogLabelWidth(const sDialogItem& item) {
  switch (item.kind) {
    case DialogItemKind::Static: return DialogTextWidth(item.text);
    case DialogItemKind::CheckBox:
    case DialogItemKind::RadioButton: return kCheckSize + kCheckTextGap + DialogTextWidth(item.text);
    // Buttons, edits and the other kinds return their current width, so FitLabels never widens
    // them.
    default: return item.rect.w;
  }
}

// The lines are views into text and stay valid only as long as it does.
std::vector<std::string_view> DialogTextLines(std::string_view text, std::int32_t width) {
  std::vector<std::string_view> lines;
  cGlyphFont* font = DialogFont();
  const auto advance = [font](TextCode code) { return font ? font->Glyph(code).advance : 0; };
  bool wrapped = false;
  while (!text.empty()) {
    // A line carried over from a wrap starts at its first mark, not with the blanks of the break.
    if (wrapped)
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The line runs to its line feed, or to the best break it reaches before passing width. Blanks
    // hang past the edge: a break after them is always in reach.
    struct sBreak {
      std::size_t at = 0;
      std::int32_t pen = 0;
    };
    // Each position between two characters records the rank BreakBetween gives it, and later
    // positions overwrite earlier ones, so each slot holds the furthest break of that rank.
    sBreak best[3];  // the furthest break of each LineBreak rank that fits
    std::size_t cut = 0;
    std::int32_t pen = 0;
    TextCode previous = 0;
    bool overflow = false;
    while (cut < text.size() && text[cut] != '\n') {
      std::size_t length = 1;
      const TextCode code = CodeAt(text, cut, &length);
      // A break is recorded before the next character's advance is added, so its pen is the width
      // of the line up to the break.
      if (cut > 0) best[static_cast<std::size_t>(BreakBetween(previous, code))] = {cut, pen};
      pen += advance(code);
      // The first character of a line never overflows (cut > 0), and a blank never does, so blanks
      // hang past the edge.
      if (pen > width && cut > 0 && code != ' ') {
        overflow = true;
        break;
      }
      cut += length;
      previous = code;
    }
    if (overflow) {
      // The last phrase's end, unless the phrase after it would not fit a line of its own either:
      // such a phrase breaks inside, filling the line. Else the furthest break the marks allow, else
      // the furthest of all (a line keeps at least its first character).
      const sBreak& phrase = best[static_cast<std::size_t>(LineBreak::kPhrase)];
      const sBreak& allowed = best[static_cast<std::size_t>(LineBreak::kAllowed)];
      bool phraseFits = phrase.at > 0;
      // Measures the phrase that follows, from the phrase break to the next phrase-rank break or
      // the line's end. It stops once that phrase is wider than width, since it could not fit a
      // line of its own.
      if (phraseFits) {
        std::size_t at = cut;
        std::int32_t end = pen;
        for (TextCode before = previous; at < text.size() && text[at] != '\n' && end - phrase.pen <= width;) {
          std::size_t length = 1;
          const TextCode code = CodeAt(text, at, &length);
          if (at > cut && BreakBetween(before, code) == LineBreak::kPhrase) break;
          if (at > cut) end += advance(code);
          at += length;
          before = code;
        }
        phraseFits = end - phrase.pen <= width;
      }
      // Every position after the first records a break of some rank, so at least one slot is
      // non-zero here. The cut is therefore at least 1 and the outer loop always moves on.
      if (phraseFits || (phrase.at > allowed.at && phrase.at > 0)) {
        cut = phrase.at;
      } else {
        cut = allowed.at > 0 ? allowed.at : best[static_cast<std::size_t>(LineBreak::kLastResort)].at;
      }
    }
    std::string_view line = text.substr(0, cut);
    // Blanks before a wrap are trimmed here. The blanks after it are skipped at the start of the
    // next line through wrapped.
    if (overflow)
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.push_back(line);
    wrapped = overflow;
    // A line ended by a line feed also consumes the feed; a wrapped line consumes only up to the
    // cut. Example: "ab\ncd" gives "ab" and "cd", and a trailing feed adds no empty line.
    text.remove_prefix(std::min(text.size(), cut + (!overflow && cut < text.size() ? 1 : 0)));
  }
  return lines;
}

std::int32_t EditScrollOffset(const sDialogItem& item) {
  // room is the width less the margin on both sides and one pixel for the caret. Example: w 100
  // gives room 93, so a caret 120 pixels in shifts the text by 27.
  const std::int32_t room = item.rect.w - 2 * kEditMargin - 1;
  const std::int32_t caretX = DialogTextWidth(std::string_view(item.text).substr(0, static_cast<std::size_t>(item.caret)));
  return caretX > room ? caretX - room : 0;
}

void DrawDialogWindow(const cDialogWindow& window, const DialogCanvas& canvas) {
  const ScreenRect outer = window.OuterRect();
  cPainter p(canvas, outer);
  p.Fill(outer.x, outer.y, outer.w, outer.h, kFace);
  p.Raised(outer);
  if (window.HasCaption()) {
    const std::int32_t x = outer.x + kDialogFrame;
    const std::int32_t y = outer.y + kDialogFrame;
    const std::int32_t w = outer.w - 2 * kDialogFrame;
    // The caption bar is one pixel shorter than kDialogCaption, and its text is clipped 4 pixels
    // short of the bar's right end.
    p.Fill(x, y, w, kDialogCaption - 1, kCaption);
    cPainter title(canvas, {x, y, w - 4, kDialogCaption - 1});
    title.Text(x + 4, y + (kDialogCaption - 1 - kCellHeight) / 2, window.Caption(), kHighlightText);
  }
  const ScreenRect client = window.ClientRect();
  const sDialogItem* focused = window.FocusedItem();
  const std::vector<sDialogItem>& items = window.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const sDialogItem& item = items[i];
    const ScreenRect r = Offset(item.rect, client);
    // Focus is matched by address, since FocusedItem points into the same item vector.
    const bool hasFocus = focused == &item;
    switch (item.kind) {
      case DialogItemKind::PushButton:
      case DialogItemKind::DefPushButton:
        DrawButton(p, item, r, hasFocus, window.PressedItem() == static_cast<std::int32_t>(i));
        break;
      case DialogItemKind::CheckBox:
      case DialogItemKind::RadioButton: DrawCheck(p, item, r, hasFocus); break;
      case DialogItemKind::Edit: DrawEdit(p, canvas, item, r, hasFocus, window.Composition()); break;
      case DialogItemKind::List: DrawList(p, canvas, item, r, hasFocus); break;
      case DialogItemKind::GroupBox: {
        const std::int32_t lineY = r.y + kCellHeight / 2;
        // An etched frame made of two edges one pixel apart, starting half a cell down so the line
        // passes through the middle of the title. The title's background is then cleared 2 pixels
        // beyond the text on either side.
        p.Edge({r.x, lineY, r.w, r.h - kCellHeight / 2}, kShadow, kLight);
        p.Edge({r.x + 1, lineY + 1, r.w - 2, r.h - kCellHeight / 2 - 2}, kLight, kShadow);
        const std::int32_t w = DialogTextWidth(item.text);
        p.Fill(r.x + 6, r.y, w + 4, kCellHeight, kFace);
        p.Text(r.x + 8, r.y, item.text, kText);
        break;
      }
      case DialogItemKind::Static: {
        // Static text is clipped to the whole client area, not to its own rectangle, so wrapped
        // lines may run below it.
        cPainter inside(canvas, client);
        std::int32_t y = r.y;
        for (std::string_view line : DialogTextLines(item.text, r.w)) {
          inside.Text(r.x, y, line, item.enabled ? kText : kGreyText);
          y += kCellHeight;
        }
        break;
      }
      case DialogItemKind::Picture: break;
    }
  }
}
