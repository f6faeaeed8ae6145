// Saves put in place whole or not at all: a write that failed part way, a save killed at any point,
// and the temporary files that killed saves leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/game_files.h"
#include "tests/support/child_process.h"
#include "tests/support/game_folder.h"
#include "tests/support/nfs/nfs_locks.h"

namespace fs = std::filesystem;

namespace {

// The kinds of locks a game folder's file system may give.
enum class eLocks { kLocal, kNfs };
constexpr eLocks kLockKinds[] = {eLocks::kLocal, eLocks::kNfs};
const char* LockName(eLocks locks) { return locks == eLocks::kNfs ? "NFS locks" : "local locks"; }

class GameFileReplacementTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    fs::create_directories(m_Folder / "game/user_data");
    fs::create_directories(m_Folder / "outside");
    fs::current_path(m_Folder / "game");
  }
  void TearDown() override {
    UseNfsLocks(false);
    g_BeforeReplacementLockClose = nullptr;
    GameFolderTest::TearDown();
  }
  std::vector<std::string> SaveFolder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder / "game/user_data"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes bytes through a replacement of the save file name and commits it.
  static bool Save(const std::string& name, const std::string& bytes) {
    cGameFileReplacement replacement("user_data\\" + name);
    if (!replacement.File()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), replacement.File()) != bytes.size()) return false;
    return replacement.Commit();
  }
};

// Commit alone sees a write that failed part way (a file-size limit, as a full disk), whether the
// stream met the failure in one large write or in the flushes of many small ones, and whether the
// caller looked at the counts or not: the old file keeps its bytes and no temporary file stays. A
// save within the limit is put in place.
TEST_F(GameFileReplacementTest, CommitRefusesAFileWhoseWritesFailed) {
  struct sCase {
    const char* name;
    std::size_t bytes;
    std::size_t piece;  // bytes a write
    bool committed;
  };
  const sCase cases[] = {
      {"one large write", 100000, 100000, false},
      {"many small writes", 100000, 7, false},
      {"within the limit", 8, 8, true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile("game/user_data/Option.dat", "the good old file");
    const int result = RunInChild([&c] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{8, 8};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      cGameFileReplacement replacement("user_data\\Option.dat");
      if (!replacement.File()) return 3;
      const std::string piece(c.piece, 'n');
      for (std::size_t done = 0; done < c.bytes; done += c.piece)
        static_cast<void>(std::fwrite(piece.data(), 1, piece.size(), replacement.File()));
      return replacement.Commit() ? 1 : 0;
    });
    EXPECT_EQ(result, c.committed ? 1 : 0);
    EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), c.committed ? std::string(8, 'n') : "the good old file");
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
  }
}

