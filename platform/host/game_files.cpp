#include "platform/host/game_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/host/saves_under_way.h"
#include "platform/host/text_codec.h"

namespace fs = std::filesystem;

namespace {

// The double-byte ranges of code page 932, kept here because this layer sits below the text helpers.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A copy deeper than this is taken to be a loop the identity check did not see.
constexpr int kMaxCopyDepth = 256;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The components of a game path below the game folder, with "." dropped and ".." applied. Empty
// optional when the path names something outside the folder: a drive, an absolute path elsewhere,
// or a climb above it. Windows also applies ".." to the text before looking at the disk.
std::optional<std::vector<std::string>> FolderComponents(std::string_view path) {
  if (HasDriveLetter(path)) return std::nullopt;
  std::vector<std::string> parts = SplitGamePath(path);
  std::size_t first = 0;
  if (!path.empty() && IsSeparator(path.front())) {
    const std::string folderPath = GameFolderPath();
    if (folderPath.empty()) return std::nullopt;
    const std::vector<std::string> folder = SplitGamePath(folderPath);
    if (parts.size() < folder.size() || !std::equal(folder.begin(), folder.end(), parts.begin())) return std::nullopt;
    first = folder.size();
  }
  std::vector<std::string> components;
  for (std::size_t i = first; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      if (components.empty()) return std::nullopt;
      components.pop_back();
      continue;
    }
    components.push_back(std::move(parts[i]));
  }
  return components;
}

// The UTF-8 name of one component, or nothing when it does not convert: such a name cannot be on
// disk under any spelling the game would mean.
std::optional<std::string> HostName(std::string_view component) {
  std::string name;
  if (!TryCp932ToUtf8(component, name)) return std::nullopt;
  if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos) return std::nullopt;
  return name;
}

fs::path FolderOf(const fs::path& host) { return host.empty() ? fs::path(".") : host; }

// The name on disk of the entry of folder that name means: name itself when it exists (no listing
// then, which is the common case), else the first in sorted order that matches it without regard
// to ASCII case.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return name;
  std::optional<std::string> best;
  fs::directory_iterator entry(folder, ec);
  for (const fs::directory_iterator end; !ec && entry != end; entry.increment(ec)) {
    std::string candidate = entry->path().filename().string();
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::move(candidate);
  }
  return best;
}

// The host path of the first count components, each one found on disk.
std::optional<fs::path> ResolveComponents(const std::vector<std::string>& components, std::size_t count) {
  fs::path host;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::string> name = HostName(components[i]);
    if (!name) return std::nullopt;
    const std::optional<std::string> found = FindEntry(FolderOf(host), *name);
    if (!found) return std::nullopt;
    host /= *found;
  }
  return host;
}

// The name of a folder entry as the game would spell it, when the game can spell it at all: it must
// convert, come back to the same name, and be one component. "¥" would become 0x5C and read as a
// separator; "〜" would come back as "～" and then not be found.
std::optional<std::string> GameName(const std::string& hostName) {
  std::string name;
  std::string back;
  if (!TryUtf8ToCp932(hostName, name) || !TryCp932ToUtf8(name, back) || back != hostName) return std::nullopt;
  const std::vector<std::string> parts = SplitGamePath(name);
  if (parts.size() != 1 || parts.front() != name || name == "." || name == "..") return std::nullopt;
  return name;
}

// True when path, a folder, is the game folder or lies inside it once every link on the way is
// followed: what is written under it stays in the game folder.
bool FolderWithinGame(const fs::path& folder) {
  std::error_code ec;
  const fs::path game = fs::canonical(fs::current_path(ec), ec);
  if (ec) return false;
  const fs::path real = fs::canonical(FolderOf(folder), ec);
  if (ec) return false;
  return std::mismatch(game.begin(), game.end(), real.begin(), real.end()).first == game.end();
}

// A mode that changes the file: everything but plain reading.
bool WritesTo(const char* mode) { return mode[0] != 'r' || std::strchr(mode, '+') != nullptr; }

// Every open of a game file: no descriptor is handed on to a child, and nothing waits for a FIFO's
// other end or a device to be ready. What opened is looked at before a byte moves.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Names tried for a temporary file before a save gives up: the first is the plain one, the others
// carry a random part, so only a name planted on purpose, again and again, could be in the way.
constexpr int kTemporaryAttempts = 16;

