#pragma once
// The saves of the player's own files under way in this process. An end of the program waits for
// them: a save cut off keeps the file before it, so a player who closes the game while it saves (it
// stands still then, just when Escape is pressed) would lose what was saved. A save to a slow stick
// or share, or an fsync under heavy write-back, can take seconds.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How long, in all, the end of the program waits for saves under way before it cuts them off.
constexpr std::uint32_t kSaveWaitMs = 60000;

// One save, from the making of its temporary file until it has taken the target's name or was given
// up. Saves of several threads may be under way at once.
class cSaveUnderWay {
 public:
  explicit cSaveUnderWay(std::string gamePath);
  // From here no end waits for this save.
  ~cSaveUnderWay();
  cSaveUnderWay(const cSaveUnderWay&) = delete;
  cSaveUnderWay& operator=(const cSaveUnderWay&) = delete;

  // The save's temporary file, once made.
  void SetTemporary(dev_t device, ino_t inode);
  // The save failed: its file keeps what it had. Marked before the save leaves the list, so that an
  // end that finds no save under way any more still knows it (SavesFailedInEnd).
  void Failed();

 private:
  std::uint64_t m_Number = 0;
};

// True when the file (device, inode) is the temporary file of a save under way in this process.
// Where locks belong to the process rather than to the open file (NFS), this process's own saves
// could not be told from stale ones by their locks.
bool IsTemporaryOfSaveUnderWay(dev_t device, ino_t inode);

// The end of the wait for saves: kSaveWaitMs after the first call, which the start of an end makes,
// and the same for every later call, so that the ends that wait (the close, the stop signals'
// backstop) wait that long in all.
std::chrono::steady_clock::time_point SaveWaitDeadline();
// Where the wait for saves stands: no save under way, a save under way with time left (an end waits
// on), or a save under way past the bound (an end cuts it off); and the game path of the oldest save
// under way, empty when there is none.
enum class eSaveWait { kNone, kWaiting, kOver };
struct sSaveWait {
  eSaveWait state = eSaveWait::kNone;
  std::string gamePath;
  std::uint64_t number = 0;  // which save: the saves of one file differ by it
};
sSaveWait SaveWait();
// The game paths of the saves that failed since an end's wait for saves began, oldest first.
std::vector<std::string> SavesFailedInEnd();
// When the last save under way was done (in place or given up); nullopt before the first. An end
// has its grace again from there.
std::optional<std::chrono::steady_clock::time_point> LastSaveDone();

// Tests: the length of the wait, counted anew from the next call of SaveWaitDeadline, and no save done
// before. ResetSaveWait keeps the length.
void SetSaveWaitMs(std::uint32_t ms);
void ResetSaveWait();
