// The player's own files damaged: a few flipped bits, a count larger than the members present, a
// file cut short. Each such file is reported once and set aside (the record keeps what it held, a
// slot is refused); none of them closes the program, so the game still starts and goes on. And a
// file there that cannot be read, which is said and taken as absent.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/game_files.h"
#include "platform/input/key_config.h"
#include "project/option.h"
#include "project/project_paths.h"
#include "tests/project/save_fixture.h"
#include "tests/support/child_process.h"

namespace {

using savetest::SaveTest;

// One player's file: where it lives, a good image of it, and the load that reads it back.
struct sPlayerFile {
  const char* name;
  std::string path;  // game path
  std::function<std::vector<std::uint8_t>()> image;
  // Loads the file as the game does; true when it was read.
  std::function<bool()> load;
};

std::vector<std::uint8_t> ImageOf(cDataRecord& record, const std::string& path) {
  EXPECT_EQ(record.SaveFile(path.c_str()), 1);
  std::string bytes;
  if (GameFile file = OpenGameFile(path, "rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes.append(buffer, got);
  }
  return {bytes.begin(), bytes.end()};
}

void WriteImage(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  GameFile file = OpenGameFile(path, "wb");
  ASSERT_TRUE(file);
  if (bytes.empty()) return;  // fwrite is given no null buffer, not even for nothing
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
}

// The ways a file is damaged: every 4-byte word in turn made a count far beyond the members present
// or one more than it says, the file cut at every fourth byte, and runs of a few flipped bits.
std::vector<std::vector<std::uint8_t>> Damaged(const std::vector<std::uint8_t>& good) {
  std::vector<std::vector<std::uint8_t>> images;
  for (std::size_t at = 4; at + 4 <= good.size(); at += 4) {
    for (std::uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 0u}) {
      std::vector<std::uint8_t> bytes = good;
      std::uint32_t value = count;
      if (count == 0u)
        value = (static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                 static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24) +
                1;
      for (int b = 0; b < 4; ++b) bytes[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
      images.push_back(std::move(bytes));
    }
  }
  for (std::size_t size = 0; size < good.size(); size += 4)
    images.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
  std::mt19937 random(556);
  for (int n = 0; n < 200; ++n) {
    std::vector<std::uint8_t> bytes = good;
    for (int flip = 0; flip < 3; ++flip) bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    images.push_back(std::move(bytes));
  }
  return images;
}

class PlayerFileDamageTest : public SaveTest {
 protected:
  // The options are loaded into the global as the game does; the next test finds them as they were.
  void SetUp() override {
    SaveTest::SetUp();
    m_Option = g_Option;
  }
  void TearDown() override {
    g_Option = m_Option;
    SaveTest::TearDown();
  }

  void ClearReport() { ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1); }
  int ReportLines() {
    const std::string report = ReportText();
    return static_cast<int>(std::count(report.begin(), report.end(), '\n'));
  }

 private:
  cOption m_Option;
};

TEST_F(PlayerFileDamageTest, ADamagedFileIsReportedOnceAndClosesNothing) {
  g_SaveSlots.assign(kStorySlotCount, cSaveSlotInfo());
  const sPlayerFile files[] = {
      {"options", ProjectPathTable[kPathOption],
       [] {
         cOption option;
         option.m_SoundVolume = 3;
         option.m_RankName = "player";
         return ImageOf(option, ProjectPathTable[kPathOption]);
       },
       [] { return g_Option.Load(ProjectPathTable[kPathOption].c_str()) == 1; }},
      {"story slot", MakeStorySlotPath(4),
       [] {
         cSaveData save;
         save.m_StageName = "stage.";
         save.m_StageResults.resize(3);
         // Short flag lists keep the image small (the reader fills them up again): every word of it
         // is damaged in turn.
         save.m_RoundFlags.resize(4);
         save.m_Variables.resize(4);
         return ImageOf(save, MakeStorySlotPath(4));
       },
       [] {
         ScanSaveSlots(g_SaveSlots);  // the continue list reads every slot first
         return g_SaveData.LoadFromSlot(4) == 1;
       }},
      {"challenge progress", ProjectPathTable[kPathChallengeProgress],
       [] {
         cSaveData save;
         save.m_ChallengeResults.resize(5);
         save.m_RoundFlags.resize(4);
         save.m_Variables.resize(4);
         return ImageOf(save, ProjectPathTable[kPathChallengeProgress]);
       },
       [] { return g_SaveData.LoadChallengeData() == 1; }},
  };
  for (const sPlayerFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<std::uint8_t> good = file.image();
    ASSERT_GT(good.size(), 8u);
    ClearReport();
    ASSERT_TRUE(file.load()) << "the good image reads";
    EXPECT_EQ(ReportLines(), 0);
    int damagedReads = 0;
    for (const std::vector<std::uint8_t>& bytes : Damaged(good)) {
      WriteImage(file.path, bytes);
      ClearReport();
      const bool read = file.load();
      ASSERT_EQ(TakeMainWindowMessages(WM_CLOSE), 0) << bytes.size() << " bytes";
      // A file that did not read whole is reported in one line; one that still reads (a flipped
      // bit in a value) is simply used.
      if (!read) {
        ++damagedReads;
        ASSERT_EQ(ReportLines(), 1) << ReportText();
        EXPECT_NE(ReportText().find("が破損しています！"), std::string::npos);
      } else {
        ASSERT_EQ(ReportLines(), 0) << ReportText();
      }
    }
    EXPECT_GT(damagedReads, 0);
  }
}

// A file of the player's that is there but cannot be read (another user's private file, a FIFO in
// its place) is taken as absent, as the game takes a missing one, but not without a word: the report
// log names it and says why. A missing file is no fault and says nothing.
TEST_F(PlayerFileDamageTest, AFileThatIsThereButCannotBeReadIsToldAndTakenAsAbsent) {
  enum class eKind { kPrivate, kFifo, kMissing };
  struct sCase {
    const char* name;
    eKind kind;
    const char* why;  // in the report line; null: no line
  };
  const sCase cases[] = {
      {"another user's private file", eKind::kPrivate, "Permission denied"},
      {"a FIFO", eKind::kFifo, "not a regular file"},
      {"missing", eKind::kMissing, nullptr},
  };
  const std::string path = ProjectPathTable[kPathOption];
  std::string host = path;
  std::replace(host.begin(), host.end(), '\\', '/');
  // The child that reads gives up root's rights, as a player whom permissions bind.
  ASSERT_TRUE(GiveTreeToNobody(m_Folder));
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(host);
    if (c.kind == eKind::kPrivate) {
      cOption option;
      ImageOf(option, path);
      ASSERT_TRUE(GiveTreeToNobody(m_Folder));
      std::filesystem::permissions(host, std::filesystem::perms::none);
    } else if (c.kind == eKind::kFifo) {
      ASSERT_EQ(mkfifo(host.c_str(), 0666), 0);
    }
    ClearReport();
    const int loaded = RunInChild([&path] {
      if (!DropRootRights()) return kCannotDropRights;
      cOption option;
      return option.Load(path.c_str());
    });
    if (loaded == kCannotDropRights) GTEST_SKIP() << "running with rights that cannot be given up";
    EXPECT_EQ(loaded, 0) << "taken as absent";
    if (!c.why) {
      EXPECT_EQ(ReportLines(), 0) << ReportText();
      continue;
    }
    EXPECT_EQ(ReportText(), "File : " + path + " cannot be read (" + c.why + "); it is taken as absent\n");
  }
}

