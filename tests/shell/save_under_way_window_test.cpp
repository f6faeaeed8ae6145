// The ends that meet a save under way: the window closed (Escape, the close button), a stop signal or
// the display lost while the player saves the options or a story slot, the save held before its
// rename by the player built with a seam for it (tests/support/seams/held_save.cpp), well past the
// grace of the end. The end waits for the save, the window still answering the desktop: the new file
// lands, nothing is left beside it, and the program closes in order with 0 (the display lost: 1). A
// save held past the bound of that wait, or a second stop signal, cuts it off, and a save that fails
// while the end waits is no end in order either: a status other than 0, the words on standard error
// and in the report log, the file before it whole; and the next save clears away the temporary file
// that a cut save left.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/display_loss.h"
#include "platform/host/process_end.h"
#include "platform/services/program_end.h"
#include "platform/services/thread.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/player_process.h"
#include "tests/shell/save_flows.h"

// The X client headers come last: their macros (None, Bool, Status) would bend the names above.
#include <X11/keysym.h>

#include "tests/shell/player_window.h"

namespace {

namespace fs = std::filesystem;
using headless_run::FileBytes;

// The grace of a thread that does not stop and of a stop signal, in the held player: short, so that a
// save held a few times as long is one that the old ends cut off.
constexpr int kGraceMs = 1000;
// The wait for a save, when a row holds it past the bound.
constexpr int kShortSaveWaitMs = 2500;

enum class eEnd { kEscape, kCloseButton, kStopSignal, kInterrupt, kTwoStopSignals, kDisplayLost };
// What becomes of the held save: let go, it lands; never let go, the end cuts it off; let go over a
// folder in its name's place, its rename fails; so too with the report log stalled from then on (a
// share going bad), so that its saving thread never comes to its failure's box.
enum class eSave { kLands, kPastBound, kFails, kFailsLogStalled };

struct sRow {
  const char* name;
  const char* file;  // the save, under user_data
  std::string (*keys)();
  eEnd end;
  bool window;  // in a window; else headless
  eSave save;
  int code;  // the player's exit code
};

const sRow kRows[] = {
    {"options, Escape", "Option.dat", headless_run::OptionKeys, eEnd::kEscape, true, eSave::kLands, 0},
    {"story slot, close button", "story/Story01.dat", headless_run::MenuSaveKeys, eEnd::kCloseButton, true,
     eSave::kLands, 0},
    {"options, SIGTERM", "Option.dat", headless_run::OptionKeys, eEnd::kStopSignal, false, eSave::kLands, 0},
    {"story slot, SIGTERM", "story/Story01.dat", headless_run::MenuSaveKeys, eEnd::kStopSignal, false, eSave::kLands,
     0},
    {"options past the bound, Escape", "Option.dat", headless_run::OptionKeys, eEnd::kEscape, true, eSave::kPastBound,
     kSaveCutOffExitCode},
    {"options past the bound, SIGTERM", "Option.dat", headless_run::OptionKeys, eEnd::kStopSignal, false,
     eSave::kPastBound, StopSignalExitCode(SIGTERM)},
    // The close that the signal asks for meets the bound too: the signal's status all the same.
    {"options past the bound, SIGINT in a window", "Option.dat", headless_run::OptionKeys, eEnd::kInterrupt, true,
     eSave::kPastBound, StopSignalExitCode(SIGINT)},
    {"story slot, SIGTERM then SIGINT", "story/Story01.dat", headless_run::MenuSaveKeys, eEnd::kTwoStopSignals, false,
     eSave::kPastBound, StopSignalExitCode(SIGINT)},
    {"options failing, Escape", "Option.dat", headless_run::OptionKeys, eEnd::kEscape, true, eSave::kFails,
     kSaveCutOffExitCode},
    {"options failing, SIGTERM", "Option.dat", headless_run::OptionKeys, eEnd::kStopSignal, false, eSave::kFails,
     StopSignalExitCode(SIGTERM)},
    // The end is over its bound while the saving thread waits on its report line: the failure was
    // marked before, and the end says it.
    {"options failing, the report log stalled, Escape", "Option.dat", headless_run::OptionKeys, eEnd::kEscape, true,
     eSave::kFailsLogStalled, kSaveCutOffExitCode},
    // Nothing is shown any more, but the save still lands.
    {"story slot, the display lost", "story/Story01.dat", headless_run::MenuSaveKeys, eEnd::kDisplayLost, true,
     eSave::kLands, kDisplayLostExitCode},
};

std::string GamePath(const sRow& row) {
  std::string path = std::string("user_data\\") + row.file;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class SaveUnderWayWindowTest : public PlayerWindowTest {
 protected:
  fs::path Game() const { return m_Folder / "game"; }
  fs::path Target(const sRow& row) const { return Game() / "user_data" / row.file; }
  std::string Report() const { return FileBytes(Game() / "Report_Game.txt"); }
  // The temporary files beside the row's save.
  std::vector<fs::path> Temporaries(const sRow& row) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Target(row).parent_path()))
      if (entry.path().extension() == ".tmp") found.push_back(entry.path());
    return found;
  }
  fs::path Keys(const sRow& row) {
    const fs::path keys = m_Folder / "keys.txt";
    std::ofstream(keys) << row.keys();
    return keys;
  }
  // The row's flow played headless by the plain player: the file it saves, whole.
  std::string SaveUnheld(const sRow& row) {
    const std::string trace = (m_Folder / "unheld.txt").string();
    cPlayerProcess player(Game(), {"--headless", "--frames", "300", "--input", Keys(row).string(), "--trace", trace},
                          {{"XDG_RUNTIME_DIR", (m_Folder / "run").string()}});
    EXPECT_TRUE(player.Started());
    EXPECT_EQ(player.Wait(120), 0);
    EXPECT_EQ(headless_run::Count(headless_run::Lines(trace), "box "), 0);
    EXPECT_TRUE(Temporaries(row).empty());
    return FileBytes(Target(row));
  }
  // Waits for a line of the report log; false when the player ended or its work bound ran out first.
  bool Reported(cPlayerProcess& player, const std::string& line) {
    return Within(player.Work(kAnswerWorkMs),
                  [&] { return Report().find(line) != std::string::npos || player.Poll(); }) &&
           Report().find(line) != std::string::npos;
  }
  void Play(const sRow& row);
};

