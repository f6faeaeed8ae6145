/*
 * Tests the path helpers that the game's services use: cutting a path down to its file name,
 * replacing, reading and numbering extensions, finding the highest-numbered copy of a file on
 * disk, and turning paths relative to or absolute from the game folder. The pure string helpers
 * run as tables of cases. The helpers that touch the disk run under GameFolderTest, which writes
 * its files with WriteHostFile. Game paths use '\\' and are code page 932 text, so cases built
 * with SJ check that a trail byte equal to a backslash is never taken for a separator.
 */
#include "platform/services/paths.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/game_files.h"
#include "platform/host/text_codec.h"
#include "tests/support/game_folder.h"

namespace {

// StripDirectory keeps only what follows the last separator, '\\' or '/', and gives "" for a path
// that ends in one; a ".." is kept as a name and not resolved, as "a/.." shows.
TEST(StripDirectoryTest, CutsOnlyAtRealSeparators) {
  const std::string so = SJ("ソ");  // 83 5C: its second byte is a backslash
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"stage\\map\\a.stg", "a.stg"},
      {"\\top.dat", "top.dat"},
      {"\\", ""},
      {"name.dat", "name.dat"},
      {"", ""},
      {"folder\\", ""},
      {"data/sub/b.wav", "b.wav"},            // a '/' separates folders as the game files take it
      {"data\\sub/b.wav", "b.wav"},
      {"data\\stg4\\q/../../../data/stg4/c01.", "c01."},
      {"a/..", ".."},
      {"x/" + so + "/" + so, so},
      {"x\\" + so, so},                       // last folder name ends in ソ: kept whole
      {"x\\" + so + "\\" + so + "b", so + "b"},
      {so, so},
      {"\\" + so + so, so + so},
      {"\x81\\\\c", "c"},                     // 81 5C is one character, the next 5C a separator
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    StripDirectory(path);
    // PrintToString escapes the failing path's bytes, since some cases hold trail bytes that would
    // not print as text.
    EXPECT_EQ(path, c.expected) << testing::PrintToString(c.path);
  }
}