// A file that cannot be read and is read again and again (the challenge list reloads a ranking on
// every cursor step) is told once, not each time: until it has been read again, or the report log
// is opened anew, as a new run opens it.
TEST_F(PlayerFileDamageTest, AnUnreadableFileIsToldOnceUntilItIsReadAgain) {
  const std::string optionPath = ProjectPathTable[kPathOption];
  const std::string keyPath = ProjectPathTable[kPathKeyConfig];
  const sPlayerFile files[] = {
      {"options", optionPath,
       [&optionPath] {
         cOption option;
         return ImageOf(option, optionPath);
       },
       [&optionPath] { return cOption{}.Load(optionPath.c_str()) == 1; }},
      {"key configuration", keyPath, [] { return std::vector<std::uint8_t>(kKeyConfigFileSize, 0); },
       [&keyPath] {
         cKeyConfig config;
         return LoadKeyConfig(keyPath.c_str(), &config) == 1;
       }},
  };
  for (const sPlayerFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<std::uint8_t> good = file.image();
    std::string host = file.path;
    std::replace(host.begin(), host.end(), '\\', '/');
    const auto unreadable = [&host] {
      std::filesystem::remove(host);
      return mkfifo(host.c_str(), 0666) == 0;
    };
    ClearReport();
    ASSERT_TRUE(unreadable());
    for (int read = 0; read < 20; ++read) ASSERT_FALSE(file.load());
    EXPECT_EQ(ReportLines(), 1) << ReportText();
    std::filesystem::remove(host);
    WriteImage(file.path, good);
    ASSERT_TRUE(file.load());
    ASSERT_TRUE(unreadable());
    for (int read = 0; read < 2; ++read) ASSERT_FALSE(file.load());
    EXPECT_EQ(ReportLines(), 2) << "told again once it was read in between";
    ClearReport();
    ASSERT_FALSE(file.load());
    EXPECT_EQ(ReportText(), "File : " + file.path + " cannot be read (not a regular file); it is taken as absent\n");
    std::filesystem::remove(host);
  }
}

TEST_F(PlayerFileDamageTest, ADamagedOptionFileLeavesTheOptionsAsTheyWere) {
  cOption good;
  good.m_SoundVolume = 2;
  const std::vector<std::uint8_t> image = ImageOf(good, ProjectPathTable[kPathOption]);
  std::vector<std::uint8_t> bytes = image;
  bytes[4] = 0x40;  // 64 numbers where the options hold four
  WriteImage(ProjectPathTable[kPathOption], bytes);
  cOption option;
  option.m_SoundVolume = 9;
  EXPECT_EQ(option.Load(ProjectPathTable[kPathOption].c_str()), 0);
  EXPECT_EQ(option.m_SoundVolume, 9);
  EXPECT_EQ(TakeMainWindowMessages(WM_CLOSE), 0);
}

}  // namespace
