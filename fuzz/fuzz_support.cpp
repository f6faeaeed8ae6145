/*
 * Gives each fuzz process a scratch game folder and moves file bytes in and out of it.
 * FuzzInitGameFolder creates the folder once, in /dev/shm when that exists, and makes it the
 * current directory. It also registers the folder's removal at exit, opens the report log, answers
 * every box with its first button and binds the load context to the game's globals. The file
 * helpers turn backslash game paths into host paths and abort on any I/O failure. CloseRequested
 * and EndFuzzInput both drain the main window queue, and EndFuzzInput counts inputs to reopen the
 * log every 4096.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/box_sink.h"
#include "platform/host/message_queue.h"
#include "platform/services/log.h"
#include "platform/services/record.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/load_context.h"
#include "project/stage_data.h"

namespace {

std::filesystem::path s_Folder;
int s_InputsSinceLogReset = 0;
constexpr int kInputsPerLogReset = 4096;

// Moves the working directory out of the folder before removing it, so the folder is not in use
// when it goes; errors land in ec and are ignored.
void RemoveFolder() {
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
  std::filesystem::remove_all(s_Folder, ec);
}

}  // namespace

void FuzzInitGameFolder() {
  // Later calls return at once, so the folder, log and sink are set up only once per process.
  if (!s_Folder.empty()) return;
  // Every input is written to a file and read back: on a disk that costs milliseconds an input, in
  // memory (/dev/shm) microseconds.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "fuzz-game-XXXXXX").string();
  // mkdtemp fills in the six X's in place, which is why pattern is a writable std::string; without
  // the folder nothing can run, so failure aborts.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  s_Folder = pattern;
  std::filesystem::current_path(s_Folder);
  // Registered only after s_Folder holds a path, so RemoveFolder never runs on an empty one.
  std::atexit(RemoveFolder);

  InitRecordSettings();
  ReportLogOpen("Report_Game.txt");
  SetBoxSink([](const std::string&, const std::string&, std::uint32_t type) {
    // The first button of the box: what a player who only presses Enter gets.
    const std::uint32_t buttons = type & 0xF;
    // The low four bits pick the button set; for example, MB_YESNOCANCEL answers IDYES and
    // MB_RETRYCANCEL answers IDRETRY.
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return IDYES;
    if (buttons == MB_ABORTRETRYIGNORE) return IDABORT;
    if (buttons == MB_RETRYCANCEL) return IDRETRY;
    return IDOK;
  });
  // As start-up binds it once the database and the common palette are read.
  cLoadContext& context = LoadContext();
  context.database = DatabaseSizesOf(g_Database);
  context.swordTypes = &g_Database.m_SwordTypes;
  context.commonPalette = g_CommonPalette.View();
  context.stagePalette = g_Stage.View();
  context.testPlay = false;
}

namespace {

// For example, data\stg4\fall.stg4 becomes data/stg4/fall.stg4, relative to the current directory.
std::string HostPath(const std::string& gamePath) {
  std::string host = gamePath;
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

}  // namespace

void WriteFuzzFile(const std::string& gamePath, const std::uint8_t* data, std::size_t size) {
  const std::string host = HostPath(gamePath);
  const std::filesystem::path path(host);
  // create_directories without an error code throws when a folder cannot be made.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(host.c_str(), "wb");
  if (!file) {
    std::perror(host.c_str());
    std::abort();
  }
  // An empty input skips fwrite, yet fopen with "wb" has already created or truncated the file; a
  // short write aborts.
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::vector<std::uint8_t> ReadFuzzFile(const std::string& gamePath) {
  const std::string host = HostPath(gamePath);
  std::FILE* file = std::fopen(host.c_str(), "rb");
  if (!file) {
    std::perror(host.c_str());
    std::abort();
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  // fread returning 0 covers both end of file and error; ferror tells them apart.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) std::abort();
  return bytes;
}

bool CloseRequested() {
  // Every queued message is taken, not just up to the first WM_CLOSE, so none is left for the next
  // input.
  bool close = false;
  while (auto msg = MainWindowQueue().TryTake()) close = close || msg->message == WM_CLOSE;
  return close;
}

void EndFuzzInput() {
  while (MainWindowQueue().TryTake()) {
  }
  // On the 4096th input the counter returns to 0 and the log is reopened.
  if (++s_InputsSinceLogReset >= kInputsPerLogReset) {
    s_InputsSinceLogReset = 0;
    ReportLogOpen("Report_Game.txt");
  }
}
