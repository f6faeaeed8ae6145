/*
 * Holds the replaceable box sink and the buttons of each box type. ShowBox hands each box to the
 * sink the shell installed. Without one, it uses the headless form, which logs the box and answers
 * with the type's first button.
 */
#include "platform/host/box_sink.h"

#include <cstdio>
#include <mutex>

#include "platform/host/text_codec.h"
#include "platform/host/trace.h"

namespace {

std::mutex s_Lock;
BoxSink s_Sink;

// The buttons of each box type, one row per type.
constexpr BoxButton kOk[] = {{IDOK, "OK"}};
constexpr BoxButton kOkCancel[] = {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
constexpr BoxButton kAbortRetryIgnore[] = {{IDABORT, "中止"}, {IDRETRY, "再試行"}, {IDIGNORE, "無視"}};
constexpr BoxButton kYesNoCancel[] = {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
constexpr BoxButton kYesNo[] = {{IDYES, "はい"}, {IDNO, "いいえ"}};
constexpr BoxButton kRetryCancel[] = {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};

}  // namespace

std::span<const BoxButton> BoxButtonsOf(std::uint32_t type) {
  // Only the low four bits choose the buttons, so icon bits such as MB_ICONERROR (0x10) are
  // ignored. Unknown values give a lone OK.
  switch (type & 0xF) {
    case MB_OKCANCEL: return kOkCancel;
    case MB_ABORTRETRYIGNORE: return kAbortRetryIgnore;
    case MB_YESNOCANCEL: return kYesNoCancel;
    case MB_YESNO: return kYesNo;
    case MB_RETRYCANCEL: return kRetryCancel;
    default: return kOk;
  }
}

int BoxDismissAnswer(std::uint32_t type) {
  const std::span<const BoxButton> buttons = BoxButtonsOf(type);
  for (const BoxButton& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // MB_YESNO has no Cancel, so a dismissed yes/no box answers IDNO.
  return buttons.back().id;
}

int ShowHeadlessBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  const int answer = BoxButtonsOf(type).front().id;
  std::string utf8 = Cp932ToUtf8(caption) + ": " + Cp932ToUtf8(text);
  std::fprintf(stderr, "%s\n", utf8.c_str());
  Trace("box " + caption + ": " + text + " -> " + std::to_string(answer));
  return answer;
}

int ShowBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  BoxSink sink;
  {
    std::lock_guard lock(s_Lock);
    // The sink is copied under the lock and called outside it, so a box waiting for the user never
    // holds s_Lock against SetBoxSink.
    sink = s_Sink;
  }
  if (sink) return sink(text, caption, type);
  return ShowHeadlessBox(text, caption, type);
}

void SetBoxSink(BoxSink sink) {
  std::lock_guard lock(s_Lock);
  s_Sink = std::move(sink);
}
