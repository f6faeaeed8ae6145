// Things that are no regular files in the place of the game's files, played from outside: the real
// player, headless on a copy of the sample game, with a FIFO, a link to /dev/zero, a folder or a
// socket where it reads a file of each kind, or writes its report log. Each is a file that cannot be
// read (or written), and the run goes as that kind's rule says: its box, or the game going on. No
// open may wait for a FIFO's other end and no read may grow without end: every run ends within
// seconds, holding little memory, and leaves the thing as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/headless_run_fixture.h"
#include "tests/support/crowded_core.h"
#include "tests/support/not_a_file.h"

namespace {

using namespace headless_run;

// Runs of a few dozen frames take well under a second of work; a loaded machine gets room (real time
// may take kRealTimePerWork times the work), a reader that waits or grows for good does not.
constexpr int kFileRunWorkSeconds = 10;
// A player of the sample game holds a few dozen MiB, a few hundred in the sanitizer build; a reader
// that grows without end passes a GiB within a second or two.
constexpr long kMaxPeakKilobytes = 1L << 20;

enum class End {
  kFrames,  // the game goes on to its last frame
  kEarly,   // the program ends before it
  kNoPlay,  // whatever follows, what the file would have played is not played
};

struct sOutcome {
  const char* box;  // the text of the box shown (UTF-8), or nullptr for none
  End end;
};

struct sFileRow {
  const char* kind;
  const char* file;  // host path in the game folder
  std::vector<std::string> args;
  sOutcome outcome;
  // A folder is no file at all where the game asks first whether the file is there.
  std::optional<sOutcome> asFolder;
  const char* keys = nullptr;
};

// The stage is played from its plain name: its numbered copy, which would be played instead, goes.
const char* const kNumberedStageCopy = "data/stg4/walk.stg4_000";
// The title's つづきから, which lists the story's save slots, and slot 1 chosen.
constexpr const char* kSlotKeys = "40 DOWN\n42\n50 Z\n52\n60 Z\n62\n";

std::vector<sFileRow> Rows() {
  const std::vector<std::string> title = {"--frames", "30"};
  return {
      {"stage",
       "data/stg4/walk.stg4",
       {"--frames", "60", "data\\stg4\\walk.stg4"},
       {"ステージファイル data\\stg4\\walk.stg4 の読み込みに失敗しました！", End::kEarly},
       sOutcome{nullptr, End::kFrames}},
      {"System.dat", "data/System.dat", title, {"data\\System.dat の読み込みに失敗…", End::kEarly}, {}},
      {"BMP", "bmp/Title.bmp", title, {"bmp\\Title.bmp の読み込みに失敗！", End::kEarly}, {}},
      // The palette image ends the start-up with the same box, never silently.
      {"palette image", "bmp/plt/Palette.bmp", title, {"bmp\\plt\\Palette.bmp の読み込みに失敗！", End::kEarly}, {}},
      {"WAVE", "wave/Jump.wav", title, {nullptr, End::kFrames}, {}},
      {"MIDI", "bgm/Title.mid", title, {nullptr, End::kFrames}, {}},
      {"OGG", "bgm/Challenge.ogg", {"--frames", "60", "data\\stg4\\c01-1.stg4"}, {nullptr, End::kFrames}, {}},
      {"System.ini", "System.ini", title, {"System.ini の読み込みに失敗しました！", End::kFrames}, {}},
      {"Option.dat", "user_data/Option.dat", title, {nullptr, End::kFrames}, {}},
      {"story save", "user_data/story/Story01.dat", {"--frames", "70"}, {nullptr, End::kFrames}, {}, kSlotKeys},
      {"replay",
       "user_data/rpl4/x.rpl4_556",
       {"--frames", "60", "--replay", "user_data\\rpl4\\x.rpl4_556"},
       {nullptr, End::kNoPlay},
       {}},
      // The report log that cannot be made is told on standard error, and the game plays without it.
      {"Report_Game.txt", "Report_Game.txt", title, {nullptr, End::kFrames}, {}},
  };
}

class FileKindsRunTest : public HeadlessRunTest {
 protected:
  struct sRun {
    std::string name;
    fs::path folder;
    fs::file_type type = fs::file_type::none;
    sOutcome outcome;
    std::string frames;
  };

