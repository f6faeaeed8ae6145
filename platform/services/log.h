#pragma once
// The report log Report_Game.txt, always on, and the debug log EC_Game.txt, off in this system.
// Every line opens the file, appends and closes it, so the file is complete whatever happens next.
// Each open looks at what stands at the name: only a regular file is written, and one that has
// other links (a hard link planted in the game folder) is replaced by a new file, not written into.
// Lines are code page 932 texts and are written as UTF-8 with LF ends (the host's own texts come as
// UTF-8 through ReportLogUtf8). One lock keeps lines from several threads whole.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/format.h"

// Absolute game path of Report_Game.txt, kept by ReportLogOpen.
extern std::string g_ReportPath;
extern std::atomic<unsigned> g_LogEnabled;
extern std::string g_LogFileName;

// Run, when set, before each report line is written, with the log's lock held: tests make the log
// slow, or hold it for good, as a game folder on a share gone slow does.
extern std::atomic<void (*)()> g_ReportLineHook;

constexpr int kPathBufferSize = 260;
constexpr int kLineBufferSize = 1024;

// Creates or empties the report log; 1 and the path kept, or 0 when it cannot be created.
int ReportLogOpen(const std::string& path);
// The report log of a start that does not hold the one-instance lock yet: the file at path may be the
// log of a player that runs, so it is made when missing but not emptied, and the lines written until
// ReportLogClaim or ReportLogDropHeld are held. 1 and the path kept, or 0 when it cannot be written.
int ReportLogOpenHeld(const std::string& path);
// The start is the one instance: the log is emptied and the lines held are written to it.
void ReportLogClaim();
// The start is refused: the lines held are dropped, and the log is left as the running player writes it.
void ReportLogDropHeld();
// Appends one formatted line; 0 (and nothing written) when the file does not open.
int ReportLog(const char* fmt, ...) PLAYER_PRINTF(1, 2);
// One line (cut to the 1024-byte line buffer) to the report log and to the debug log.
int ReportLogAndLog(const char* fmt, ...) PLAYER_PRINTF(1, 2);
// As ReportLogAndLog, then the text in an error box, also when the report log does not open.
int ReportLogAndBox(const char* fmt, ...) PLAYER_PRINTF(1, 2);

// Appends a whole text as one report line; for callers that write several lines under one open.
int ReportLogText(std::string_view text);
// A line of the host's own UTF-8 text (a host path, SDL's or FluidSynth's errors), written as it
// stands: converting it as code page 932 would garble it. A game text in such a line goes in through
// Cp932ToUtf8.
int ReportLogUtf8(const char* fmt, ...) PLAYER_PRINTF(1, 2);

// A cause that comes back every step (a damaged project's command) is reported the first time only.
// The report log is the unit: a log opened anew hears of each cause again, as a new run would.
class cReportOnce {
 public:
  // True the first time since the report log was last opened.
  bool First();

 private:
  std::atomic<unsigned> m_Log{~0u};
};

// A file of the player's own (options, story saves, challenge progress, rankings, boot settings,
// replays) that could not be written: "%s の保存に失敗しました！" with its path. The writer reports
// the line; the code that asked for the save tells the player the same words (SaveFailureBox). A save
// that fails after the program's end began is told as not saved (program_end.h).
std::string SaveFailureText(const std::string& path);
int ReportSaveFailure(const std::string& path);
// A save of the player's that put its file in place, but whose folder could not be flushed to the
// disk after: no failure (no box, and the end's status stays), but the report log says that the new
// file may not survive a power cut, and so does standard error once the program's end began.
int ReportSaveNotFlushed(const std::string& path);
// A file of the player's own that is there but cannot be read (another user's private file on a
// shared folder, one left by a run as root) is taken as absent, as a missing one is; this says so in
// the report log, with its path and the reason, given the errno of the open that failed. Nothing for
// a file that is not there. Each file is told once a report log, until it is read again: a file read
// again and again (a ranking reloaded on every cursor step) does not fill the log.
void ReportUnreadableFile(const std::string& path, int openError);
// A file of the player's own that opened: a later failure to read it is told again.
void ForgetUnreadableFile(const std::string& path);
// For the ends of the program, on a thread that the end waits for no longer than until: the lines wait
// for the report log's lock until then (the game's lines give way to them meanwhile), and are written
// only when they have it. True when they were.
bool ReportEndLines(const std::vector<std::string>& lines, std::chrono::steady_clock::time_point until);

void LogInit(unsigned enable, const std::string& fileName);
// The text is written as it stands: it is never taken as a format.
void Log(std::string_view text);
void LogLine(std::string_view text);
void LogF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
// LogF, then WM_CLOSE to the main window, also while the debug log is off.
void LogFAndClose(const char* fmt, ...) PLAYER_PRINTF(1, 2);
