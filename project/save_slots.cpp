// The story save slots and the challenge progress on disk.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/services/log.h"
#include "platform/services/text.h"
#include "project/project_paths.h"
#include "project/save_data.h"

namespace {

// Local wall-clock time as SYSTEMTIME fields: the milliseconds are the epoch count mod 1000
// (1234567 ms gives 567), and a failed conversion gives an all-zero time.
SYSTEMTIME HostLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // std::localtime hands out one shared buffer.
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  const std::tm* local = std::localtime(&seconds);
  if (!local) return {};
  SYSTEMTIME time;
  time.wYear = static_cast<std::uint16_t>(local->tm_year + 1900);
  time.wMonth = static_cast<std::uint16_t>(local->tm_mon + 1);
  time.wDayOfWeek = static_cast<std::uint16_t>(local->tm_wday);
  time.wDay = static_cast<std::uint16_t>(local->tm_mday);
  time.wHour = static_cast<std::uint16_t>(local->tm_hour);
  time.wMinute = static_cast<std::uint16_t>(local->tm_min);
  // A leap second reported as 60 is held to 59.
  time.wSecond = static_cast<std::uint16_t>(std::min(local->tm_sec, 59));
  time.wMilliseconds = static_cast<std::uint16_t>(millis < 0 ? 0 : millis);
  return time;
}

// When set, every save time comes from this source instead of the host clock; nullptr means the
// host clock.
SaveTimeSource g_SaveTimeSource = nullptr;

bool SlotInList(std::int32_t slot, const CheckedVector<cSaveSlotInfo>& slots) {
  return slot >= 0 && slot < slots.Size();
}

}  // namespace

void SetSaveTimeSource(SaveTimeSource source) { g_SaveTimeSource = source; }

SYSTEMTIME LocalSaveTime() { return g_SaveTimeSource ? g_SaveTimeSource() : HostLocalTime(); }

std::string MakeStorySlotPath(std::int32_t slot) {
  std::string number;
  // Slots are numbered from 1 in the file name, so slot 0 names the first file.
  IntToPaddedString(number, slot + 1, 2, 1, 0);
  return ProjectPathTable[kPathStorySlotPrefix] + number + ".dat";
}

void UpdateSlotInfo(cSaveSlotInfo& info, const cSaveData& save) {
  info.m_Used = 1;
  info.m_SaveTime = save.m_SaveTime;
}

// The range is checked before anything is written. The time is stamped before SaveFile, so the
// file carries it, and g_SaveSlots is updated only after the file is written.
bool cSaveData::SaveToSlot(std::int32_t slot) {
  const std::string path = MakeStorySlotPath(slot);
  if (!SlotInList(slot, g_SaveSlots)) {
    ReportSaveFailure(path);
    return false;
  }
  const SYSTEMTIME previous = m_SaveTime;
  m_SaveTime = LocalSaveTime();
  if (!SaveFile(path.c_str())) {
    // The menu must not show a save that is not on disk.
    m_SaveTime = previous;
    ReportSaveFailure(path);
    return false;
  }
  UpdateSlotInfo(g_SaveSlots.At(slot), *this);
  return true;
}

std::int32_t cSaveData::LoadFromSlot(std::int32_t slot) {
  // The lives rule is applied even when the load fails; the result is 1 only for a whole read.
  const WholeLoad result = LoadOverCopy(*this, *this, MakeStorySlotPath(slot).c_str(), FileOwner::kPlayer);
  ApplyLivesRule(kPlayStory);
  return result == WholeLoad::kRead ? 1 : 0;
}

std::int32_t cSaveData::LoadChallengeData() {
  // Unlike a story slot, a failed load here returns before the lives rule.
  if (LoadOverCopy(*this, *this, ProjectPathTable[kPathChallengeProgress].c_str(), FileOwner::kPlayer) !=
      WholeLoad::kRead)
    return 0;
  ApplyLivesRule(kPlayChallenge);
  return 1;
}

// Unlimited play sets both counts. Otherwise a leftover unlimited count becomes the mode's
// starting lives, but only when playMode indexes m_StartingLives.
void cSaveData::ApplyLivesRule(std::int32_t playMode) {
  if (g_System.UnlimitedLivesIn(playMode)) {
    m_StartLives = kUnlimitedLives;
    m_Lives = kUnlimitedLives;
    return;
  }
  if (m_Lives == kUnlimitedLives && playMode >= 0 && playMode < g_System.m_StartingLives.Size())
    m_Lives = g_System.StartingLivesOf(playMode);
}

// Any file that opens marks its slot used with the time read, even a short one; a file that does
// not open marks it unused.
void ScanSaveSlots(CheckedVector<cSaveSlotInfo>& slots) {
  // One record for every slot. Only the save time goes into the summaries, and a file too short to
  // hold one must not show the slot before it's, so that alone is cleared between the slots.
  cSaveData save;
  for (int i = 0; i < slots.Size(); ++i) {
    RecordReadFile file = OpenRecordRead(MakeStorySlotPath(i).c_str(), FileOwner::kPlayer);
    if (!file) {
      slots.At(i).m_Used = 0;
      continue;
    }
    save.m_SaveTime = SYSTEMTIME{};
    save.Read(*file);
    UpdateSlotInfo(slots.At(i), save);
    CloseRecordFile(file);
  }
}
