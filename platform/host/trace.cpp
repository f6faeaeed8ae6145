#include "platform/host/trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/host/text_codec.h"

namespace {

std::mutex s_Lock;
std::FILE* s_File = nullptr;
std::atomic<bool> s_Open{false};

// The lines kept ahead: their lock is held only to move lines in and out, never across a write.
std::mutex s_AheadLock;
std::atomic<bool> s_AnyAhead{false};
// Guarded by s_AheadLock. Never destroyed: an end past its bound keeps its line here after the
// static destructors have run.
std::vector<std::string>& Ahead() {
  static auto* ahead = new std::vector<std::string>;
  return *ahead;
}

// s_Lock held.
void WriteLine(std::string_view line) {
  std::string text = Cp932ToUtf8(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), s_File);
  std::fflush(s_File);
}

// s_Lock held.
void WriteAhead() {
  if (!s_AnyAhead.load()) return;
  std::vector<std::string> lines;
  {
    std::lock_guard ahead(s_AheadLock);
    lines.swap(Ahead());
    s_AnyAhead = false;
  }
  if (s_File)
    for (const std::string& line : lines) WriteLine(line);
}

}  // namespace

bool OpenTrace(const std::filesystem::path& file) {
  std::lock_guard lock(s_Lock);
  if (s_File) std::fclose(s_File);
  s_File = std::fopen(file.c_str(), "w");
  s_Open = s_File != nullptr;
  return s_File != nullptr;
}

void CloseTrace() {
  std::lock_guard lock(s_Lock);
  WriteAhead();
  if (s_File) std::fclose(s_File);
  s_File = nullptr;
  s_Open = false;
}

void Trace(std::string_view line) {
  std::lock_guard lock(s_Lock);
  WriteAhead();
  if (s_File) WriteLine(line);
}

void TraceAhead(std::string line) {
  if (!s_Open.load()) return;
  std::lock_guard ahead(s_AheadLock);
  Ahead().push_back(std::move(line));
  s_AnyAhead = true;
}

void WriteTraceAhead() {
  if (!s_AnyAhead.load()) return;
  std::lock_guard lock(s_Lock);
  WriteAhead();
}
