#pragma once
// The end of the program and its bound. An end begins with the window's close (Escape, its close
// button, the title's end, the last frame of a headless run), with a stop signal, or with the
// display lost under the window. From its beginning the program has its grace (kEndGraceMs) to be
// gone; a save under way when the grace is over holds the end until the save is done, within the
// saves' own bound (saves_under_way.h), and the end has its grace again from the save's end. Past
// that the end's watch, a thread that waits for nothing else, ends the program whatever its other
// threads wait for: a file, a device, a lock, a peer.
//
// However the program is ended short of its orderly close, the end is decided once: one status, and
// the words of why and of what was cut, once on standard error and once in the report log when the
// log can be had within the bound of a word. The status is 128 + n when a stop signal n asked for the end (the signal
// that came after another: its own), else the end's own: a close or a thread past its bound 3, or 4
// when a save was cut off or failed; the display lost 1.
#include <cstdint>
#include <string>

#include "platform/host/process_end.h"

constexpr std::uint32_t kEndGraceMs = 5000;
// How often the end's watch looks again while it waits, and how long a word of the end may take to
// be written before the end goes on without it.
constexpr std::uint32_t kEndStepMs = 10;
constexpr std::uint32_t kEndWordMs = 500;
// The exit codes of an end past its bound: a close or a thread that did not end, and a save cut
// off by the end or failed after it began (its file was not saved; the one before it is kept).
constexpr int kStuckThreadExitCode = 3;
constexpr int kSaveCutOffExitCode = 4;

// Starts the end's watch; the player's main does, first. Ends that begin without it (tests) are not
// bounded by it. False when no thread could be had.
bool StartEndWatch();

// The ends' beginnings. The first fixes the grace's start; a later one can only bring the end nearer.
// Each fixes the start of the wait for saves too.
void BeginCloseEnd();
// False once main has returned: the signal is only kept as the first (the status of one after it),
// as there is nothing left to close.
bool BeginSignalEnd(int signal);
// main returns: what is left are the static destructors, within what is left of the grace but never
// less than kExitGraceMs. No save can be under way any more, nor the report log be had. An end short
// of the orderly one that began before is left to end the process: this never returns then.
constexpr std::uint32_t kExitGraceMs = 2000;
void BeginProgramExit();
// The orderly end's last step, the process's exit: an end short of it that began before is left to
// end the process with its status and its words; one that would begin after says nothing, as the
// process is going with the orderly status. The last of the static destructors takes it, and main
// before an exit at once.
void ClaimOrderlyExit();
// Nothing is shown any more: no grace, only the wait for a save under way. False when no watch
// runs: the caller ends the program itself (EndProgramNow).
bool BeginDisplayLostEnd();
// The end has begun and the watch bounds it: a wait on its path needs no bound of its own.
bool ProgramEndWatched();

// What the close is doing now, for the words of an end past its bound: a text that lives as long as
// the program (a literal). Null: nothing named.
void SetEndStep(const char* step);
// What a wait on the end's path does between its looks (the window thread answers the window system,
// so that a desktop does not offer to force the window closed).
void SetEndWaitHook(void (*hook)());
void WhileEndWaits();
// The last thing an end short of the orderly close does before the process goes (the editing program
// hears of the end of its test play). It must not block; it gives a trace line, and a report line
// when something went wrong, or empty texts.
struct sEndNotice {
  std::string trace;
  std::string report;
};
using EndNotice = sEndNotice (*)();
void SetEndNotice(EndNotice notice);

// A line of the end's path for the report log and one for the trace (either may be empty): written
// within kEndWordMs, the report log's lock waited for no longer, so that no end waits on it.
void ReportEndLine(const std::string& line, const std::string& trace = {});

enum class eEndKind { kClose, kStuckThread, kDisplayLost };
// Ends the program now, once (a second caller waits for the first to end it): reason is the report
// line that says why.
[[noreturn]] void EndProgramNow(eEndKind kind, const std::string& reason);
// A stop signal after the first ends the program at once.
[[noreturn]] void EndOnAnotherSignal(int signal, int first);

// A save of the player's that failed after the end began: its failure box is answered unseen, so
// this says on standard error and in the report log that the file was not saved, and the end is no
// longer one in order. Once an end short of the orderly close has fixed its status and its words, a
// failure after that is in neither: the process is going, and the file before it is kept.
void NoteSaveFailure(const std::string& path);
// The status of an end in order with code: code, unless a save failed after the end began.
int OrderlyEndStatus(int code);
// Once the end has begun, a line for standard error and the report log, each written within
// kEndWordMs: true then. False before the end (nothing written).
bool SayInEnd(const std::string& line);

// Tests: the grace of the ends that begin from here on; what a failed save's telling runs between
// its claim and its words (null: nothing); and no end begun (nor a wait for saves, nor that hook).
void SetEndGraceMs(std::uint32_t ms);
void SetSaveFailureTellHook(void (*hook)());
void ResetProgramEnd();
