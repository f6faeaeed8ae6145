#pragma once
// The platform event trace of headless runs: one line per event (sound, music, box, dialog, file
// written, scene switch), so tests can follow what the program did. Off until a file is opened.
#include <filesystem>
#include <string>
#include <string_view>

bool OpenTrace(const std::filesystem::path& file);
void CloseTrace();

// Appends one line; the text is code page 932 bytes and is written as UTF-8.
void Trace(std::string_view line);

// For the ends of the program, which must not wait on the trace (a pipe whose reader stopped, a
// share gone slow): the line is kept at once, ahead of every line traced after this call, and is
// written by whichever thread writes to the trace next.
void TraceAhead(std::string line);
// Writes the lines kept ahead, waiting for the trace (an end runs it within its bound).
void WriteTraceAhead();
