#pragma once
// Where message boxes go. The shell installs the box that the program draws itself in its windows;
// without it (tests, headless runs, a box that cannot be drawn) the headless form: caption and text
// to standard error and to the trace, answered at once. Every box of the program passes ShowBox, so
// the shell can route boxes to the window thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Box types and answers, with the numbers the game's code uses.
constexpr std::uint32_t MB_OK = 0x0;
constexpr std::uint32_t MB_OKCANCEL = 0x1;
constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
constexpr std::uint32_t MB_YESNO = 0x4;
constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
constexpr std::uint32_t MB_ICONERROR = 0x10;
constexpr std::uint32_t MB_ICONQUESTION = 0x20;
constexpr std::uint32_t MB_ICONWARNING = 0x30;
constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Texts are code page 932 bytes. The result is the ID of the button chosen.
using BoxSink = std::function<int(const std::string& text, const std::string& caption, std::uint32_t type)>;

int ShowBox(const std::string& text, const std::string& caption, std::uint32_t type);

// Replaces where boxes go; an empty sink restores the default.
void SetBoxSink(BoxSink sink);

// The headless form, also what a drawn box falls back to.
int ShowHeadlessBox(const std::string& text, const std::string& caption, std::uint32_t type);

// The buttons of a box type in order, the first being the default answer; labels are UTF-8.
struct BoxButton {
  int id;
  const char* label;
};
std::span<const BoxButton> BoxButtonsOf(std::uint32_t type);
// The answer when a box is closed without a choice: Cancel where there is one, else the last button.
int BoxDismissAnswer(std::uint32_t type);
