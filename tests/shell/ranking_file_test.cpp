// The ranking file on disk: its name, its bytes, older and damaged files, and the play modes that
// keep none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/host/text_codec.h"
#include "platform/services/log.h"
#include "shell/ranking.h"
#include "tests/support/byte_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/game_folder.h"
#include "tests/support/messages.h"

namespace rankingtest {
namespace {

namespace fs = std::filesystem;

// Fixture for the ranking file on disk. Each test gets a game folder with the three per-mode user
// folders and a report log it can read back afterwards.
class RankFileDiskTest : public GameFolderTest {
 protected:
  // Opening Report_Game.txt as the report log lets the damaged-file test find its line there.
  // Close requests already queued are taken first, so only this test's requests are left for
  // TearDown to clear.
  void SetUp() override {
    GameFolderTest::SetUp();
    InitRecordSettings();
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
    for (const char* folder : {"user_data/story", "user_data/challenge", "user_data/free"})
      fs::create_directories(m_Folder / folder);
    TakeMainWindowMessages(WM_CLOSE);
  }
  void TearDown() override {
    // A malformed body reports its bad index and asks the main window to close; none of that may
    // reach the next test.
    TakeMainWindowMessages(WM_CLOSE);
    GameFolderTest::TearDown();
  }

  // A ranking with something in every table, so a reset or a failed read shows.
  static cRankFile Filled() {
    // Table t gets "old" with value 100 + t, for example 102 in table 2. A load that resets the
    // ranking, or leaves part of it unread, therefore differs from a file's contents and from the
    // empty default.
    cRankFile file;
    for (int t = 0; t < kRankTableCount; ++t) file.m_Tables[t].Insert("old", 100 + t);
    return file;
  }
  // True only when the table count, each table's order and each table's place count match a
  // default-built cRankFile, and no entry is marked used.
  static bool IsEmptyDefault(const cRankFile& file) {
    const cRankFile fresh;
    if (file.m_Tables.Size() != kRankTableCount) return false;
    for (int t = 0; t < kRankTableCount; ++t) {
      if (file.m_Tables[t].m_Descending != fresh.m_Tables[t].m_Descending) return false;
      if (file.m_Tables[t].m_Entries.Size() != kRankPlaces) return false;
      for (const cRankEntry& entry : file.m_Tables[t].m_Entries)
        if (entry.m_Used) return false;
    }
    return true;
  }

