#pragma once
// The test-play hand-shake with the editing program: while the editor started this run, the start
// and the end of the test play are reported to it as {dwData, cbData, data}, three little-endian
// i32 in one datagram to the socket of --editor-socket. Nothing is sent without a socket, and
// nothing waits, neither for an answer nor for an editor that stopped reading: its message is
// dropped then, and the report log says so.
#include <cstdint>
#include <string>

#include "platform/services/program_end.h"

// The socket of --editor-socket (empty: none), before anything is sent; the test play's end is not
// told yet.
void LinkEditor(const std::string& socket);
// {1, 4, 1}: the window exists and the start-up begins.
void NotifyEditorStart();
// {0, 4, value}: 0 when the start-up failed, 1 when the window was destroyed. Sent once: a later end
// sends nothing.
void NotifyEditorEnd(std::int32_t value);
// The same for an end short of the orderly close, which writes nothing itself: the trace line and,
// when the message was dropped, the report line, for the end to write; nothing when the end was told.
sEndNotice SendEditorEnd(std::int32_t value);