// fd, a file just opened, when it is a regular file: back in blocking mode, its status in info.
// Anything else is closed, and -1.
int KeepRegular(int fd, struct stat& info) {
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::FILE* OpenStream(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (!file) close(fd);
  return file;
}

// The random part of a temporary name. Without the kernel's random numbers the names still differ
// from one try to the next.
std::uint32_t TemporaryNumber() {
  static std::atomic<std::uint32_t> s_Tries{0};
  std::uint32_t number = 0;
  if (getrandom(&number, sizeof number, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof number))
    number = static_cast<std::uint32_t>(getpid()) * 0x9E3779B9u;
  return number ^ s_Tries.fetch_add(1);
}

// The name of a temporary file beside target at the given attempt. A stale one is known by this
// form alone, so it must not change.
fs::path TemporaryName(const fs::path& target, int attempt) {
  fs::path name = target;
  if (attempt == 0) {
    name += ".tmp";
  } else {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(TemporaryNumber()));
    name += suffix;
  }
  return name;
}

// True when entry is one of the temporary names that a save of name makes: "NAME.tmp" or
// "NAME.xxxxxxxx.tmp", the x eight lower-case hex digits as TemporaryName writes them.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name) {
  constexpr std::string_view kTail = ".tmp";
  constexpr std::size_t kDigits = 8;
  if (entry.size() < name.size() + kTail.size() || !entry.starts_with(name) || !entry.ends_with(kTail)) return false;
  const std::string_view middle = entry.substr(name.size(), entry.size() - name.size() - kTail.size());
  if (middle.empty()) return true;
  if (middle.size() != kDigits + 1 || middle.front() != '.') return false;
  const auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return std::all_of(middle.begin() + 1, middle.end(), hexDigit);
}

// True when name, in the folder folderFd, is still a name of the file open as fd (the name itself,
// no link followed): nobody removed it or put another file in its place since the file was opened.
bool NameHolds(int folderFd, const char* name, int fd) {
  struct stat named;
  struct stat held;
  return fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Removes the temporary files that saves of target left when they were killed before their rename.
// Every save holds its temporary file locked until its rename (CreateBeside), in whichever process
// it runs, so a file is stale only when it can be locked at once; it is removed under that lock, and
// only while its name still names it. Only what a save makes is taken, a regular file with one
// name: a link (never followed), a folder, a file with other names and the rest stay as they are.
void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path folder = FolderOf(target.parent_path());
  const std::string name = target.filename().string();
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* listing = fdopendir(folderFd);
  if (!listing) {
    close(folderFd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryNameOf(entry->d_name, name)) continue;
    // A save of this process under way is passed over unopened: where locks belong to the process
    // (NFS), its lock would not keep this clean-up off, and closing a descriptor of the file would
    // let that lock go.
    struct stat info;
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        IsTemporaryOfSaveUnderWay(info.st_dev, info.st_ino))
      continue;
    // Opened for writing: NFS refuses an exclusive lock on a descriptor that cannot write. Another
    // user's file (0644) on a folder that several share cannot be opened so; a local file system
    // locks it through a descriptor for reading, and NFS refuses that lock, which leaves it alone.
    int fd = openat(folderFd, entry->d_name, O_RDWR | O_NOFOLLOW | kOpenFlags);
    if (fd < 0 && errno == EACCES) fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | kOpenFlags);
    fd = KeepRegular(fd, info);
    if (fd < 0) continue;
    if (info.st_nlink == 1 && flock(fd, LOCK_EX | LOCK_NB) == 0 && NameHolds(folderFd, entry->d_name, fd))
      unlinkat(folderFd, entry->d_name, 0);
    close(fd);
  }
  closedir(listing);
}