  // An entry block and a table block as the layout gives them.
  static void Entry(cByteBuilder& b, std::int32_t used, std::int32_t value, const std::string& name) {
    // An entry as written: a count of two numbers (used, value), then a count of one string, then
    // the name. That is 20 bytes for an empty name, plus the name's bytes and NUL otherwise.
    b.U32(2).I32(used).I32(value).U32(1).Str(name);
  }
  static void Table(cByteBuilder& b, std::int32_t descending, int entries, std::int32_t firstValue = 0) {
    // A table header is a word 1, the order flag, a word 0 and the entry count. Only the first
    // entry is used, named "abc" with firstValue, so a test can tell which table it loaded.
    b.U32(1).I32(descending).U32(0).U32(static_cast<std::uint32_t>(entries));
    for (int i = 0; i < entries; ++i) Entry(b, i == 0 ? 1 : 0, i == 0 ? firstValue : 0, i == 0 ? "abc" : "");
  }
};

// Modes 0, 1 and 2 pick the story, challenge and free folders. Only the last folder-free part of
// the stage name is kept, and "rkg" follows its trailing dot. Mode 3, mode -1 and an over-long
// name make no path.
TEST_F(RankFileDiskTest, ThePathIsTheModesFolderTheBareStageNameAndRkg) {
  struct Case {
    std::int32_t mode;
    std::string stage;
    int made;
    std::string path;
  };
  const std::string so = SJ("ソ");  // 83 5C: its trail byte is no folder separator
  const Case cases[] = {
      {1, "data\\stg4\\c03.", 1, "user_data\\challenge\\c03.rkg"},
      {0, "data\\stg4\\s1.", 1, "user_data\\story\\s1.rkg"},
      {2, "free.", 1, "user_data\\free\\free.rkg"},
      {0, "data\\" + so + "\\a" + so + ".", 1, "user_data\\story\\a" + so + ".rkg"},
      // A '/' separates folders too: no part of the name leads the file out of its folder.
      {1, "data\\stg4\\q/../../../data/stg4/c01.", 1, "user_data\\challenge\\c01.rkg"},
      {2, "data/stg4/../../../x.", 1, "user_data\\free\\x.rkg"},
      {0, "data\\stg4\\q/..", 1, "user_data\\story\\..rkg"},
      {0, "a/" + so + "/" + so + ".", 1, "user_data\\story\\" + so + ".rkg"},
      {3, "data\\stg4\\c03.", 0, ""},
      {-1, "data\\stg4\\c03.", 0, ""},
      {0, "data\\" + std::string(300, 'x') + ".", 0, ""},  // longer than any game path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.stage);
    // The seed value only shows whether a failed call wrote into path; it is not checked.
    std::string path = "unchanged";
    EXPECT_EQ(MakeRankFilePath(path, c.mode, c.stage), c.made);
    if (c.made) {
      EXPECT_EQ(path, c.path);
    }
  }
  // Saved under such a name, the ranking is the challenge folder's and the stage's folder has none.
  fs::create_directories(m_Folder / "data/stg4");
  ASSERT_EQ(SaveRankFile(g_Ranking, 1, "data\\stg4\\q/../../../data/stg4/c01."), 1);
  EXPECT_TRUE(fs::is_regular_file(m_Folder / "user_data/challenge/c01.rkg"));
  // The stage's own folder stays empty, so the '/' and ".." parts wrote nothing outside the
  // challenge folder.
  EXPECT_TRUE(fs::is_empty(m_Folder / "data/stg4"));
}

TEST_F(RankFileDiskTest, ASavedRankingHasTheLayoutsBytesAndLoadsBack) {
  cRankFile file;
  file.m_Tables[0].Insert("abc", 12345);
  file.m_Tables[2].Insert("", 4507);
  // Mode 1 with stage "data\stg4\c03." is saved as user_data/challenge/c03.rkg.
  ASSERT_EQ(SaveRankFile(file, 1, "data\\stg4\\c03."), 1);

  const std::string bytes = ReadHostFile("user_data/challenge/c03.rkg");
  // 16 + 5 x (16 + 20 x 20), plus "abc" and its NUL.
  EXPECT_EQ(bytes.size(), 16u + 5u * (16u + 20u * 20u) + 4u);
  cByteBuilder expected;
  // The header: a word 556, two zero words and the table count, five.
  expected.U32(556).U32(0).U32(0).U32(5);
  for (int t = 0; t < kRankTableCount; ++t) {
    // Table 2 is the only ascending one by default, the same order {1,1,0,1,1} that the short-file
    // test expects.
    expected.U32(1).I32(t == 2 ? 0 : 1).U32(0).U32(20);
    for (int i = 0; i < kRankPlaces; ++i) {
      if (i == 0 && t == 0) Entry(expected, 1, 12345, "abc");
      else if (i == 0 && t == 2) Entry(expected, 1, 4507, "");  // an empty name is the length word 1 alone
      else Entry(expected, 0, 0, "");
    }
  }
  EXPECT_EQ(HexBytes(bytes), HexBytes(expected.Text()));

  // Starting from Filled, a field that is not read from the file would still show "old".
  cRankFile loaded = Filled();
  // A different folder in the stage name reads the same file, because only "c03." names it.
  ASSERT_EQ(LoadRankFile(loaded, 1, "other\\c03."), 1);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Name, "abc");
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Value, 12345);
  EXPECT_EQ(loaded.m_Tables[2].m_Entries[0].m_Used, 1);
  EXPECT_EQ(loaded.m_Tables[2].m_Descending, 0);
  EXPECT_EQ(loaded.m_Tables[3].m_Entries[0].m_Used, 0);
  // Each mode has its own file.
  EXPECT_EQ(LoadRankFile(loaded, 0, "data\\stg4\\c03."), 0);
  EXPECT_TRUE(IsEmptyDefault(loaded));
}

