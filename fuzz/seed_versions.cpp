/*
 * Writes seeds of one record kind at older format versions. Each version is written under a
 * cOldVersionWriting guard, then read back and rewritten at the current version. Its signature is
 * compared with the last kept one, and only versions that change it become seeds. Two scratch
 * files in the current directory are shared by the steps and removed at the end.
 */
#include "fuzz/seed_versions.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/services/record.h"

namespace {

constexpr char kWritten[] = "seed_old.tmp";
constexpr char kReread[] = "seed_reread.tmp";

// What tells two versions of the file apart: its bytes after the version word, then what the
// player makes of it written again at the current version.
bool Signature(const SeedFileKind& kind, std::uint32_t version, std::vector<std::uint8_t>& signature) {
  {
    // The guard's scope covers only the write, so the rewrite below runs outside it.
    cOldVersionWriting old(version);
    if (!kind.write(kWritten)) {
      std::fprintf(stderr, "seed_writer: %s not written at version %u\n", kind.name.c_str(), version);
      return false;
    }
  }
  if (!kind.rewrite(kWritten, kReread)) {
    std::fprintf(stderr, "seed_writer: %s of version %u does not read back\n", kind.name.c_str(), version);
    return false;
  }
  signature = ReadFuzzFile(kWritten);
  // Drops the leading four bytes, the version word, so files differing only there compare equal.
  signature.erase(signature.begin(), signature.begin() + 4);
  const std::vector<std::uint8_t> reread = ReadFuzzFile(kReread);
  signature.insert(signature.end(), reread.begin(), reread.end());
  return true;
}

}  // namespace

bool WriteOldVersionSeeds(const SeedFileKind& kind, const std::filesystem::path& folder, SeedVersions which) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::vector<std::uint8_t> newer;
  if (!Signature(kind, kRecordVersion, newer)) return false;
  std::vector<std::uint8_t> oldest;
  std::uint32_t oldestVersion = 0;
  bool ok = true;
  const auto keep = [&](std::uint32_t version, const std::vector<std::uint8_t>& bytes) {
    const std::string seed = (folder / (kind.name + ".v" + std::to_string(version))).string();
    WriteFuzzFile(seed, bytes.data(), bytes.size());
  };
  // Counts down from the version below the current one; each kept signature becomes the reference,
  // so of a run of alike versions only the newest is kept.
  for (std::uint32_t version = kRecordVersion - 1; ok && version >= kOldestSeedVersion; --version) {
    std::vector<std::uint8_t> signature;
    ok = Signature(kind, version, signature);
    if (!ok || signature == newer) continue;
    newer = std::move(signature);
    // Read now, because the next iteration overwrites kWritten.
    oldest = ReadFuzzFile(kWritten);
    oldestVersion = version;
    if (which == SeedVersions::kEvery) keep(version, oldest);
  }
  // oldestVersion stays 0 when no version differed, and then nothing is written.
  if (ok && which == SeedVersions::kOldest && oldestVersion != 0) keep(oldestVersion, oldest);
  std::filesystem::remove(kWritten, ec);
  std::filesystem::remove(kReread, ec);
  return ok;
}