// Flushes folder's list of names to the disk, so that a rename in it survives a power cut. A file
// system that cannot flush a folder (EINVAL) has nothing more to give.
bool SyncFolder(const fs::path& folder) {
  const int fd = open(FolderOf(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return synced;
}

// A new, empty file beside target, made exclusively (nothing that exists is opened, a link neither),
// open for writing and locked; its name in made. The lock marks it as a live save's until it is
// renamed or removed. A clean-up that opened it before the lock was taken may have removed it since:
// then another name is tried. -1 when none could be made.
int CreateBeside(const fs::path& target, fs::path& made) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    fs::path name = TemporaryName(target, attempt);
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      continue;
    }
    // On a file system that has no locks the file stays unlocked: no clean-up there takes any file.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (locked && NameHolds(AT_FDCWD, name.c_str(), fd)) {
      made = std::move(name);
      return fd;
    }
    close(fd);
  }
  return -1;
}

// Renames temporary over target while it still names the file open as fd, made and locked by
// CreateBeside: what takes the target's place is that file, never one put under its name since.
bool RenameHeld(int fd, const fs::path& temporary, const fs::path& target) {
  return NameHolds(AT_FDCWD, temporary.c_str(), fd) && std::rename(temporary.c_str(), target.c_str()) == 0;
}

// Removes temporary while it still names the file open as fd.
void RemoveHeld(int fd, const fs::path& temporary) {
  if (NameHolds(AT_FDCWD, temporary.c_str(), fd)) unlink(temporary.c_str());
}

// A new, empty file in target's place, open for writing: made beside it, then renamed over it, so
// whatever else the old name linked to is left alone. -1 when it could not be done.
int ReplaceWithNewFile(const fs::path& target) {
  fs::path temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) return -1;
  if (!RenameHeld(fd, temporary, target)) {
    RemoveHeld(fd, temporary);
    close(fd);
    return -1;
  }
  flock(fd, LOCK_UN);
  return fd;
}

// fopen for a mode that writes, without following a link: the folder must lie in the game folder
// once its links are followed, and the file itself is opened only when it is no link at all. A
// link planted in the game's place (a log, a save) must never make the game overwrite what it leads
// to, and neither may a hard link: a file with other names is never written into. Nothing is
// emptied before the file is known to be the game's own.
std::FILE* OpenForWriting(const fs::path& host, const char* mode) {
  if (!FolderWithinGame(host.parent_path())) return nullptr;
  int flags = kOpenFlags | O_NOFOLLOW;
  const bool both = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': flags |= O_RDWR; break;
    case 'w': flags |= (both ? O_RDWR : O_WRONLY) | O_CREAT; break;
    case 'a': flags |= (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return nullptr;
  }
  struct stat info;
  int fd = KeepRegular(open(host.c_str(), flags, 0666), info);
  if (fd < 0) return nullptr;
  if (info.st_nlink > 1) {
    close(fd);
    if (mode[0] != 'w') return nullptr;
    fd = ReplaceWithNewFile(host);
  } else if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return OpenStream(fd, mode);
}

// fopen for plain reading: an existing regular file, links followed.
std::FILE* OpenForReading(const fs::path& host, const char* mode) {
  struct stat info;
  return OpenStream(KeepRegular(open(host.c_str(), O_RDONLY | kOpenFlags), info), mode);
}

struct sFileId {
  dev_t device;
  ino_t inode;
  bool operator==(const sFileId&) const = default;
};

std::optional<sFileId> IdOf(const fs::path& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return sFileId{info.st_dev, info.st_ino};
}

// Copies the file from into the new file to. From is opened as every game file is read (it may have
// changed since its folder was listed): what is no regular file by then, a link included, is left
// out, not copied.
bool CopyRegularFile(const fs::path& from, const fs::path& to) {
  const int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
  if (fd < 0) return errno == ELOOP;
  struct stat info;
  const int in = KeepRegular(fd, info);
  if (in < 0) return true;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777);
  bool copied = out >= 0;
  char buffer[1 << 16];
  while (copied) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    for (ssize_t done = 0; copied && done < got;) {
      const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put > 0) done += put;
      copied = put > 0;
    }
  }
  close(in);
  if (out >= 0 && close(out) != 0) copied = false;
  return copied;
}

