// The player with a save held before its rename, or its exit held, for the tests of the ends that meet
// a save under way or a signal after the close. It is linked beside the player's own main, and set from
// its environment before main runs:
//   HELD_SAVE=NAME        the first save of a file named NAME (Option.dat, Story01.dat) is held
//   HELD_SAVE_FOLDER=DIR  the held save makes DIR/held, then waits until DIR/go is there
//   HELD_SAVE_WAIT_MS=N   how long the end of the program waits for a save under way
//   HELD_SAVE_GRACE_MS=N  the grace of a thread that does not stop, and of the program's end
//   HELD_SAVE_LOG_STALLS  once the held save goes on, no report line is written any more: each waits
//                         for good, as on a share gone bad
//   HELD_EXIT_FOLDER=DIR  main has returned: a static destructor makes DIR/held, then waits until DIR/go
//                         is there
//   SLOW_LINE_FOLDER=DIR  the first report line once DIR/slow is there takes SLOW_LINE_MS=N ms more, as
//                         on a share gone slow
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host/game_files.h"
#include "platform/host/saves_under_way.h"
#include "platform/services/log.h"
#include "platform/services/program_end.h"
#include "platform/services/thread.h"

namespace {

namespace fs = std::filesystem;

std::string s_Name;
fs::path s_Folder;
std::atomic<bool> s_Held{false};
bool s_LogStalls = false;

void HoldSave(const fs::path& target) {
  if (target.filename() != s_Name || s_Held.exchange(true)) return;
  std::ofstream(s_Folder / "held") << target.string() << "\n";
  std::error_code ec;
  while (!fs::exists(s_Folder / "go", ec)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (s_LogStalls)
    g_ReportLineHook = [] {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    };
}

// Waits in the exit, among the static destructors, after main has returned.
struct sExitHold {
  ~sExitHold() {
    const char* folder = std::getenv("HELD_EXIT_FOLDER");
    if (!folder) return;
    std::ofstream(fs::path(folder) / "held") << "exit\n";
    std::error_code ec;
    while (!fs::exists(fs::path(folder) / "go", ec)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};
sExitHold s_ExitHold;

std::uint32_t Number(const char* text) { return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)); }

fs::path s_SlowLineMark;
std::uint32_t s_SlowLineMs = 0;
std::atomic<bool> s_SlowLineTaken{false};

void SlowFirstLineAfterMark() {
  std::error_code ec;
  if (s_SlowLineTaken.load() || !fs::exists(s_SlowLineMark, ec) || s_SlowLineTaken.exchange(true)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(s_SlowLineMs));
}

const bool s_Set = [] {
  const char* name = std::getenv("HELD_SAVE");
  const char* folder = std::getenv("HELD_SAVE_FOLDER");
  if (name && folder) {
    s_Name = name;
    s_Folder = folder;
    g_BeforeReplacementRename = HoldSave;
    s_LogStalls = std::getenv("HELD_SAVE_LOG_STALLS") != nullptr;
  }
  if (const char* slow = std::getenv("SLOW_LINE_FOLDER")) {
    s_SlowLineMark = fs::path(slow) / "slow";
    if (const char* ms = std::getenv("SLOW_LINE_MS")) s_SlowLineMs = Number(ms);
    g_ReportLineHook = SlowFirstLineAfterMark;
  }
  if (const char* ms = std::getenv("HELD_SAVE_WAIT_MS")) SetSaveWaitMs(Number(ms));
  if (const char* ms = std::getenv("HELD_SAVE_GRACE_MS")) {
    SetQuitGraceMs(Number(ms));
    SetEndGraceMs(Number(ms));
  }
  return true;
}();

}  // namespace
