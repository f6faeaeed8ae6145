/*
 * Keeps one process-wide list of the saves under way, guarded by s_Lock. Each cSaveUnderWay adds
 * an entry with the next number when it is made, marks its temporary file or its failure by that
 * number, and removes the entry when destroyed, noting the time. The end's deadline is fixed by
 * the first SaveWaitDeadline call, or by a SaveWait call while a save is under way, and stays
 * until ResetSaveWait.
 */
#include "platform/host/saves_under_way.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct sSave {
  std::uint64_t number;
  std::string gamePath;
  bool hasTemporary = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool failed = false;
};

std::mutex s_Lock;
std::vector<sSave> s_Saves;  // oldest first; guarded by s_Lock
// Starts at 1, so the number 0 that an empty sSaveWait carries never names a save.
std::uint64_t s_NextNumber = 1;
std::uint32_t s_WaitMs = kSaveWaitMs;
std::optional<std::chrono::steady_clock::time_point> s_Deadline;
std::optional<std::chrono::steady_clock::time_point> s_LastDone;
std::vector<std::string> s_FailedInEnd;

// The end of the wait, fixed by its first use; s_Lock held.
std::chrono::steady_clock::time_point LatchedDeadline(std::chrono::steady_clock::time_point now) {
  // With s_WaitMs at 60000 and a first call at time t, every later call returns t plus 60 s.
  if (!s_Deadline) s_Deadline = now + std::chrono::milliseconds(s_WaitMs);
  return *s_Deadline;
}

}  // namespace

cSaveUnderWay::cSaveUnderWay(std::string gamePath) {
  std::lock_guard lock(s_Lock);
  m_Number = s_NextNumber++;
  // Numbers only grow, so appending keeps the list oldest first.
  s_Saves.push_back({m_Number, std::move(gamePath)});
}

void cSaveUnderWay::SetTemporary(dev_t device, ino_t inode) {
  std::lock_guard lock(s_Lock);
  for (sSave& save : s_Saves) {
    if (save.number != m_Number) continue;
    save.hasTemporary = true;
    save.device = device;
    save.inode = inode;
  }
}

void cSaveUnderWay::Failed() {
  std::lock_guard lock(s_Lock);
  for (sSave& save : s_Saves)
    if (save.number == m_Number) save.failed = true;
}

cSaveUnderWay::~cSaveUnderWay() {
  std::lock_guard lock(s_Lock);
  for (const sSave& save : s_Saves)
    if (save.number == m_Number && save.failed && s_Deadline) s_FailedInEnd.push_back(save.gamePath);
  std::erase_if(s_Saves, [this](const sSave& save) { return save.number == m_Number; });
  // Set for failed saves too.
  s_LastDone = std::chrono::steady_clock::now();
}

bool IsTemporaryOfSaveUnderWay(dev_t device, ino_t inode) {
  std::lock_guard lock(s_Lock);
  return std::any_of(s_Saves.begin(), s_Saves.end(), [&](const sSave& save) {
    return save.hasTemporary && save.device == device && save.inode == inode;
  });
}

std::chrono::steady_clock::time_point SaveWaitDeadline() {
  std::lock_guard lock(s_Lock);
  return LatchedDeadline(std::chrono::steady_clock::now());
}

sSaveWait SaveWait() {
  std::lock_guard lock(s_Lock);
  if (s_Saves.empty()) return {};
  const auto now = std::chrono::steady_clock::now();
  return {now < LatchedDeadline(now) ? eSaveWait::kWaiting : eSaveWait::kOver, s_Saves.front().gamePath,
          s_Saves.front().number};
}

std::vector<std::string> SavesFailedInEnd() {
  std::lock_guard lock(s_Lock);
  return s_FailedInEnd;
}

std::optional<std::chrono::steady_clock::time_point> LastSaveDone() {
  std::lock_guard lock(s_Lock);
  return s_LastDone;
}

void SetSaveWaitMs(std::uint32_t ms) {
  {
    std::lock_guard lock(s_Lock);
    s_WaitMs = ms;
  }
  // Called after the block has released s_Lock, as ResetSaveWait takes it again.
  ResetSaveWait();
}

void ResetSaveWait() {
  std::lock_guard lock(s_Lock);
  s_Deadline.reset();
  s_LastDone.reset();
  s_FailedInEnd.clear();
}