// Copies the contents of the folder source into the new, empty folder target. Symbolic links are
// not game files and are not copied: one from a game's archive may lead anywhere, to a system folder
// or a home folder that would fill the disk. Everything written is a new entry directly in target,
// named from the listing, so nothing lands outside it. A folder being copied met again (a mount of
// it) is left out, and so is the target itself when it lies inside the source.
bool CopyFolderContents(const fs::path& source, const fs::path& target, const sFileId& targetId,
                        std::vector<sFileId>& copying, int depth) {
  if (depth > kMaxCopyDepth) return false;
  std::error_code walkError;
  fs::directory_iterator entry(source, walkError);
  for (const fs::directory_iterator end; !walkError && entry != end; entry.increment(walkError)) {
    const fs::path from = entry->path();
    const fs::path to = target / from.filename();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return false;
    if (fs::is_directory(status)) {
      const std::optional<sFileId> id = IdOf(from);
      if (!id) return false;
      if (*id == targetId || std::find(copying.begin(), copying.end(), *id) != copying.end()) continue;
      if (!fs::create_directory(to, ec) || ec) return false;
      copying.push_back(*id);
      const bool copied = CopyFolderContents(from, to, targetId, copying, depth + 1);
      copying.pop_back();
      if (!copied) return false;
    } else if (fs::is_regular_file(status)) {
      if (!CopyRegularFile(from, to)) return false;
    }
    // Nor are links, devices, pipes and sockets.
  }
  return !walkError;
}

}  // namespace

std::vector<std::string> SplitGamePath(std::string_view path) {
  std::vector<std::string> components;
  std::string current;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size() && IsTrailByte(static_cast<unsigned char>(path[i + 1]))) {
      current += path[i];
      current += path[++i];
    } else if (IsSeparator(path[i])) {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) components.push_back(std::move(current));
  return components;
}

std::string GameFolderPath() {
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  if (ec) return {};
  // With replacement: the result is only compared with paths the program built from it, so a name
  // that has no code page 932 form still compares equal to itself.
  std::string path = Utf8ToCp932(folder.native());
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::optional<fs::path> ResolveGamePath(std::string_view path) {
  const std::optional<std::vector<std::string>> components = FolderComponents(path);
  if (!components) return std::nullopt;
  std::optional<fs::path> host = ResolveComponents(*components, components->size());
  if (host && host->empty()) return fs::path(".");
  return host;
}

std::optional<fs::path> ResolveGamePathForWrite(std::string_view path) {
  const std::optional<std::vector<std::string>> components = FolderComponents(path);
  if (!components || components->empty()) return std::nullopt;
  const std::optional<fs::path> parent = ResolveComponents(*components, components->size() - 1);
  if (!parent) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(FolderOf(*parent), ec)) return std::nullopt;
  const std::optional<std::string> name = HostName(components->back());
  if (!name) return std::nullopt;
  const std::optional<std::string> existing = FindEntry(FolderOf(*parent), *name);
  return *parent / (existing ? *existing : *name);
}

GameFile OpenGameFile(std::string_view path, const char* mode) {
  if (mode == nullptr || *mode == '\0') {
    errno = EINVAL;
    return nullptr;
  }
  const std::optional<fs::path> host = *mode == 'r' ? ResolveGamePath(path) : ResolveGamePathForWrite(path);
  if (!host) {
    errno = ENOENT;
    return nullptr;
  }
  return GameFile(WritesTo(mode) ? OpenForWriting(*host, mode) : OpenForReading(*host, mode));
}

