#include "platform/services/log.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "platform/host/game_files.h"
#include "platform/host/message_queue.h"
#include "platform/host/text_codec.h"
#include "platform/services/boxes.h"
#include "platform/services/program_end.h"

std::string g_ReportPath;
std::atomic<unsigned> g_LogEnabled{0};
std::string g_LogFileName;
std::atomic<void (*)()> g_ReportLineHook{nullptr};

namespace {

// One lock for both logs: a line from one thread is never cut into by another's.
std::recursive_mutex s_LogLock;

// The ends' lines go before the game's: a thread that writes line after line takes the lock again
// before a waiting end line has woken, and would keep it from the log until its bound is over.
std::mutex s_EndLinesLock;
std::condition_variable s_EndLinesTaken;
int s_EndLinesWaiting = 0;  // guarded by s_EndLinesLock

// The log's lock for a line of the game's, once no end line waits for it (an end line waits within
// its bound, so neither does this wait longer).
std::unique_lock<std::recursive_mutex> GameLineLock() {
  {
    std::unique_lock waiting(s_EndLinesLock);
    s_EndLinesTaken.wait(waiting, [] { return s_EndLinesWaiting == 0; });
  }
  return std::unique_lock(s_LogLock);
}

// The log's lock for an end line, until the time given; not owned when it could not be had by then. The
// game's lines wait meanwhile, so the lock is free soon after the line being written; it is looked at
// every millisecond.
std::unique_lock<std::recursive_mutex> EndLineLock(std::chrono::steady_clock::time_point until) {
  {
    std::lock_guard waiting(s_EndLinesLock);
    ++s_EndLinesWaiting;
  }
  std::unique_lock lock(s_LogLock, std::try_to_lock);
  while (!lock && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.try_lock();
  }
  {
    std::lock_guard waiting(s_EndLinesLock);
    --s_EndLinesWaiting;
  }
  s_EndLinesTaken.notify_all();
  return lock;
}

bool s_LogFirstLineDone = false;
// Which opening of the report log this is, for cReportOnce.
std::atomic<unsigned> s_ReportLogOpenings{0};

// The game's texts are code page 932 and are converted; the host's own (its paths, SDL's errors) are
// UTF-8 already and go in as they stand.
enum class LineText { Cp932, Utf8 };

std::string LineBytes(std::string_view text, LineText kind) {
  std::string line = kind == LineText::Cp932 ? Cp932ToUtf8(text) : std::string(text);
  line += '\n';
  return line;
}

void AppendLine(std::FILE* file, std::string_view text, LineText kind = LineText::Cp932) {
  if (void (*hook)() = g_ReportLineHook.load()) hook();
  const std::string line = LineBytes(text, kind);
  std::fwrite(line.data(), 1, line.size(), file);
}

// The lines of a start that does not know yet whether the report log is its own, as they go to the
// file. Guarded by s_LogLock.
bool s_Holding = false;
std::vector<std::string> s_Held;

// The report log to append to; null when it does not open or was never made.
GameFile OpenReportLog() { return g_ReportPath.empty() ? nullptr : OpenGameFileToAppend(g_ReportPath); }

// With the log's lock held: the lines to the report log, or to the lines held; false when the log
// does not open.
bool AppendReportLines(const std::vector<std::string>& texts, LineText kind) {
  if (g_ReportPath.empty()) return false;
  if (s_Holding) {
    for (const std::string& text : texts) s_Held.push_back(LineBytes(text, kind));
    return true;
  }
  GameFile file = OpenReportLog();
  if (!file) return false;
  for (const std::string& text : texts) AppendLine(file.get(), text, kind);
  return true;
}

int AppendReportLine(std::string_view text, LineText kind) {
  const auto lock = GameLineLock();
  return AppendReportLines({std::string(text)}, kind) ? 1 : 0;
}

// A line of the debug log, with the log's lock held.
void LogLocked(std::string_view text) {
  if (!g_LogEnabled) return;
  // The first line of a run starts the file afresh; later lines append.
  GameFile file = s_LogFirstLineDone ? OpenGameFileToAppend(g_LogFileName) : OpenGameFile(g_LogFileName, "wb");
  s_LogFirstLineDone = true;
  if (file) AppendLine(file.get(), text);
}

// The common road of ReportLogAndLog and ReportLogAndBox.
// The box is shown after the lock is let go: a box may wait on the window thread, which logs too. It
// is shown without the report log too: a game that runs without its log still tells its failures.
int ReportAndLogText(const std::string& text, bool box) {
  int written = 0;
  {
    const auto lock = GameLineLock();
    if (AppendReportLines({text}, LineText::Cp932)) {
      LogLocked(text);
      written = 1;
    }
  }
  if (box) ErrBox(text);
  return written;
}

}  // namespace

int ReportLogOpen(const std::string& path) {
  const auto lock = GameLineLock();
  if (path.size() > kPathBufferSize - 1) return 0;
  if (!OpenGameFile(path, "wb")) return 0;
  g_ReportPath = path;
  s_Holding = false;
  s_Held.clear();
  s_ReportLogOpenings.fetch_add(1);
  return 1;
}

