#include "shell/editor_link.h"

#include <array>
#include <atomic>
#include <cstring>

#include "platform/host/local_datagram.h"
#include "platform/host/trace.h"
#include "platform/services/format.h"
#include "platform/services/log.h"

namespace {

// The editor's socket, kept where no static destructor frees it: an end past its bound tells the
// editor while the destructors may run. A path longer than a socket's names no socket.
char s_Socket[256] = {};
std::atomic<bool> s_Linked{false};
// The end of a test play is told once, by the window's destruction or by an end short of it.
std::atomic<bool> s_EndSent{false};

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
  const eDatagramSent sent =
      s_Linked.load() ? SendLocalDatagram(s_Socket, packet.data(), packet.size()) : eDatagramSent::kNobody;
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

void LinkEditor(const std::string& socket) {
  s_Linked = false;
  s_EndSent = false;
  if (socket.empty() || socket.size() >= sizeof s_Socket) return;
  std::memcpy(s_Socket, socket.c_str(), socket.size() + 1);
  s_Linked = true;
}

void NotifyEditorStart() {
  const sEndNotice said = SendCopyData(1, 1);
  Trace(said.trace);
  if (!said.report.empty()) ReportLogText(said.report);
}

// On the end's path: the words wait for nothing.
void NotifyEditorEnd(std::int32_t value) {
  if (s_EndSent.exchange(true)) return;
  const sEndNotice said = SendCopyData(0, value);
  ReportEndLine(said.report, said.trace);
}

sEndNotice SendEditorEnd(std::int32_t value) {
  if (s_EndSent.exchange(true)) return {};
  return SendCopyData(0, value);
}