std::string GameFileReadFailure(std::string_view path, int openError) {
  const std::optional<fs::path> host = ResolveGamePath(path);
  struct stat info;
  if (!host || stat(host->c_str(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Gone between the open and the look, or no reason kept: nothing to tell.
  if (openError == 0 || openError == ENOENT) return {};
  return std::strerror(openError);
}

GameFile OpenGameFileToAppend(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePath(path);
  if (!host || !FolderWithinGame(host->parent_path())) return nullptr;
  struct stat info;
  int fd = KeepRegular(open(host->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | kOpenFlags), info);
  if (fd < 0) return nullptr;
  if (info.st_nlink > 1) {
    close(fd);
    fd = ReplaceWithNewFile(*host);
  }
  return GameFile(OpenStream(fd, "ab"));
}

GameFileBytes ReadWholeGameFile(std::FILE* file, std::uint64_t maxBytes) {
  GameFileBytes out;
  struct stat info;
  if (!file || fstat(fileno(file), &info) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return out;
  out.size = static_cast<std::uint64_t>(info.st_size);
  if (out.size > maxBytes) {
    out.result = WholeFileRead::kTooLarge;
    return out;
  }
  try {
    // One byte more than the file holds, so its end is seen without growing; a file that grows
    // while it is read grows the buffer, up to one byte past the bound.
    out.bytes.resize(static_cast<std::size_t>(out.size) + 1);
    std::size_t used = 0;
    for (;;) {
      used += std::fread(out.bytes.data() + used, 1, out.bytes.size() - used, file);
      if (used < out.bytes.size() || used > maxBytes) break;
      out.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{used} * 2, maxBytes + 1)));
    }
    if (used > maxBytes) {
      out.size = used;
      out.bytes = {};
      out.result = WholeFileRead::kTooLarge;
      return out;
    }
    out.bytes.resize(used);
    out.size = used;
  } catch (const std::bad_alloc&) {
    out.bytes = {};
    return out;
  }
  if (std::ferror(file)) {
    out.bytes = {};
    return out;
  }
  out.result = WholeFileRead::kRead;
  return out;
}

std::atomic<ReplacementHook> g_BeforeReplacementRename{nullptr};
std::atomic<ReplacementHook> g_BeforeReplacementLockClose{nullptr};

cGameFileReplacement::cGameFileReplacement(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePathForWrite(path);
  if (!host || !FolderWithinGame(host->parent_path())) return;
  m_Save.emplace(std::string(path));
  {
    // One save of this process at a time clears away and makes: a clean-up never meets a file of
    // this process's that is made but not yet known as a save's.
    static std::mutex s_Making;
    std::lock_guard making(s_Making);
    // Saves killed before their rename left their files; each save of the name clears them away.
    RemoveStaleTemporaries(*host);
    m_Lock = CreateBeside(*host, m_Temporary);
    struct stat made;
    if (m_Lock >= 0 && fstat(m_Lock, &made) == 0) m_Save->SetTemporary(made.st_dev, made.st_ino);
  }
  if (m_Lock < 0) {
    m_Save->Failed();
    m_Save.reset();
    return;
  }
  // The stream writes through a descriptor of its own, so that it is closed, and its errors seen,
  // while the lock stays until the rename.
  m_File.reset(OpenStream(fcntl(m_Lock, F_DUPFD_CLOEXEC, 0), "wb"));
  if (!m_File) {
    RemoveHeld(m_Lock, m_Temporary);
    close(m_Lock);
    m_Lock = -1;
    m_Save->Failed();
    m_Save.reset();
    return;
  }
  m_Target = *host;
}

cGameFileReplacement::~cGameFileReplacement() {
  if (m_Lock < 0) return;
  // Given up before its commit.
  if (m_Save) m_Save->Failed();
  m_File.reset();
  RemoveHeld(m_Lock, m_Temporary);
  close(m_Lock);
}

bool cGameFileReplacement::Commit() {
  if (!m_File) return false;
  std::FILE* file = m_File.release();
  // A write that failed part way leaves the stream's error flag, though its bytes before the failure
  // went out and a flush may then find nothing left to write.
  bool written = std::ferror(file) == 0;
  written = std::fflush(file) == 0 && written;
  // The bytes reach the disk before the name does: a file system that does not flush a file renamed
  // over another could bring the name back empty after a power cut.
  written = written && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  // Where locks belong to the process (NFS), closing the stream's descriptor let the lock go: it is
  // taken again before anything waits. Where they belong to the open file it is still held.
  written = written && (flock(m_Lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
  if (const ReplacementHook hook = g_BeforeReplacementRename.load()) hook(m_Target);
  bool committed = written && RenameHeld(m_Lock, m_Temporary, m_Target);
  if (!committed) {
    RemoveHeld(m_Lock, m_Temporary);
    m_Save->Failed();
  }
  // In place or given up: from here an end of the program cuts nothing off. That is so before the
  // lock's close, which on NFS is a round trip to the server (the unlock) and can take seconds. The
  // flush of the folder keeps the rename through a power cut; the end of the process does not undo it.
  m_Save.reset();
  if (const ReplacementHook hook = g_BeforeReplacementLockClose.load()) hook(m_Target);
  close(m_Lock);
  m_Lock = -1;
  m_FolderFlushed = committed && SyncFolder(m_Target.parent_path());
  return committed;
}

std::optional<GameFileInfo> StatGameFile(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePath(path);
  if (!host) return std::nullopt;
  std::error_code ec;
  const fs::file_status status = fs::status(*host, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  GameFileInfo info;
  info.isDirectory = fs::is_directory(status);
  if (fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(*host, ec);
    if (!ec) info.size = size;
  }
  const fs::file_time_type written = fs::last_write_time(*host, ec);
  if (!ec) info.modified = static_cast<std::int64_t>(written.time_since_epoch().count());
  return info;
}

bool GameFileExists(std::string_view path) { return StatGameFile(path).has_value(); }

bool GameDirectoryExists(std::string_view path) {
  const std::optional<GameFileInfo> info = StatGameFile(path);
  return info && info->isDirectory;
}

std::vector<std::string> ListGameDirectory(std::string_view path) {
  std::vector<std::string> names;
  const std::optional<fs::path> host = ResolveGamePath(path);
  if (!host) return names;
  std::error_code ec;
  fs::directory_iterator entry(*host, ec);
  for (const fs::directory_iterator end; !ec && entry != end; entry.increment(ec)) {
    if (std::optional<std::string> name = GameName(entry->path().filename().string())) names.push_back(std::move(*name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool CreateGameDirectory(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePathForWrite(path);
  if (!host) return GameDirectoryExists(path);  // "", "." and the like name the game folder itself
  if (!FolderWithinGame(host->parent_path())) return false;
  std::error_code ec;
  fs::create_directory(*host, ec);
  if (ec) return false;
  return fs::is_directory(*host, ec);
}

bool CopyGameTree(std::string_view from, std::string_view to) {
  const std::optional<fs::path> source = ResolveGamePath(from);
  const std::optional<fs::path> target = ResolveGamePathForWrite(to);
  if (!source || !target || !FolderWithinGame(target->parent_path())) return false;
  std::error_code ec;
  // The folder copied is no link either: the whole copy would come from wherever it leads.
  if (!fs::is_directory(fs::symlink_status(*source, ec))) return false;
  // The target must be new: it is removed again when the copy fails, which must never take
  // anything that was there before.
  if (!fs::create_directory(*target, ec) || ec) return false;
  const std::optional<sFileId> targetId = IdOf(*target);
  const std::optional<sFileId> sourceId = IdOf(*source);
  bool copied = targetId && sourceId;
  if (copied) {
    std::vector<sFileId> copying{*sourceId};
    copied = CopyFolderContents(*source, *target, *targetId, copying, 0);
  }
  if (!copied) fs::remove_all(*target, ec);
  return copied;
}

bool RenameGameFile(std::string_view from, std::string_view to) {
  const std::optional<fs::path> source = ResolveGamePath(from);
  if (!source || *source == fs::path(".")) return false;
  const std::optional<fs::path> target = ResolveGamePathForWrite(to);
  if (!target) return false;
  // Both folders change: neither may lie outside the game folder. (A link at the target is
  // replaced itself; what it leads to stays as it is.)
  if (!FolderWithinGame(source->parent_path()) || !FolderWithinGame(target->parent_path())) return false;
  std::error_code ec;
  fs::rename(*source, *target, ec);
  return !ec;
}

bool RemoveGameTree(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePath(path);
  if (!host || *host == fs::path(".")) return false;
  // The entry itself is taken, never followed: a link goes, not what it leads to; links inside a
  // folder are removed as links too.
  if (!FolderWithinGame(host->parent_path())) return false;
  std::error_code ec;
  fs::remove_all(*host, ec);
  return !ec;
}

bool RemoveGameFile(std::string_view path) {
  const std::optional<fs::path> host = ResolveGamePath(path);
  if (!host || *host == fs::path(".") || !FolderWithinGame(host->parent_path())) return false;
  std::error_code ec;
  // Files only, as DeleteFile: a folder is never taken by a file removal.
  if (fs::is_directory(fs::symlink_status(*host, ec))) return false;
  const bool removed = fs::remove(*host, ec);
  return removed && !ec;
}