// A save clears away the temporary names that saves of the same file left when killed before their
// rename, and nothing else: not a folder, not another name's, not a name of another form, not a link
// nor what it leads to, not a file that has other names, and not a file that something holds locked
// as a save under way holds its own.
TEST_F(GameFileReplacementTest, ASaveClearsAwayTheTemporaryFilesOfKilledSaves) {
  struct sEntry {
    const char* name;
    enum { kFile, kFolder, kLinkToFile, kLinkToFolder, kHardLink, kHeld } kind;
    bool removed;
  };
  const sEntry entries[] = {
      {"Option.dat.tmp", sEntry::kFile, true},
      {"Option.dat.0123abcd.tmp", sEntry::kFile, true},
      {"Option.dat.0123abcd.tmp.x", sEntry::kFile, false},
      {"Option.dat.zz.tmp", sEntry::kFile, false},
      {"Option.dat.0123abc.tmp", sEntry::kFile, false},
      {"Option.dat.0123abcde.tmp", sEntry::kFile, false},
      {"Option.dat.0123ABCD.tmp", sEntry::kFile, false},
      {"Option.dat..tmp", sEntry::kFile, false},
      {"Option.dattmp", sEntry::kFile, false},
      {"OTHER.tmp", sEntry::kFile, false},
      {"Other.dat.tmp", sEntry::kFile, false},
      {"Slot.dat.tmp", sEntry::kFolder, false},
      {"Slot.dat.89abcdef.tmp", sEntry::kHardLink, false},
      {"Story.dat.tmp", sEntry::kLinkToFile, false},
      {"Story.dat.01234567.tmp", sEntry::kLinkToFolder, false},
      {"Story.dat.fedcba98.tmp", sEntry::kHeld, false},
      {"Story.dat.76543210.tmp", sEntry::kFile, true},
      // A save whose own name has the temporary form keeps it.
      {"x.tmp", sEntry::kFile, false},
      {"x.tmp.tmp", sEntry::kFile, true},
  };
  const fs::path saves = m_Folder / "game/user_data";
  const fs::path outside = m_Folder / "outside";
  fs::create_directories(outside / "folder");
  std::vector<int> held;
  for (const sEntry& e : entries) {
    const fs::path at = saves / e.name;
    const fs::path away = outside / e.name;
    switch (e.kind) {
      case sEntry::kFile:
        WriteHostFile(fs::path("game/user_data") / e.name, "stale");
        break;
      case sEntry::kFolder:
        fs::create_directory(at);
        WriteHostFile(fs::path("game/user_data") / e.name / "inside", "kept");
        break;
      case sEntry::kLinkToFile:
        WriteHostFile(fs::path("outside") / e.name, "outside");
        fs::create_symlink(away, at);
        break;
      case sEntry::kLinkToFolder:
        fs::create_directory_symlink(outside / "folder", at);
        break;
      case sEntry::kHardLink:
        WriteHostFile(fs::path("outside") / e.name, "outside");
        fs::create_hard_link(away, at);
        break;
      case sEntry::kHeld:
        WriteHostFile(fs::path("game/user_data") / e.name, "held");
        held.push_back(open(at.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
        break;
    }
  }
  for (const char* name : {"Option.dat", "Slot.dat", "Story.dat", "x.tmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Save(name, std::string("new ") + name));
    EXPECT_EQ(ReadHostFile(fs::path("game/user_data") / name), std::string("new ") + name);
  }
  for (const sEntry& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(fs::exists(fs::symlink_status(saves / e.name)), !e.removed);
  }
  for (const int fd : held) close(fd);
  for (const char* name : {"Story.dat.tmp", "Slot.dat.89abcdef.tmp"})
    EXPECT_EQ(ReadHostFile(fs::path("outside") / name), "outside") << name;
  EXPECT_TRUE(fs::is_directory(outside / "folder"));
  EXPECT_EQ(ReadHostFile("game/user_data/Slot.dat.tmp/inside"), "kept");
  EXPECT_TRUE(fs::equivalent(saves / "Slot.dat.89abcdef.tmp", outside / "Slot.dat.89abcdef.tmp"));
}

// A killed save's temporary file left by another user (0644: this player may read it, not write it)
// on a folder that several users share: a local file system locks it through a read-only open, so it
// is cleared away as any; NFS refuses that lock, so there it stays.
TEST_F(GameFileReplacementTest, AnotherUsersStaleTemporaryIsClearedWhereItCanBeLocked) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
  const fs::path stale = m_Folder / "game/user_data/Option.dat.tmp";
  for (const eLocks locks : kLockKinds) {
    SCOPED_TRACE(LockName(locks));
    UseNfsLocks(locks == eLocks::kNfs);
    // The folder is the player's; the stale file stays root's.
    ASSERT_TRUE(GiveTreeToNobody(m_Folder));
    WriteHostFile("game/user_data/Option.dat.tmp", "stale");
    fs::permissions(stale, static_cast<fs::perms>(0644));
    const int saved = RunInChild([] {
      if (!DropRootRights()) return kCannotDropRights;
      return Save("Option.dat", "new") ? 1 : 0;
    });
    if (saved == kCannotDropRights) GTEST_SKIP() << "running with rights that cannot be given up";
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), "new");
    EXPECT_EQ(fs::exists(stale), locks == eLocks::kNfs);
    fs::remove(stale);
  }
}

