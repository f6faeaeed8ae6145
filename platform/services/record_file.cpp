// Record files on disk: opening, closing, and the one-record LoadFile and SaveFile.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/game_files.h"
#include "platform/host/text_codec.h"
#include "platform/services/log.h"
#include "platform/services/record.h"

namespace {

// The largest record file read, by whose it is. The project's files take in a stage, and so do the
// files the user picks (a replay carries one): a stage may fill the largest map the set-up takes.
// The player's own files (options, boot settings, saves, progress, rankings) are small. A file past
// its bound is damaged.
constexpr std::uint64_t kMaxProjectRecordBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxPlayerRecordBytes = std::uint64_t{64} << 20;

// A record file's name: a null or empty path is the name "err"; a path that would not fit the
// game's 260-byte path buffer is refused.
std::optional<std::string> RecordPath(const char* path) {
  std::string name = (path && *path) ? path : "err";
  if (name.size() > static_cast<std::size_t>(kPathBufferSize - 1)) return std::nullopt;
  return name;
}

// A record file being written. The bytes wait in memory and go to a temporary file beside the
// target, which takes the target's place only when every write and the close have worked.
class cRecordFileWriter final : public cRecordWriter {
 public:
  cRecordFileWriter(std::unique_ptr<cGameFileReplacement> file, std::string path)
      : m_File(std::move(file)), m_Path(std::move(path)) {}

  bool Finish() override {
    if (!m_File) return false;
    const std::vector<std::uint8_t>& bytes = Bytes();
    bool written = !Failed();
    if (written && !bytes.empty()) written = std::fwrite(bytes.data(), 1, bytes.size(), m_File->File()) == bytes.size();
    written = written && m_File->Commit();
    const bool flushed = written && m_File->FolderFlushed();
    m_File.reset();
    if (written) {
      // The file is in place: the save is done, and only its folder's flush is to be told.
      if (!flushed) ReportSaveNotFlushed(m_Path);
      return true;
    }
    MarkFailed();
    return false;
  }

 private:
  // A save given up half way takes its temporary file with it.
  std::unique_ptr<cGameFileReplacement> m_File;
  std::string m_Path;
};

}  // namespace

RecordReadFile OpenRecordRead(const char* path, FileOwner owner) {
  const std::optional<std::string> name = RecordPath(path);
  if (!name) return nullptr;
  GameFile file = OpenGameFile(*name, "rb");
  if (!file) {
    const int openError = errno;
    if (owner == FileOwner::kPlayer) ReportUnreadableFile(*name, openError);
    return nullptr;
  }
  if (owner == FileOwner::kPlayer) ForgetUnreadableFile(*name);
  GameFileBytes whole =
      ReadWholeGameFile(file.get(), owner == FileOwner::kPlayer ? kMaxPlayerRecordBytes : kMaxProjectRecordBytes);
  file.reset();
  const bool read = whole.result == WholeFileRead::kRead;
  auto reader = std::make_unique<cRecordReader>(std::move(whole.bytes), !read);
  reader->SetOwner(owner);
  return reader;
}

RecordWriteFile OpenRecordWrite(const char* path) {
  if (!path || !*path) return nullptr;
  const std::optional<std::string> name = RecordPath(path);
  if (!name) return nullptr;
  auto file = std::make_unique<cGameFileReplacement>(*name);
  if (!file->File()) return nullptr;
  auto writer = std::make_unique<cRecordFileWriter>(std::move(file), *name);
  writer->WriteU32(g_CurrentVersion);
  return writer;
}

void CloseRecordFile(RecordReadFile& file) { file.reset(); }

int CloseRecordFile(RecordWriteFile& file) {
  if (!file) return 0;
  const bool saved = file->Finish();
  file.reset();
  return saved ? 1 : 0;
}

int cDataRecord::LoadFile(const char* path, FileOwner owner) {
  RecordReadFile file = OpenRecordRead(path, owner);
  if (!file) return 0;
  Read(*file);
  CloseRecordFile(file);
  return 1;
}

int cDataRecord::SaveFile(const char* path) {
  RecordWriteFile file = OpenRecordWrite(path);
  if (!file) return 0;
  Write(*file);
  return CloseRecordFile(file);
}

WholeLoad ReadWholeInto(cDataRecord& work, const char* path, FileOwner owner) {
  RecordReadFile file = OpenRecordRead(path, owner);
  if (!file) return WholeLoad::kMissing;
  work.Read(*file);
  const bool damaged = file->Damaged();
  CloseRecordFile(file);
  if (!damaged) return WholeLoad::kRead;
  ReportLog(SJ("%s が破損しています！").c_str(), path);
  return WholeLoad::kDamaged;
}
