#pragma once
// Files and folders of the game folder, named as the game names them: code page 932 bytes with '\'
// (or '/') between components, relative to the game folder, which is the current directory.
//
// A component is matched exactly or, failing that, without regard to ASCII case, since projects come
// from Windows with mixed case. A path that is absolute and outside the game folder, that climbs above
// it with "..", or that does not convert, is treated as missing: nothing read from data can reach a
// file outside the game folder.
//
// Reads follow symbolic links. Writes (every open mode but plain reading, and the folder, rename and
// removal operations) do not: the folders on the way must lie in the game folder once their links
// are followed, and a file is never written through a link of its own, so a link planted in place
// of a log or a save cannot make the game overwrite what it leads to. Nor is a file written that has
// other names (hard links): one of them may lie outside the game folder.
//
// Only regular files are opened, and opening never waits: a FIFO, a socket, a device or a folder in
// a file's place is a file that does not open.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/saves_under_way.h"

// Splits a game path at its separators. A 0x5C byte that is the second byte of a double-byte
// character ("ソ" is 83 5C) is part of the name, not a separator. Empty components are dropped.
std::vector<std::string> SplitGamePath(std::string_view path);

// The game folder as an absolute game path ("\home\me\game"): the current directory in the
// program's own form. Absolute paths that begin with it are taken as paths inside the game folder.
std::string GameFolderPath();

// The host path of an existing file or folder.
std::optional<std::filesystem::path> ResolveGamePath(std::string_view path);

// The host path to create or replace path: every folder above it must exist; the last component
// keeps the spelling of an existing entry that matches it, else it is the name converted to UTF-8.
std::optional<std::filesystem::path> ResolveGamePathForWrite(std::string_view path);

struct GameFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using GameFile = std::unique_ptr<std::FILE, GameFileCloser>;

// fopen with a game path. Modes beginning with 'r' open an existing file; the others create it. A
// file that has other links is never written through: "w" modes put a new file in its name's place
// (made exclusively beside it, then renamed over it), the other writing modes refuse it. When the
// system refused the open, errno says why on return.
GameFile OpenGameFile(std::string_view path, const char* mode);

// Why the file at path could not be opened for reading although something is there, given the errno
// that OpenGameFile left: "not a regular file", else that errno's reason ("Permission denied"). The
// file is not opened again. Empty when nothing is there.
std::string GameFileReadFailure(std::string_view path, int openError);

// An existing file opened to add to its end, as the logs add their lines; null when there is none.
// One that has other links is not written through: a new, empty file takes its name.
GameFile OpenGameFileToAppend(std::string_view path);

// A whole open file read into memory, bounded by what its kind can hold.
enum class WholeFileRead { kRead, kTooLarge, kFailed };
struct GameFileBytes {
  WholeFileRead result = WholeFileRead::kFailed;
  std::vector<std::uint8_t> bytes;  // the file, when it was read
  std::uint64_t size = 0;           // its size as it stood; past maxBytes when it grew while read
};
// The file from its start: kTooLarge (and no bytes) when it holds more than maxBytes, kFailed when a
// read failed or memory ran out.
GameFileBytes ReadWholeGameFile(std::FILE* file, std::uint64_t maxBytes);

// A file written whole under a temporary name beside its target, then put in the target's place.
// The temporary file is made new and exclusively, under a name nobody else holds (a taken name is
// passed over, never written into), and the rename replaces the target's name only: a link there
// is replaced, and what it linked to stays as it was. The file reaches the disk before the rename,
// and the rename before Commit returns, so that a power cut finds the old file or the new one.
//
// A save holds its temporary file locked (flock) from its making until its rename, so that saves in
// other processes, or other players on the same game folder, tell it from a stale one. Making one
// clears away the temporary files that saves of the same target left when they were killed before
// their rename ("NAME.tmp", "NAME.xxxxxxxx.tmp" with eight hex digits): only a regular file with one
// name that nothing holds, and only its name; never a folder, a link or what it leads to, a file
// with other names, or the file of a save under way.
//
// Where the file system's locks differ: on NFS flock is a lock of the whole file held by the process,
// which an exclusive lock needs a descriptor open for writing to take, and which closing any
// descriptor of the file lets go. So the clean-up opens what it may take for writing (another
// user's file, which it may not write, for reading: a local file system locks it so, NFS refuses and
// it is left), passes over this process's own saves by their files (saves_under_way.h), and a save
// takes its lock again after closing its stream. On a file system with no flock at all, no file can
// be locked and the clean-up takes nothing: temporary files of killed saves stay there.
//
// From its making until its rename (or its removal, when it is given up) the save is under way
// (saves_under_way.h): the end of the program waits for it, but not for the close of its lock.
class cGameFileReplacement {
 public:
  explicit cGameFileReplacement(std::string_view path);
  // A file never put in place is removed.
  ~cGameFileReplacement();
  cGameFileReplacement(const cGameFileReplacement&) = delete;
  cGameFileReplacement& operator=(const cGameFileReplacement&) = delete;

  // The temporary file; null when it could not be made.
  std::FILE* File() const { return m_File.get(); }
  // Flushes the file to the disk, closes it and renames it over the target: true when the new file
  // is in place. When any write to the file, the flush or the close failed, the temporary file is
  // removed and the target is as it was; so too when the temporary name no longer names the file
  // written (what was put there instead stays).
  bool Commit();
  // After a Commit that put the file in place: false when its folder could not be flushed after the
  // rename. The new file is in place, but may not survive a power cut.
  bool FolderFlushed() const { return m_FolderFlushed; }

 private:
  GameFile m_File;
  // The temporary file, open and locked until it is renamed or removed; -1 when there is none.
  int m_Lock = -1;
  std::filesystem::path m_Temporary;
  std::filesystem::path m_Target;
  std::optional<cSaveUnderWay> m_Save;
  bool m_FolderFlushed = false;
};

// Run by Commit, when set, after the file reached the disk and before its rename, with the target's
// host path: tests hold a save there while another runs, or while the program is asked to end.
using ReplacementHook = void (*)(const std::filesystem::path& target);
extern std::atomic<ReplacementHook> g_BeforeReplacementRename;
// Run by Commit, when set, after the rename (or the removal of a file given up) and before the
// temporary file's lock is closed: tests look there at what an end of the program would see.
extern std::atomic<ReplacementHook> g_BeforeReplacementLockClose;

struct GameFileInfo {
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the last write, in ticks of the file clock: for ordering only
};
std::optional<GameFileInfo> StatGameFile(std::string_view path);
bool GameFileExists(std::string_view path);
bool GameDirectoryExists(std::string_view path);

// The names in a folder, as code page 932 bytes, sorted. Names that have no code page 932 form
// cannot be named by the game and are left out. Empty when the folder does not exist.
std::vector<std::string> ListGameDirectory(std::string_view path);

// Creates one folder whose parent exists; true when it was created or already is a folder.
bool CreateGameDirectory(std::string_view path);

// Copies the folder from, with everything in it, to the new folder to.
bool CopyGameTree(std::string_view from, std::string_view to);

// Renames from to to, replacing a file that to names.
bool RenameGameFile(std::string_view from, std::string_view to);

bool RemoveGameFile(std::string_view path);
// Removes the file or folder at path with everything in it. Refuses the game folder itself and
// anything whose folder lies outside it (also through a link); links met are removed, not followed.
bool RemoveGameTree(std::string_view path);