// Two saves of one name at once: the second does not take the first's temporary file for a stale
// one, both are put in place, and neither leaves a file behind; in a folder of the game folder and
// in the game folder itself.
TEST_F(GameFileReplacementTest, ASaveUnderWayIsNotStale) {
  for (const std::string folder : {"user_data", ""}) {
    SCOPED_TRACE("in '" + folder + "'");
    const std::string path = folder.empty() ? "Option.dat" : folder + "\\Option.dat";
    const auto optionFiles = [this, &folder] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(m_Folder / "game" / folder))
        if (entry.path().filename().string().starts_with("Option.dat")) names.push_back(entry.path().filename());
      return names;
    };
    cGameFileReplacement first(path);
    ASSERT_NE(first.File(), nullptr);
    std::fputs("first", first.File());
    {
      cGameFileReplacement second(path);
      ASSERT_NE(second.File(), nullptr);
      std::fputs("second", second.File());
      EXPECT_EQ(optionFiles().size(), 2u);
      EXPECT_TRUE(second.Commit());
    }
    {
      cGameFileReplacement abandoned(path);
      ASSERT_NE(abandoned.File(), nullptr);
      EXPECT_EQ(optionFiles().size(), 3u);
    }
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(ReadHostFile(fs::path("game") / folder / "Option.dat"), "first");
    EXPECT_EQ(optionFiles(), std::vector<std::string>{"Option.dat"});
  }
}

// Commit puts in place the file it wrote, not whatever bears its temporary name by then (a file put
// there by a save of another program that took the save's file for stale): the save fails, the target
// keeps its bytes, and the other file stays where it was put.
TEST_F(GameFileReplacementTest, ACommitRenamesOnlyTheFileItWrote) {
  WriteHostFile("game/user_data/Option.dat", "old");
  cGameFileReplacement replacement("user_data\\Option.dat");
  ASSERT_NE(replacement.File(), nullptr);
  std::fputs("new", replacement.File());
  ASSERT_EQ(SaveFolder(), (std::vector<std::string>{"Option.dat", "Option.dat.tmp"}));
  fs::remove(m_Folder / "game/user_data/Option.dat.tmp");
  WriteHostFile("game/user_data/Option.dat.tmp", "another");
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), "old");
  EXPECT_EQ(ReadHostFile("game/user_data/Option.dat.tmp"), "another");
}

// A save is done once its file has the target's name, or once it is given up: not only after its
// lock's close, which on NFS is a round trip to the server and can take seconds, during which an end
// of the program would call a save cut off that has landed.
TEST_F(GameFileReplacementTest, ASaveIsNoLongerUnderWayBeforeItsLockIsClosed) {
  struct sCase {
    const char* name;
    bool givenUp;  // another file put under the temporary name: the save fails
  };
  const sCase cases[] = {{"landed", false}, {"given up", true}};
  static std::string s_UnderWay;
  static std::string s_Target;
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile("game/user_data/Option.dat", "old");
    s_UnderWay = "not reached";
    g_BeforeReplacementLockClose = [](const fs::path& target) {
      s_UnderWay = SaveWait().gamePath;
      std::ifstream in(target, std::ios::binary);
      s_Target.assign(std::istreambuf_iterator<char>(in), {});
    };
    cGameFileReplacement replacement("user_data\\Option.dat");
    ASSERT_NE(replacement.File(), nullptr);
    std::fputs("new", replacement.File());
    if (c.givenUp) {
      fs::remove(m_Folder / "game/user_data/Option.dat.tmp");
      WriteHostFile("game/user_data/Option.dat.tmp", "another");
    }
    EXPECT_EQ(replacement.Commit(), !c.givenUp);
    EXPECT_EQ(s_UnderWay, "") << "still under way while its lock was closed";
    EXPECT_EQ(s_Target, c.givenUp ? "old" : "new");
  }
}

// The flush of the folder after the rename can fail (here the folder is no longer found where it
// was): the new file is in place all the same, and Commit says so, and that the folder was not
// flushed. It used to say that the save failed while the new file stood in the old one's place.
TEST_F(GameFileReplacementTest, ACommitWhoseFolderIsNotFlushedHasReplacedTheFile) {
  struct sCase {
    const char* name;
    bool folderGone;  // the folder moved away between the rename and its flush
  };
  const sCase cases[] = {{"flushed", false}, {"folder not flushed", true}};
  const fs::path folder = m_Folder / "game/user_data";
  const fs::path moved = m_Folder / "game/user_data.moved";
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile("game/user_data/Option.dat", "old");
    if (c.folderGone)
      g_BeforeReplacementLockClose = [](const fs::path& target) {
        // A file takes the folder's name: the flush opens no folder there.
        fs::rename(target.parent_path(), fs::path(target.parent_path()) += ".moved");
        std::ofstream(target.parent_path()) << "not a folder";
      };
    cGameFileReplacement replacement("user_data\\Option.dat");
    ASSERT_NE(replacement.File(), nullptr);
    std::fputs("new", replacement.File());
    const bool committed = replacement.Commit();
    g_BeforeReplacementLockClose = nullptr;
    if (c.folderGone) {
      ASSERT_TRUE(fs::is_directory(moved));
      fs::remove(folder);
      fs::rename(moved, folder);
    }
    EXPECT_TRUE(committed);
    EXPECT_EQ(replacement.FolderFlushed(), !c.folderGone);
    EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), "new");
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
  }
}