// A file with a word 170 in the version slot and three tables keeps those three as they are. It
// gains tables 3 and 4, descending and empty.
TEST_F(RankFileDiskTest, AThreeTableFileOfAnOldVersionLoadsAsFiveTables) {
  cByteBuilder file;
  file.U32(170).U32(0).U32(0).U32(3);
  Table(file, 1, 20, 900);
  Table(file, 0, 20, 800);  // kept as the file says
  Table(file, 0, 20, 4500);
  WriteHostFile("user_data/story/s1.rkg", file.Text());

  cRankFile loaded = Filled();
  ASSERT_EQ(LoadRankFile(loaded, 0, "s1."), 1);
  ASSERT_EQ(loaded.m_Tables.Size(), 5);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Value, 900);
  EXPECT_EQ(loaded.m_Tables[1].m_Descending, 0);
  EXPECT_EQ(loaded.m_Tables[2].m_Entries[0].m_Value, 4500);
  for (int t : {3, 4}) {
    EXPECT_EQ(loaded.m_Tables[t].m_Descending, 1) << t;
    ASSERT_EQ(loaded.m_Tables[t].m_Entries.Size(), kRankPlaces);
    EXPECT_EQ(loaded.m_Tables[t].m_Entries[0].m_Used, 0) << t;
  }
}

// The file's six tables and 25 places are kept. Inserting 8 above the descending first value 7
// puts "new" first, and the table stays at 25 entries.
TEST_F(RankFileDiskTest, TableAndEntryCountsOfTheFileAreKept) {
  cByteBuilder file;
  file.U32(556).U32(0).U32(0).U32(6);
  Table(file, 1, 25, 7);
  for (int t = 1; t < 6; ++t) Table(file, t == 2 ? 0 : 1, 20);
  WriteHostFile("user_data/free/f.rkg", file.Text());

  cRankFile loaded;
  ASSERT_EQ(LoadRankFile(loaded, 2, "f."), 1);
  EXPECT_EQ(loaded.m_Tables.Size(), 6);
  ASSERT_EQ(loaded.m_Tables[0].m_Entries.Size(), 25);
  loaded.m_Tables[0].Insert("new", 8);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries.Size(), 25);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Name, "new");
}

// A 556 file with one table has tables 1 to 4 appended with the default orders.
TEST_F(RankFileDiskTest, ACurrentFileShortOfTablesGetsTheMissingOnesEmptyInTheirOrder) {
  cByteBuilder file;
  file.U32(556).U32(0).U32(0).U32(1);
  Table(file, 1, 20, 42);
  WriteHostFile("user_data/free/f.rkg", file.Text());

  cRankFile loaded;
  ASSERT_EQ(LoadRankFile(loaded, 2, "f."), 1);
  ASSERT_EQ(loaded.m_Tables.Size(), 5);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Value, 42);
  const std::int32_t orders[] = {1, 1, 0, 1, 1};
  for (int t = 1; t < 5; ++t) EXPECT_EQ(loaded.m_Tables[t].m_Descending, orders[t]) << t;
}

// "a\rb\r" loads as "ab".
TEST_F(RankFileDiskTest, NamesLoseTheirCarriageReturns) {
  cByteBuilder file;
  file.U32(556).U32(0).U32(0).U32(5);
  file.U32(1).I32(1).U32(0).U32(1);
  Entry(file, 1, 3, "a\rb\r");
  for (int t = 1; t < 5; ++t) Table(file, 1, 0);
  WriteHostFile("user_data/free/f.rkg", file.Text());
  cRankFile loaded;
  ASSERT_EQ(LoadRankFile(loaded, 2, "f."), 1);
  EXPECT_EQ(loaded.m_Tables[0].m_Entries[0].m_Name, "ab");
}