  // The game of one row and one thing, in its own folder, and the player started on it.
  std::unique_ptr<cPlayerProcess> Start(sRun& run, const sFileRow& row, const sNotAFile& thing) {
    const fs::path game = run.folder / "game";
    fs::create_directories(run.folder / "run");
    fs::copy(s_Sample, game, fs::copy_options::recursive);
    fs::create_directories(game / "user_data/story");
    fs::create_directories(game / "user_data/rpl4");
    fs::remove(game / kNumberedStageCopy);
    fs::remove(game / row.file);
    if (!thing.make(game / row.file)) {
      ADD_FAILURE() << run.name << ": cannot be made";
      return nullptr;
    }
    run.type = fs::symlink_status(game / row.file).type();
    run.outcome = std::string(thing.name) == "folder" && row.asFolder ? *row.asFolder : row.outcome;
    run.frames = row.args[1];
    std::vector<std::string> args = {"--headless", "--trace", (run.folder / "trace.txt").string()};
    args.insert(args.end(), row.args.begin(), row.args.end());
    if (row.keys) {
      std::ofstream(run.folder / "keys.txt") << row.keys;
      args.insert(args.end(), {"--input", (run.folder / "keys.txt").string()});
    }
    const std::vector<std::pair<std::string, std::string>> env = {{"XDG_RUNTIME_DIR", (run.folder / "run").string()}};
    return std::make_unique<cPlayerProcess>(game, args, env, run.folder / "stdout.txt", run.folder / "stderr.txt");
  }

  void Check(const sRun& run, const sFileRow& row, const cPlayerProcess& player, std::optional<int> code) {
    SCOPED_TRACE(run.name);
    if (!code) {
      ADD_FAILURE() << "still running after " << kFileRunWorkSeconds << " s of its work";
      return;
    }
    EXPECT_EQ(*code, 0) << FileBytes(run.folder / "stderr.txt");
    EXPECT_LT(player.PeakKilobytes(), kMaxPeakKilobytes);
    const std::vector<std::string> trace = Lines(run.folder / "trace.txt");
    const bool framesDone = Find(trace, "frames " + run.frames + " done") >= 0;
    switch (run.outcome.end) {
      case End::kFrames: EXPECT_TRUE(framesDone) << "the game goes on"; break;
      case End::kEarly: EXPECT_FALSE(framesDone) << "the program ends"; break;
      case End::kNoPlay: EXPECT_EQ(Find(trace, "scene switch 0 -> 4"), -1) << "nothing is played"; break;
    }
    if (run.outcome.box)
      EXPECT_GE(Find(trace, std::string("box エラー: ") + run.outcome.box + " -> 1"), 0);
    else
      EXPECT_EQ(Count(trace, "box "), 0);
    EXPECT_EQ(fs::symlink_status(run.folder / "game" / row.file).type(), run.type) << "left as it was";
  }
};

TEST_F(FileKindsRunTest, NoRegularFileIsReadOrWrittenAsOneAndNothingWaits) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  const std::vector<sFileRow> rows = Rows();
  std::vector<sRun> runs;
  std::vector<const sFileRow*> rowOf;
  std::vector<const sNotAFile*> thingOf;
  for (const sFileRow& row : rows)
    for (const sNotAFile& thing : kNotFiles) {
      sRun run;
      run.name = std::string(thing.name) + " in place of the " + row.kind;
      run.folder = m_Folder / ("case" + std::to_string(runs.size()));
      runs.push_back(std::move(run));
      rowOf.push_back(&row);
      thingOf.push_back(&thing);
    }
  // A few play side by side, each a game folder and a runtime folder (its one-instance lock) of its own.
  PlaySideBySide(
      runs.size(), kFileRunWorkSeconds * 1000, [&](std::size_t i) { return Start(runs[i], *rowOf[i], *thingOf[i]); },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        Check(runs[i], *rowOf[i], *player, code);
        player.reset();
        fs::remove_all(runs[i].folder / "game");
      });
}

