#pragma once
// What tests see of the main window's queue.
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "platform/host/message_queue.h"
#include "tests/support/work_bound.h"

// Takes every message waiting for the main window and counts those of one kind.
inline int TakeMainWindowMessages(std::uint32_t message) {
  int count = 0;
  while (auto msg = MainWindowQueue().TryTake())
    if (msg->message == message) ++count;
  return count;
}

// The next message of queue (of one kind only, when only is given: those before it are taken and
// dropped), posted or sent by a thread of this process: waited for while the process has done less
// than workMs of work (cWorkBound); nullopt once it has.
inline std::optional<HostMessage> TakeWithinWork(cMessageQueue& queue, int workMs,
                                                 std::optional<std::uint32_t> only = std::nullopt) {
  const cWorkBound bound(getpid(), workMs);
  while (!bound.Over())
    if (std::optional<HostMessage> msg = queue.TakeWithin(10); msg && (!only || msg->message == *only)) return msg;
  return std::nullopt;
}
