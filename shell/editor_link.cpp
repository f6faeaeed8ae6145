#include "shell/editor_link.h"

#include <array>

#include "platform/host/local_datagram.h"
#include "platform/host/trace.h"
#include "platform/services/format.h"
#include "platform/services/log.h"
#include "shell/run_options.h"

namespace {

void PutI32(std::uint8_t* at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(u);
  at[1] = static_cast<std::uint8_t>(u >> 8);
  at[2] = static_cast<std::uint8_t>(u >> 16);
  at[3] = static_cast<std::uint8_t>(u >> 24);
}

sEndNotice SendCopyData(std::int32_t dwData, std::int32_t value) {
  constexpr std::int32_t kDataBytes = 4;
  std::array<std::uint8_t, 12> packet{};
  PutI32(&packet[0], dwData);
  PutI32(&packet[4], kDataBytes);
  PutI32(&packet[8], value);
  const std::string& socket = g_RunOptions.editorSocket;
  const eDatagramSent sent =
      socket.empty() ? eDatagramSent::kNobody : SendLocalDatagram(socket, packet.data(), packet.size());
  const char* note = sent == eDatagramSent::kSent ? "" : sent == eDatagramSent::kNobody ? " (nobody)" : " (dropped)";
  sEndNotice said{FormatString("editor %d %d %d%s", dwData, kDataBytes, value, note), {}};
  if (sent == eDatagramSent::kQueueFull)
    said.report = FormatString(
        "Editor : the message {%d, %d, %d} was dropped: the editing program does not read "
        "its messages (its queue is full)",
        dwData, kDataBytes, value);
  return said;
}

}  // namespace

void NotifyEditorStart() {
  const sEndNotice said = SendCopyData(1, 1);
  Trace(said.trace);
  if (!said.report.empty()) ReportLogText(said.report);
}

// On the end's path: the words wait for nothing.
void NotifyEditorEnd(std::int32_t value) {
  const sEndNotice said = SendCopyData(0, value);
  ReportEndLine(said.report, said.trace);
}

sEndNotice SendEditorEnd(std::int32_t value) { return SendCopyData(0, value); }
