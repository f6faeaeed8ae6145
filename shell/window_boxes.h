#pragma once
// The program's message boxes in a windowed run: drawn by the program on the window thread, over
// the main window's frame once it is shown, else in a window of their own. A box asked for on
// another thread is handed to the window thread, and the asking thread waits for the answer; once
// the program is closing, when no answer can come any more, it takes the headless form's answer.
#include <cstdint>
#include <string>

#include "platform/host/message_queue.h"

// The main window's request for a box: lParam points to an sBoxRequest; the result is the answer.
constexpr std::uint32_t WM_GAME_MESSAGEBOX = WM_USER + 9;

struct sBoxRequest {
  const std::string* text;
  const std::string* caption;
  std::uint32_t type;
};

// Every box of the program from now on is a drawn one.
void UseWindowBoxes();
// The box sink that UseWindowBoxes installs.
int ShowWindowBox(const std::string& text, const std::string& caption, std::uint32_t type);
// The window thread's part of WM_GAME_MESSAGEBOX.
std::intptr_t HandleMessageBoxRequest(std::intptr_t lParam);