// The trace without the music thread's lines, which may fall anywhere among the others.
std::vector<std::string> GameLines(const fs::path& file) {
  std::vector<std::string> lines;
  for (std::string& line : Lines(file))
    if (!line.starts_with("MIDI ") && !line.starts_with("music ")) lines.push_back(std::move(line));
  return lines;
}

// A picture the title cannot load (the options and the challenge list load the last two again) makes
// it post the close and go on until the close arrives. Whether the game thread is fast or starved,
// the run ends the same way: after the box, right after the frame that posted the close. Run after
// run on one core beside a busy loop, a few players at once, every trace is the same.
TEST_F(FileKindsRunTest, APictureThatCannotBeLoadedEndsTheRunTheSameWayOnACrowdedCore) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  const char* const pictures[] = {"bmp/Title.bmp", "bmp/Accessory.bmp", "bmp/Window.bmp"};
  const sNotAFile* const things[] = {&kNotFiles[0], &kNotFiles[2]};  // a FIFO, a folder
  constexpr std::size_t kRunsEach = 6;
  struct sCase {
    std::string name;
    const char* picture;
    const sNotAFile* thing;
    std::vector<std::string> first;  // the trace of its first run to end
  };
  std::vector<sCase> cases;
  for (const char* picture : pictures)
    for (const sNotAFile* thing : things) cases.push_back({std::string(thing->name) + " as " + picture, picture, thing, {}});

  const cCrowdedCore core;
  ASSERT_TRUE(core.Crowded());
  const auto folderOf = [&](std::size_t i) { return m_Folder / ("run" + std::to_string(i)); };
  PlaySideBySide(
      cases.size() * kRunsEach, kFileRunWorkSeconds * 1000,
      [&](std::size_t i) -> std::unique_ptr<cPlayerProcess> {
        const sCase& c = cases[i % cases.size()];
        const fs::path folder = folderOf(i), game = folder / "game";
        fs::create_directories(folder / "run");
        fs::copy(s_Sample, game, fs::copy_options::recursive);
        fs::remove(game / c.picture);
        if (!c.thing->make(game / c.picture)) return nullptr;
        return std::make_unique<cPlayerProcess>(
            game, std::vector<std::string>{"--headless", "--trace", (folder / "trace.txt").string(), "--frames", "30"},
            std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (folder / "run").string()}},
            folder / "stdout.txt", folder / "stderr.txt");
      },
      [&](std::size_t i, std::unique_ptr<cPlayerProcess> player, std::optional<int> code) {
        sCase& c = cases[i % cases.size()];
        SCOPED_TRACE(c.name + ", run " + std::to_string(i / cases.size()));
        player.reset();
        EXPECT_EQ(code, 0) << "still running after " << kFileRunWorkSeconds << " s of its work, or failed";
        std::vector<std::string> trace = GameLines(folderOf(i) / "trace.txt");
        std::string file = c.picture;
        std::replace(file.begin(), file.end(), '/', '\\');
        EXPECT_GE(Find(trace, "box エラー: " + file + " の読み込みに失敗！ -> 1"), 0);
        EXPECT_EQ(Find(trace, "frames 30 done"), -1) << "the close ends the run";
        ExpectStopOrder(trace);
        if (c.first.empty())
          c.first = std::move(trace);
        else
          EXPECT_EQ(trace, c.first) << "the same trace as the first run";
        fs::remove_all(folderOf(i));
      });
}

}  // namespace
