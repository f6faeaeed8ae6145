#pragma once
// Drawing a dialog's window into the game's frame: the classic grey dialog look (raised frame, title
// bar, sunken edit and list fields, buttons with the default one marked, the focus outlined), with
// the dialog font of the project's dialogs ("ＭＳ Ｐゴシック" 9 points, a 12-pixel cell).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/screen.h"

class cDialogWindow;
struct sDialogItem;

// 0xFFRRGGBB pixels, pitch pixels a row.
struct DialogCanvas {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;
};

// One line of text in the dialog font.
constexpr std::int32_t kDialogCellHeight = 12;

void DrawDialogWindow(const cDialogWindow& window, const DialogCanvas& canvas);

// The width of a text in the dialog font (the sum of its characters' advances).
std::int32_t DialogTextWidth(std::string_view text);
// The width a label needs to show its text on one line: a static text's, or a check box's or radio
// button's with its mark before it. Other items need the width they have.
std::int32_t DialogLabelWidth(const sDialogItem& item);
// The lines of a static text: broken at line feeds and, where the next character would pass width
// pixels, at the best break before it (line_breaks.h): a phrase's end that fills half the line, else
// the furthest break the marks allow. A line keeps at least its first character; blanks at a break
// end the line before it.
std::vector<std::string_view> DialogTextLines(std::string_view text, std::int32_t width);
// How far an edit's text is shifted left so that its caret stays in view.
std::int32_t EditScrollOffset(const sDialogItem& item);