int ReportLogOpenHeld(const std::string& path) {
  const auto lock = GameLineLock();
  if (path.size() > kPathBufferSize - 1) return 0;
  GameFile file = OpenGameFileToAppend(path);
  if (!file) file = OpenGameFile(path, "ab");
  if (!file) return 0;
  g_ReportPath = path;
  s_Holding = true;
  s_Held.clear();
  s_ReportLogOpenings.fetch_add(1);
  return 1;
}

void ReportLogClaim() {
  const auto lock = GameLineLock();
  if (!s_Holding) return;
  s_Holding = false;
  std::vector<std::string> held;
  held.swap(s_Held);
  if (g_ReportPath.empty()) return;
  GameFile file = OpenGameFile(g_ReportPath, "wb");
  if (!file) return;
  for (const std::string& line : held) {
    if (void (*hook)() = g_ReportLineHook.load()) hook();
    std::fwrite(line.data(), 1, line.size(), file.get());
  }
}

void ReportLogDropHeld() {
  const auto lock = GameLineLock();
  s_Holding = false;
  s_Held.clear();
  g_ReportPath.clear();
}

bool cReportOnce::First() {
  const unsigned log = s_ReportLogOpenings.load();
  return m_Log.exchange(log) != log;
}

int ReportLogText(std::string_view text) { return AppendReportLine(text, LineText::Cp932); }

int ReportLog(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string text = VFormatString(fmt, args);
  va_end(args);
  return ReportLogText(text);
}

int ReportLogUtf8(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string text = VFormatString(fmt, args);
  va_end(args);
  return AppendReportLine(text, LineText::Utf8);
}

std::string SaveFailureText(const std::string& path) {
  return FormatString(SJ("%s の保存に失敗しました！").c_str(), path.c_str());
}

int ReportSaveFailure(const std::string& path) {
  // Marked and told first: an end that began may be over its bound while this thread's own line
  // waits for the report log.
  NoteSaveFailure(path);
  return ReportLogText(SaveFailureText(path));
}

int ReportSaveNotFlushed(const std::string& path) {
  const std::string text = FormatString(
      "Save : %s was saved, but its folder could not be flushed to the disk: the new file may not survive a power "
      "cut",
      path.c_str());
  if (SayInEnd(text)) return 1;
  return ReportLogText(text);
}

namespace {

// The files told unreadable since the report log was last opened (the opening in s_UnreadableLog),
// as cReportOnce counts: a list that reloads a file on every cursor step tells it once.
std::mutex s_UnreadableLock;
std::set<std::string> s_UnreadableTold;  // guarded by s_UnreadableLock
unsigned s_UnreadableLog = 0;            // guarded by s_UnreadableLock

}  // namespace

void ReportUnreadableFile(const std::string& path, int openError) {
  std::string why;
  {
    std::lock_guard lock(s_UnreadableLock);
    const unsigned log = s_ReportLogOpenings.load();
    if (s_UnreadableLog != log) {
      s_UnreadableTold.clear();
      s_UnreadableLog = log;
    }
    if (s_UnreadableTold.contains(path)) return;
    why = GameFileReadFailure(path, openError);
    if (why.empty()) return;
    s_UnreadableTold.insert(path);
  }
  ReportLog("File : %s cannot be read (%s); it is taken as absent", path.c_str(), why.c_str());
}

void ForgetUnreadableFile(const std::string& path) {
  std::lock_guard lock(s_UnreadableLock);
  s_UnreadableTold.erase(path);
}

bool ReportEndLines(const std::vector<std::string>& lines, std::chrono::steady_clock::time_point until) {
  // Another thread's line is written meanwhile; one stuck in its write holds the lock past the bound.
  const auto lock = EndLineLock(until);
  return lock && AppendReportLines(lines, LineText::Cp932);
}

int ReportLogAndLog(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string text = VFormatLimited(kLineBufferSize, fmt, args);
  va_end(args);
  return ReportAndLogText(text, false);
}

int ReportLogAndBox(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string text = VFormatLimited(kLineBufferSize, fmt, args);
  va_end(args);
  return ReportAndLogText(text, true);
}

void LogInit(unsigned enable, const std::string& fileName) {
  const auto lock = GameLineLock();
  g_LogEnabled = enable;
  g_LogFileName = fileName.substr(0, kPathBufferSize - 1);
  s_LogFirstLineDone = false;
}

void Log(std::string_view text) {
  // Off, it takes no lock: the close's own steps write here, and must not wait on the report log.
  if (!g_LogEnabled) return;
  const auto lock = GameLineLock();
  LogLocked(text);
}

void LogLine(std::string_view text) { Log(text); }

void LogF(const char* fmt, ...) {
  if (!g_LogEnabled) return;
  std::va_list args;
  va_start(args, fmt);
  std::string text = VFormatString(fmt, args);
  va_end(args);
  Log(text);
}

void LogFAndClose(const char* fmt, ...) {
  if (g_LogEnabled) {
    std::va_list args;
    va_start(args, fmt);
    std::string text = VFormatString(fmt, args);
    va_end(args);
    Log(text);
  }
  PostMainWindowMessage(WM_CLOSE, 0, 0);
}