void SaveUnderWayWindowTest::Play(const sRow& row) {
  fs::create_directories(Target(row).parent_path());
  const std::string before = SaveUnheld(row);
  ASSERT_FALSE(before.empty());
  const fs::path marks = m_Folder / "marks";
  fs::remove_all(marks);
  fs::create_directories(marks);
  auto env = row.window
                 ? WindowEnv()
                 : std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (m_Folder / "run").string()}};
  env.insert(env.end(), {{"HELD_SAVE", Target(row).filename().string()},
                         {"HELD_SAVE_FOLDER", marks.string()},
                         {"HELD_SAVE_GRACE_MS", std::to_string(kGraceMs)}});
  if (row.save == eSave::kPastBound) env.emplace_back("HELD_SAVE_WAIT_MS", std::to_string(kShortSaveWaitMs));
  if (row.save == eSave::kFailsLogStalled) env.emplace_back("HELD_SAVE_LOG_STALLS", "1");
  const std::string trace = (m_Folder / "trace.txt").string();
  std::vector<std::string> args = {"--input", Keys(row).string(), "--trace", trace};
  if (!row.window) args.insert(args.begin(), {"--headless", "--frames", "2000"});
  const fs::path stderrFile = m_Folder / "stderr.txt";
  cPlayerProcess player(Game(), args, env, {}, stderrFile, false, {}, HELD_SAVE_PLAYER_BINARY);
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(Within(player.Work(kStartWorkMs + FramesWorkMs(300)),
                     [&] { return fs::exists(marks / "held") || player.Poll(); }) &&
              fs::exists(marks / "held"))
      << "the save was never held";
  const std::vector<fs::path> held = Temporaries(row);
  ASSERT_EQ(held.size(), 1u);
  const std::string saved = FileBytes(held.front());
  ASSERT_FALSE(saved.empty());

  const bool waits = row.save != eSave::kPastBound;
  switch (row.end) {
    case eEnd::kEscape:
    case eEnd::kCloseButton: {
      const Window w = FindGameWindow(m_X);
      ASSERT_NE(w, 0u);
      if (row.end == eEnd::kEscape)
        PressKey(m_X, w, XK_Escape);
      else
        PressCloseButton(m_X, w);
      if (waits) {
        ASSERT_TRUE(Reported(player, "App : the close waits for the save of " + GamePath(row))) << Report();
        // A desktop that hears no answer offers to force the window closed.
        EXPECT_TRUE(WindowAnswersPing(m_X, w, 10000)) << "the waiting window does not answer the desktop";
      }
      break;
    }
    case eEnd::kStopSignal:
    case eEnd::kInterrupt:
      ASSERT_TRUE(player.Signal(row.end == eEnd::kInterrupt ? SIGINT : SIGTERM));
      if (waits) {
        ASSERT_TRUE(Reported(player, "App : the end waits for the save of " + GamePath(row))) << Report();
      }
      break;
    case eEnd::kTwoStopSignals:
      ASSERT_TRUE(player.Signal(SIGTERM));
      ASSERT_TRUE(Reported(player, "App : SIGTERM; the program closes"));
      ASSERT_TRUE(player.Signal(SIGINT));
      break;
    case eEnd::kDisplayLost:
      XCloseDisplay(m_X);
      m_X = nullptr;
      m_Server.reset();
      ASSERT_TRUE(Reported(player, "Window : the display connection is lost; the end waits for the save of " +
                                       GamePath(row)))
          << Report();
      break;
  }
  if (waits) {
    // The graces are over by the time the end waits: the old ends had cut the save off by now.
    ASSERT_EQ(player.Poll(), std::nullopt) << "the end did not wait for the save";
    if (row.save == eSave::kFails || row.save == eSave::kFailsLogStalled) {
      // Its rename meets a folder in its name's place.
      fs::remove(Target(row));
      fs::create_directory(Target(row));
    }
    std::ofstream(marks / "go").put('g');
  }
  const std::optional<int> code = player.Wait(60);
  ASSERT_TRUE(code.has_value()) << "the player still runs";
  EXPECT_EQ(*code, row.code) << Report() << FileBytes(stderrFile);
  const std::string cut = GamePath(row) +
                          " was not saved: the program ended before its save was done; the file before it is kept";
  const std::string failed =
      GamePath(row) + " was not saved: its save failed while the program ended; the file before it is kept";
  const std::vector<std::string> lines = headless_run::Lines(trace);
  // Nothing new is shown: a failed save's box is answered unseen.
  EXPECT_EQ(headless_run::Count(lines, "box "), row.save == eSave::kFails ? 1 : 0);
  const auto count = [](const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  switch (row.save) {
    case eSave::kLands:
      EXPECT_TRUE(FileBytes(Target(row)) == saved) << "the new file is in place";
      EXPECT_TRUE(Temporaries(row).empty());
      EXPECT_EQ(Report().find(cut), std::string::npos) << Report();
      if (row.end != eEnd::kDisplayLost) headless_run::ExpectStopOrder(lines);
      break;
    case eSave::kFails:
      EXPECT_NE(FileBytes(stderrFile).find(failed), std::string::npos) << FileBytes(stderrFile);
      EXPECT_NE(Report().find(failed), std::string::npos) << Report();
      EXPECT_TRUE(Temporaries(row).empty());
      fs::remove(Target(row));
      headless_run::ExpectStopOrder(lines);
      break;
    case eSave::kFailsLogStalled:
      // Once on standard error: the report log takes no line any more.
      EXPECT_EQ(count(FileBytes(stderrFile), failed), 1) << FileBytes(stderrFile);
      EXPECT_EQ(count(FileBytes(stderrFile), "; the program ends"), 1) << FileBytes(stderrFile);
      EXPECT_TRUE(Temporaries(row).empty());
      fs::remove(Target(row));
      break;
    case eSave::kPastBound:
      EXPECT_NE(FileBytes(stderrFile).find(cut), std::string::npos) << FileBytes(stderrFile);
      EXPECT_NE(Report().find(cut), std::string::npos) << Report();
      EXPECT_TRUE(FileBytes(Target(row)) == before) << "the file before is kept whole";
      EXPECT_EQ(Temporaries(row).size(), 1u) << "the save cut off leaves its temporary file";
      EXPECT_TRUE(SaveUnheld(row) != before) << "the next save lands";
      break;
  }
}

TEST_F(SaveUnderWayWindowTest, AnEndDuringASaveWaitsForItWithinItsBound) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  for (const sRow& row : kRows) {
    SCOPED_TRACE(row.name);
    Play(row);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
