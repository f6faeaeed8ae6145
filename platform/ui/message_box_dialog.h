#pragma once
// The message boxes the program draws itself, in the dialogs' look and font, so that Japanese text
// reads as it should: over the game's frame in its window, or, while that window is not shown (at
// start-up, after it is gone), in a small window of their own. The box is as wide as its longest
// line (longer lines are broken) with its buttons centred below. Enter or Space presses the focused
// button, Tab and the arrows move between the buttons, Esc and the window's close button give Cancel
// where the box has it, else its last button; the mouse clicks the buttons. Runs on the window
// thread.
#include <cstdint>
#include <string>

class cScreen;

// Shows the box (texts are code page 932) and gives the button chosen, tracing "box CAPTION: TEXT
// -> ANSWER". owner: the game's window, drawn over when it is shown. A dialog answerer installed
// for the dialog "box" answers instead of the player. Where no window can be opened the headless
// form answers.
int RunMessageBoxDialog(cScreen* owner, const std::string& text, const std::string& caption, std::uint32_t type);
