#pragma once
// Seeds of older format versions (fuzz/seed_writer.cpp): one record file written by the project's
// own writer at every version from the current one down to the first, kept where the version
// changes something. A version is kept when its file differs from the newer one's by more than the
// version word (the layout changed), or when it reads into something else (an upgrade applied);
// of a run of versions that are alike the newest stands for the run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The oldest version written.
constexpr std::uint32_t kOldestSeedVersion = 1;

struct SeedFileKind {
  std::string name;  // the seed's name: NAME.vVERSION
  // Writes the record at the current write version to the game path.
  std::function<bool(const char* path)> write;
  // Reads the file at `from` as the player reads it and writes what it read to `to` at the
  // current version; false when the file did not read whole.
  std::function<bool(const char* from, const char* to)> rewrite;
};

// Which of the versions that change the file become seeds: every one, or only the oldest (a file
// of the oldest version passes every upgrade, so it reaches the same upgrades as all of them).
enum class SeedVersions { kEvery, kOldest };

// Writes the seeds of kind into folder (a host path); false, after a line on standard error, when
// a file was not written or did not read back.
bool WriteOldVersionSeeds(const SeedFileKind& kind, const std::filesystem::path& folder, SeedVersions which);