// The bytes of save number k: its number first, then a pattern of its own, so that a file that
// is not some save's bytes whole is seen.
constexpr std::size_t kSaveBytes = 32 << 10;
std::string SaveImage(std::uint32_t k) {
  std::string bytes(kSaveBytes, '\0');
  std::memcpy(bytes.data(), &k, sizeof k);
  for (std::size_t i = sizeof k; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + k * 7) >> 3);
  return bytes;
}
std::uint32_t SaveNumber(const std::string& bytes) {
  std::uint32_t k = 0;
  if (bytes.size() >= sizeof k) std::memcpy(&k, bytes.data(), sizeof k);
  return k;
}

// A child saving again and again, as its writes go (in pieces, the counts checked), is killed at
// random points; the target is then some save whole: the one before the child, or one the child
// began. The next save of the name puts its bytes in place and leaves no temporary file. Where the
// kill lands only moves with the seed and the machine's speed: every point must pass.
TEST_F(GameFileReplacementTest, ASaveKilledAtAnyPointLeavesTheOldFileOrTheNew) {
  constexpr int kKills = 50;
  constexpr std::uint32_t kRound = 1000000;  // the numbers of one round's saves
  auto* started = static_cast<std::atomic<std::uint32_t>*>(
      mmap(nullptr, sizeof(std::atomic<std::uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(started, MAP_FAILED);
  std::mt19937 random(20240611);
  std::uint32_t before = 7;
  ASSERT_TRUE(Save("Slot.dat", SaveImage(before)));
  int leftBehind = 0;
  for (int round = 1; round <= kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    started->store(0);
    const std::uint32_t first = static_cast<std::uint32_t>(round) * kRound;
    cChildProcess child([started, first] {
      for (std::uint32_t k = first;; ++k) {
        started->store(k - first + 1);
        cGameFileReplacement replacement("user_data\\Slot.dat");
        if (!replacement.File()) return 3;
        const std::string bytes = SaveImage(k);
        for (std::size_t at = 0; at < bytes.size(); at += 4096)
          if (std::fwrite(bytes.data() + at, 1, 4096, replacement.File()) != 4096) return 4;
        if (!replacement.Commit()) return 5;
      }
    });
    ASSERT_GT(child.Pid(), 0);
    const std::uint32_t saves = 1 + random() % 2;
    const auto delay = std::chrono::microseconds(random() % 2000);
    const cWorkBound bound(child.Pid(), 20000);
    while (started->load() < saves && !bound.Over()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::this_thread::sleep_for(delay);
    kill(child.Pid(), SIGKILL);
    const std::optional<ChildEnd> end = child.WaitWithin(20000);
    ASSERT_TRUE(end.has_value());
    ASSERT_EQ(end->signal, SIGKILL) << "the child saving ended by itself with " << end->code;

    const std::string target = ReadHostFile("game/user_data/Slot.dat");
    const std::uint32_t k = SaveNumber(target);
    EXPECT_TRUE(k == before || (k >= first && k < first + started->load())) << "save " << k;
    EXPECT_EQ(target, SaveImage(k)) << "save " << k << " torn";
    leftBehind += SaveFolder().size() > 1;

    before = first + kRound - 1;
    ASSERT_TRUE(Save("Slot.dat", SaveImage(before)));
    EXPECT_EQ(ReadHostFile("game/user_data/Slot.dat"), SaveImage(before));
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Slot.dat"});
  }
  RecordProperty("kills that left a temporary file", leftBehind);
  munmap(started, sizeof(std::atomic<std::uint32_t>));
}

// A save of Option.dat as number k in a child process, held at a point of its course until the test
// lets it go on: the child says it is there through one pipe and waits for a byte on the other. Its
// exit code is 1 when Commit said the save was done, 0 when it said it failed.
class cHeldSave {
 public:
  enum eHold { kMade, kWritten, kFlushed };  // after the temporary file is made, the write, the flush
  static constexpr const char* kHoldNames[] = {"made", "written", "flushed"};

  cHeldSave(std::uint32_t k, eHold hold) : m_Number(k) {
    if (pipe2(m_Reached, O_CLOEXEC) != 0 || pipe2(m_Go, O_CLOEXEC) != 0) return;
    m_Child = std::make_unique<cChildProcess>([this, k, hold] {
      s_Held = this;
      cGameFileReplacement replacement("user_data\\Option.dat");
      if (!replacement.File()) return 3;
      if (hold == kMade) Wait();
      const std::string bytes = SaveImage(k);
      if (std::fwrite(bytes.data(), 1, bytes.size(), replacement.File()) != bytes.size()) return 4;
      if (hold == kWritten) Wait();
      if (hold == kFlushed) g_BeforeReplacementRename = [](const fs::path&) { s_Held->Wait(); };
      return replacement.Commit() ? 1 : 0;
    });
    // The child's ends: the test sees the end of the pipe when the child ends before its hold.
    close(m_Reached[1]);
    close(m_Go[0]);
    m_Reached[1] = m_Go[0] = -1;
  }
  ~cHeldSave() {
    m_Child.reset();
    for (const int fd : {m_Reached[0], m_Reached[1], m_Go[0], m_Go[1]})
      if (fd >= 0) close(fd);
  }

  // True once the child is at its hold; false when it ended first or its work bound ran out.
  bool Held() {
    if (!m_Child || m_Child->Pid() <= 0) return false;
    const cWorkBound bound(m_Child->Pid(), 5000);
    pollfd reached{m_Reached[0], POLLIN, 0};
    while (poll(&reached, 1, std::min(bound.RealMillisecondsLeft(), 100)) <= 0)
      if (bound.Over()) return false;
    char byte = 0;
    return read(m_Reached[0], &byte, 1) == 1;
  }
  std::uint32_t Number() const { return m_Number; }
  void GoOn() { static_cast<void>(write(m_Go[1], "g", 1)); }
  void Kill() { kill(m_Child->Pid(), SIGKILL); }
  std::optional<ChildEnd> End() const { return m_Child->WaitWithin(5000); }

 private:
  // In the child.
  void Wait() {
    char byte = 'h';
    static_cast<void>(write(m_Reached[1], &byte, 1));
    static_cast<void>(read(m_Go[0], &byte, 1));
  }
  static inline cHeldSave* s_Held = nullptr;  // the child's own, for the hold before the rename

  std::uint32_t m_Number;
  int m_Reached[2] = {-1, -1};
  int m_Go[2] = {-1, -1};
  std::unique_ptr<cChildProcess> m_Child;
};

// Two players save the options at once. The first is held at a point of its course (its temporary
// file made, its bytes written, its flush done) while the second starts and reaches the same point;
// then each goes on to its end, the first first or the second first, or one is killed where it is
// held and the other goes on. Each save that finishes says it is done and its bytes land whole (the
// last one's stay), and no temporary file of a finished save remains; the next save clears away a
// killed one's. So on a folder with NFS's locks too, which hold for a whole process and need a
// descriptor that can write.
TEST_F(GameFileReplacementTest, TwoProcessesSavingOneFileAtOnceBothLandWhole) {
  enum eEnd { kFirstEndsFirst, kSecondEndsFirst, kFirstKilled, kSecondKilled };
  const char* const endNames[] = {"the first ends first", "the second ends first", "the first killed",
                                  "the second killed"};
  // A save that says it is done is the file, whole, once it has ended.
  const auto expectLanded = [this](const cHeldSave& save, const char* which) {
    SCOPED_TRACE(which);
    const std::optional<ChildEnd> end = save.End();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 1) << "the save said it failed";
    const std::string target = ReadHostFile("game/user_data/Option.dat");
    EXPECT_EQ(SaveNumber(target), save.Number());
    EXPECT_TRUE(target == SaveImage(save.Number())) << "torn";
  };
  for (const eLocks locks : kLockKinds) {
    UseNfsLocks(locks == eLocks::kNfs);
    for (const cHeldSave::eHold hold : {cHeldSave::kMade, cHeldSave::kWritten, cHeldSave::kFlushed}) {
      for (const eEnd end : {kFirstEndsFirst, kSecondEndsFirst, kFirstKilled, kSecondKilled}) {
        SCOPED_TRACE(std::string(LockName(locks)) + ", held " + cHeldSave::kHoldNames[hold] + ", " + endNames[end]);
        // The save before them, which also clears away what a save killed in the last round left.
        ASSERT_TRUE(Save("Option.dat", SaveImage(1)));
        ASSERT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
        cHeldSave first(2, hold);
        ASSERT_TRUE(first.Held());
        cHeldSave second(3, hold);
        ASSERT_TRUE(second.Held());
        const bool firstOn = end == kFirstEndsFirst || end == kSecondKilled;
        cHeldSave& one = firstOn ? first : second;
        cHeldSave& other = firstOn ? second : first;
        const bool killed = end == kFirstKilled || end == kSecondKilled;
        if (killed) {
          other.Kill();
          const std::optional<ChildEnd> otherEnd = other.End();
          ASSERT_TRUE(otherEnd.has_value());
          EXPECT_EQ(otherEnd->signal, SIGKILL);
        }
        one.GoOn();
        expectLanded(one, "the save that went on first");
        if (!killed) {
          other.GoOn();
          expectLanded(other, "the save that went on last");
        }
        // Only the killed save's temporary file may stay.
        EXPECT_LE(SaveFolder().size(), killed ? 2u : 1u);
      }
    }
  }
  ASSERT_TRUE(Save("Option.dat", SaveImage(1)));
  EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
}

// Two saves of one name under way at once in one process, as two of its threads may make them: the
// second's clean-up passes over the first's file, also where a lock does not keep another open of
// the same process off it and closing that open would let the first's lock go (NFS).
TEST_F(GameFileReplacementTest, TwoSavesOfOneProcessAtOnceBothLand) {
  for (const eLocks locks : kLockKinds) {
    SCOPED_TRACE(LockName(locks));
    UseNfsLocks(locks == eLocks::kNfs);
    {
      cGameFileReplacement first("user_data\\Option.dat");
      ASSERT_NE(first.File(), nullptr);
      ASSERT_GE(std::fputs("first", first.File()), 0);
      cGameFileReplacement second("user_data\\Option.dat");
      ASSERT_NE(second.File(), nullptr);
      ASSERT_GE(std::fputs("second", second.File()), 0);
      EXPECT_TRUE(first.Commit()) << "the second save's clean-up took the first's file";
      EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), "first");
      EXPECT_TRUE(second.Commit());
      EXPECT_EQ(ReadHostFile("game/user_data/Option.dat"), "second");
    }
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
  }
}

// Three players save the options at the same moment, again and again: every save says it is done,
// the file each then reads is some save whole, and no temporary file remains.
TEST_F(GameFileReplacementTest, ThreePlayersSavingAtOnceAllLandWhole) {
  constexpr std::uint32_t kPlayers = 3;
  constexpr std::uint32_t kSaves = 40;
  int start[2];
  ASSERT_EQ(pipe2(start, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<cChildProcess>> players;
  for (std::uint32_t player = 1; player <= kPlayers; ++player) {
    players.push_back(std::make_unique<cChildProcess>([this, &start, player] {
      // All begin when the test closes its end of the pipe.
      close(start[1]);
      char byte = 0;
      static_cast<void>(read(start[0], &byte, 1));
      for (std::uint32_t k = player * 1000; k < player * 1000 + kSaves; ++k) {
        if (!Save("Option.dat", SaveImage(k))) return 2;
        const std::string target = ReadHostFile("game/user_data/Option.dat");
        if (target != SaveImage(SaveNumber(target))) return 3;
      }
      return 0;
    }));
  }
  close(start[0]);
  close(start[1]);
  for (const auto& player : players) {
    const std::optional<ChildEnd> end = player->WaitWithin(10000);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->signal, 0);
    EXPECT_EQ(end->code, 0) << "2: a save said it failed, 3: the file read was no save whole";
  }
  const std::string target = ReadHostFile("game/user_data/Option.dat");
  EXPECT_TRUE(target == SaveImage(SaveNumber(target))) << "torn";
  EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Option.dat"});
}

}  // namespace