// Each case below is refused and leaves the default. The huge counts are larger than any file
// holds. The 5000 entries of zero numbers and zero strings fit the file but are still too many.
// The name claims 1000 bytes and has two. The last file is two bytes long.
TEST_F(RankFileDiskTest, MissingAndDamagedFilesLeaveFiveEmptyTables) {
  struct Case {
    const char* what;
    cByteBuilder bytes;
  };
  cByteBuilder truncated;
  truncated.U32(556).U32(0).U32(0).U32(5);
  Table(truncated, 1, 20, 5);
  cByteBuilder hugeTables;
  hugeTables.U32(556).U32(0).U32(0).U32(0x7FFFFFFF);
  cByteBuilder hugeEntries;
  hugeEntries.U32(556).U32(0).U32(0).U32(1).U32(1).I32(1).U32(0).U32(0xFFFFFFF0);
  cByteBuilder manyEntries;  // fits the file, but no ranking of ours comes near it
  manyEntries.U32(556).U32(0).U32(0).U32(1).U32(1).I32(1).U32(0).U32(5000);
  for (int i = 0; i < 5000; ++i) manyEntries.U32(0).U32(0);
  cByteBuilder tooManyNumbers;  // an entry with three numbers: it registers two
  tooManyNumbers.U32(556).U32(0).U32(0).U32(1).U32(1).I32(1).U32(0).U32(1).U32(3).I32(1).I32(2).I32(3).U32(0);
  cByteBuilder badName;
  badName.U32(556).U32(0).U32(0).U32(1).U32(1).I32(1).U32(0).U32(1).U32(2).I32(1).I32(2).U32(1).U32(1000).Bytes("ab");
  const Case cases[] = {
      {"short", truncated},      {"table count", hugeTables},     {"entry count", hugeEntries},
      {"many entries", manyEntries}, {"numbers", tooManyNumbers}, {"name", badName},
      {"version only", cByteBuilder().U16(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile("user_data/story/s1.rkg", c.bytes.Text());
    // Filled before each load, so a reset after a partial read shows.
    cRankFile loaded = Filled();
    EXPECT_EQ(LoadRankFile(loaded, 0, "s1."), 0);
    EXPECT_TRUE(IsEmptyDefault(loaded));
  }
  // Loading a damaged file writes a report line that names the file.
  EXPECT_NE(ReadHostFile("Report_Game.txt").find("user_data\\story\\s1.rkg が破損しています！"), std::string::npos);

  // A missing file is treated like a damaged one: 0 and five empty tables.
  cRankFile missing = Filled();
  EXPECT_EQ(LoadRankFile(missing, 0, "nothing."), 0);
  EXPECT_TRUE(IsEmptyDefault(missing));
}

// Mode 3 neither saves nor loads. The load still clears the ranking, and no file appears anywhere
// under user_data.
TEST_F(RankFileDiskTest, AReplayKeepsNoRankingFile) {
  cRankFile file = Filled();
  EXPECT_EQ(SaveRankFile(file, 3, "data\\stg4\\c03."), 0);
  EXPECT_EQ(LoadRankFile(file, 3, "data\\stg4\\c03."), 0);
  EXPECT_TRUE(IsEmptyDefault(file));
  for (const auto& item : fs::recursive_directory_iterator(m_Folder / "user_data"))
    EXPECT_FALSE(item.is_regular_file()) << item.path();
}

TEST_F(RankFileDiskTest, ASaveThatCannotBeWrittenFailsAndKeepsThePreviousFile) {
  cRankFile file = Filled();
  // The saved bytes are kept so that the failed saves below can be checked against them.
  ASSERT_EQ(SaveRankFile(file, 1, "c03."), 1);
  const std::string before = ReadHostFile("user_data/challenge/c03.rkg");
  // The user folder gone: nothing can be written.
  fs::remove_all(m_Folder / "user_data" / "story");
  // With the story folder removed, the mode 0 save fails; the test expects SaveRankFile to return
  // 0 rather than recreate the folder.
  EXPECT_EQ(SaveRankFile(file, 0, "c03."), 0);
  // A file that cannot be written whole (a full disk) fails the save, and the file stays.
  file.m_Tables[0].Insert("new", 999);
  // In a child process, files are capped at 64 bytes and SIGXFSZ is ignored, so an over-long write
  // fails instead of ending the process. The child returns 0 only when the save reports that
  // failure, and 2 when the limit cannot be set.
  const int result = RunInChild([&file] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    return SaveRankFile(file, 1, "c03.") == 0 ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  // The earlier file must be byte-for-byte unchanged after the failed save.
  EXPECT_EQ(ReadHostFile("user_data/challenge/c03.rkg"), before);
}

}  // namespace
}  // namespace rankingtest