// ReplaceExtension cuts at the last dot of the whole name and returns 1; with no dot it returns 0
// and out becomes the name unchanged. A null ext drops the dot too, so ".rc" becomes "".
TEST(ReplaceExtensionTest, Table) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
    int result;
  };
  const Case cases[] = {
      {"a.b.c", "x", "a.b.x", 1},
      {"a.b.c", nullptr, "a.b", 1},
      {"abc", "x", "abc", 0},
      {"abc", nullptr, "abc", 0},
      {"a.", "x", "a.x", 1},
      {".rc", nullptr, "", 1},
      {"dir.d\\file", "x", "dir.x", 1},  // the last dot of the whole text, folders included
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(ReplaceExtension(out, c.name, c.ext), c.result) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Unlike ReplaceExtension, GetExtension leaves out untouched when the name has no dot; otherwise
// it takes everything after the last dot, so "dir.d\\file" gives "d\\file".
TEST(GetExtensionTest, Table) {
  struct Case {
    const char* name;
    const char* expected;
    int result;
  };
  const Case cases[] = {
      {"a.b.c", "c", 1},
      {"stage.stg4", "stg4", 1},
      {"a.", "", 1},
      {"abc", "untouched", 0},
      {"dir.d\\file", "d\\file", 1},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(GetExtension(out, c.name), c.result) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// NumberedName puts "_" and the two digits before the extension: "replay.rpl4" with 0 and 3 gives
// "replay_03.rpl4". With no dot it returns 0 and out is the name as it stands.
TEST(NumberedNameTest, Table) {
  struct Case {
    const char* name;
    int d1, d2;
    const char* expected;
    int result;
  };
  const Case cases[] = {
      {"replay.rpl4", 0, 3, "replay_03.rpl4", 1},
      {"a.b.c", 1, 2, "a.b_12.c", 1},
      {"save.", 9, 9, "save_99.", 1},
      {"noext", 1, 2, "noext", 0},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(NumberedName(out, c.name, c.d1, c.d2), c.result) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

class FindNumberedFileTest : public GameFolderTest {};

// The copies are written as _002, _010 and _009, and _010 wins: the highest number counts, not the
// last one written. "other.stg4_500" has another base and is skipped.
TEST_F(FindNumberedFileTest, HighestNumberWins) {
  WriteHostFile("stage.stg4_002", "a");
  WriteHostFile("stage.stg4_010", "b");
  WriteHostFile("stage.stg4_009", "c");
  WriteHostFile("other.stg4_500", "d");
  std::string dst;
  EXPECT_EQ(FindNumberedFile(dst, "stage.stg4", "stg4"), 1);
  EXPECT_EQ(dst, "stage.stg4_010");

  // The extension is replaced first: "stage.old" looks for the same copies.
  dst.clear();
  EXPECT_EQ(FindNumberedFile(dst, "stage.old", "stg4"), 1);
  EXPECT_EQ(dst, "stage.stg4_010");

  // Without ext the base is the name without its extension.
  WriteHostFile("x_002", "a");
  WriteHostFile("x_010", "b");
  EXPECT_EQ(FindNumberedFile(dst, "x.rpl4", nullptr), 1);
  EXPECT_EQ(dst, "x_010");
}

// The disk holds "STAGE.Stg4_005", yet dst is spelled as the game asked, and GameFileExists still
// finds it: the search and the lookup both ignore case.
TEST_F(FindNumberedFileTest, MixedCaseOnDiskIsFoundUnderTheGamesSpelling) {
  WriteHostFile("STAGE.Stg4_005", "a");
  WriteHostFile("stage.stg4_003", "b");
  std::string dst;
  EXPECT_EQ(FindNumberedFile(dst, "stage.stg4", "stg4"), 1);
  EXPECT_EQ(dst, "stage.stg4_005");
  EXPECT_TRUE(GameFileExists(dst));
}

// Each of these names misses the pattern of base, "_" and exactly three digits: it has two or four
// digits, a letter among the digits, a '-', a suffix, a longer base, or it is a folder. None
// counts until "_001" appears.
TEST_F(FindNumberedFileTest, OnlyFilesWithExactlyThreeDigitsCount) {
  std::filesystem::create_directory("stage.stg4_900");
  WriteHostFile("stage.stg4_99", "a");
  WriteHostFile("stage.stg4_0999", "a");
  WriteHostFile("stage.stg4_x99", "a");
  WriteHostFile("stage.stg4_99x", "a");
  WriteHostFile("stage.stg4-999", "a");
  WriteHostFile("stage.stg4_999.bak", "a");
  WriteHostFile("xstage.stg4_999", "a");
  std::string dst = "untouched";
  EXPECT_EQ(FindNumberedFile(dst, "stage.stg4", "stg4"), 0);
  EXPECT_EQ(dst, "untouched");

  WriteHostFile("stage.stg4_001", "a");
  EXPECT_EQ(FindNumberedFile(dst, "stage.stg4", "stg4"), 1);
  EXPECT_EQ(dst, "stage.stg4_001");
}

TEST_F(FindNumberedFileTest, NothingFound) {
  std::string dst = "untouched";
  EXPECT_EQ(FindNumberedFile(dst, "stage.stg4", "stg4"), 0);
  EXPECT_EQ(dst, "untouched");
  // A name whose folder does not exist also returns 0 and leaves dst alone.
  EXPECT_EQ(FindNumberedFile(dst, "missing\\stage.stg4", "stg4"), 0);
  EXPECT_EQ(dst, "untouched");

  std::string out = "untouched";
  EXPECT_EQ(FindNumberedFileString(out, "stage.stg4", "stg4"), 0);
  EXPECT_EQ(out, "untouched");
}

// Only the folder before the last '\\' is searched, and it is kept in the result. The folder "ソ"
// exists on disk under its UTF-8 name while the game names it in code page 932, so the search
// matches across the two forms.
TEST_F(FindNumberedFileTest, SearchesTheFolderOfTheName) {
  const std::string so = SJ("ソ");
  WriteHostFile("data/stage.stg4_003", "a");
  WriteHostFile("stage.stg4_007", "a");  // not in data, does not count
  WriteHostFile(std::filesystem::path(u8"ソ") / "map.stg4_004", "a");

  std::string out;
  EXPECT_EQ(FindNumberedFileString(out, "data\\stage.stg4", "stg4"), 1);
  EXPECT_EQ(out, "data\\stage.stg4_003");
  EXPECT_EQ(FindNumberedFileString(out, so + "\\map.stg4", "stg4"), 1);
  EXPECT_EQ(out, so + "\\map.stg4_004");
}

TEST_F(FindNumberedFileTest, TooLongNameIsRefused) {
  const std::string longName(kMaxPathLength - 3, 'a');  // fits alone, not with "_NNN"
  std::string dst = "untouched";
  EXPECT_EQ(FindNumberedFile(dst, longName, nullptr), 0);
  EXPECT_EQ(dst, "untouched");
}

class GamePathTest : public GameFolderTest {
 protected:
  std::string m_Game;
  void SetUp() override {
    GameFolderTest::SetUp();
    m_Game = GameFolderPath();
    ASSERT_FALSE(m_Game.empty());
  }
};

// Both functions must agree. A path inside the folder gains ".\\", '/' becomes '\\', and ".."
// steps are resolved; a path that is already relative stays as it is and still returns 1.
TEST_F(GamePathTest, RelativeFormOfPathsInsideTheGameFolder) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {m_Game + "\\sub\\file.dat", ".\\sub\\file.dat"},
      {m_Game + "\\name.dat", ".\\name.dat"},
      {m_Game + "/sub/file.dat", ".\\sub\\file.dat"},
      {m_Game + "\\sub\\..\\name.dat", ".\\name.dat"},
      {"sub\\file.dat", "sub\\file.dat"},  // already relative
      {".\\x", ".\\x"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(MakeRelativePath(path), 1) << c.path;
    EXPECT_EQ(path, c.expected) << c.path;
    std::string text = c.path;
    EXPECT_EQ(MakeRelativePathString(text), 1) << c.path;
    EXPECT_EQ(text, c.expected) << c.path;
  }
}

// A path one level up climbs with a single "..\\". The root "\\f.dat" takes one "..\\" for each
// element that SplitGamePath finds in m_Game.
TEST_F(GamePathTest, RelativeFormOfPathsOutsideTheGameFolderClimbs) {
  const std::string parent = m_Game.substr(0, m_Game.rfind('\\'));
  std::string path = parent + "\\other\\f.dat";
  EXPECT_EQ(MakeRelativePath(path), 1);
  EXPECT_EQ(path, "..\\other\\f.dat");

  std::string root = "\\f.dat";
  EXPECT_EQ(MakeRelativePath(root), 1);
  std::string expected;
  for (std::size_t i = 0; i < SplitGamePath(m_Game).size(); ++i) {
    expected += "..\\";
  }
  EXPECT_EQ(root, expected + "f.dat");
}

// A drive-letter path and a result longer than kMaxPathLength both return 0 and leave the path
// unchanged.
TEST_F(GamePathTest, NoRelativeFormLeavesThePath) {
  const std::string cases[] = {
      "C:\\game\\file.dat",
      m_Game + "\\" + std::string(kMaxPathLength, 'a'),
  };
  for (const std::string& c : cases) {
    std::string path = c;
    EXPECT_EQ(MakeRelativePath(path), 0);
    EXPECT_EQ(path, c);
  }
}

// Each case goes absolute, then relative, then absolute again, and must come back to the same
// text; the relative form always starts with ".\\".
TEST_F(GamePathTest, AbsoluteFormAndRoundTrip) {
  struct Case {
    std::string path;
    std::string absolute;
  };
  const Case cases[] = {
      {"sub\\file.dat", m_Game + "\\sub\\file.dat"},
      {".\\sub\\file.dat", m_Game + "\\sub\\file.dat"},
      {"sub/.\\x\\..\\file.dat", m_Game + "\\sub\\file.dat"},
      {"name.dat", m_Game + "\\name.dat"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    ASSERT_EQ(MakeAbsolutePath(path), 1) << c.path;
    EXPECT_EQ(path, c.absolute) << c.path;
    ASSERT_EQ(MakeRelativePath(path), 1) << c.path;
    std::string relative = path;
    ASSERT_EQ(MakeAbsolutePath(path), 1) << c.path;
    EXPECT_EQ(path, c.absolute) << c.path;
    EXPECT_EQ(relative.substr(0, 2), ".\\");
  }

  // The full form reaches the file the relative one named.
  WriteHostFile("sub/file.dat", "x");
  std::string path = "sub\\file.dat";
  ASSERT_EQ(MakeAbsolutePath(path), 1);
  EXPECT_TRUE(GameFileExists(path));
}

// Absolute paths are returned as they stand, even with a "..". A relative name of kMaxPathLength -
// 1 is refused because adding the game folder takes it past the limit.
TEST_F(GamePathTest, AbsolutePathsStayAndTooLongResultsAreRefused) {
  for (const std::string& absolute : {std::string("\\elsewhere\\x"), std::string("/elsewhere/../x"), m_Game}) {
    std::string path = absolute;
    EXPECT_EQ(MakeAbsolutePath(path), 1);
    EXPECT_EQ(path, absolute);
  }

  const std::string longRelative(kMaxPathLength - 1, 'a');
  std::string path = longRelative;
  EXPECT_EQ(MakeAbsolutePath(path), 0);
  EXPECT_EQ(path, longRelative);

  const std::string tooLong(kMaxPathLength + 1, 'a');
  path = tooLong;
  EXPECT_EQ(MakeAbsolutePath(path), 0);
  EXPECT_EQ(path, tooLong);
}

}  // namespace
