// A whole story played by the real player, headless on the sample game, from a script of keys: a
// new game on the world map, blocked steps, the prompt of the first stage declined and then taken,
// its two halves cleared by running to their goal flags, the map again with the next stage open
// and the progress auto-saved before the first frame, the save menu, and the title. A second start
// continues from the slot with the map position and the progress kept. The story's end: the castle
// continued from a slot, its ending seen and its clear saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/screen.h"
#include "project/project_paths.h"
#include "project/save_data.h"
#include "project/world_map.h"
#include "tests/shell/headless_run_fixture.h"

namespace {

using namespace headless_run;

using StoryRunTest = HeadlessRunTest;

// Keys for --input: each press is held two frames, then every key is let go.
class cKeyScript {
 public:
  cKeyScript& Press(int frame, const char* keys) {
    m_Lines << frame << ' ' << keys << '\n' << frame + 2 << '\n';
    return *this;
  }
  cKeyScript& Line(int frame, const char* keys) {
    m_Lines << frame << ' ' << keys << '\n';
    return *this;
  }
  std::string Text() const { return m_Lines.str(); }

 private:
  std::ostringstream m_Lines;
};

// The map shows the start at (12, 19): grass left and right of it, sand below, the first stage (the
// meadow, entered on arrival) above at (12, 18), the rock on the road at (14, 18).
constexpr int kStageDecide = 410;  // the prompt's first line, taken
constexpr int kBackOnMap = 2040;   // the map after the stage, shown

std::string FirstRunKeys() {
  cKeyScript keys;
  keys.Press(40, "Z");  // はじめから
  // Blocked right and down; up arrives on the meadow and its prompt opens on its second line: no.
  keys.Press(120, "RIGHT").Press(130, "DOWN").Press(140, "UP").Press(150, "Z");
  // The map's menu: save into slot 1, then switch auto-save on, then back to the map.
  keys.Press(160, "X");
  keys.Press(230, "Z").Press(240, "Z").Press(250, "UP").Press(260, "Z").Press(270, "X");
  keys.Press(280, "DOWN").Press(290, "Z").Press(300, "UP").Press(310, "Z").Press(320, "X");
  // The prompt again, its first line this time.
  keys.Press(390, "UP").Press(400, "UP").Press(kStageDecide, "Z");
  // Both halves of the meadow: run right, jumping, to each goal flag; then leave the result.
  const int run = kStageDecide + 248;
  // The second goal is reached near frame run + 1080: every key is let go before the map comes.
  for (int f = run; f < run + 1160; f += 40) keys.Line(f, "RIGHT").Line(f + 20, "RIGHT Z").Line(f + 34, "RIGHT");
  keys.Line(run + 1160, "");
  keys.Press(run + 1270, "Z");
  // The meadow's ranking shown and hidden again (C).
  keys.Press(kBackOnMap + 20, "C").Press(kBackOnMap + 30, "C");
  // Past the rock, which the clear opened, to (6, 11); save into slot 1 again; to the title; quit.
  keys.Press(kBackOnMap + 40, "RIGHT").Press(kBackOnMap + 50, "RIGHT").Press(kBackOnMap + 60, "RIGHT");
  const int menu = kBackOnMap + 90;
  keys.Press(menu, "X");
  keys.Press(menu + 70, "Z").Press(menu + 80, "Z").Press(menu + 90, "UP").Press(menu + 100, "Z").Press(menu + 110, "X");
  keys.Press(menu + 120, "DOWN").Press(menu + 126, "DOWN").Press(menu + 132, "DOWN").Press(menu + 140, "Z");
  keys.Press(menu + 150, "UP").Press(menu + 160, "Z");
  keys.Press(menu + 240, "UP").Press(menu + 250, "Z");  // しゅうりょう, the last item
  return keys.Text();
}

std::string SecondRunKeys() {
  cKeyScript keys;
  keys.Press(40, "DOWN").Press(50, "Z").Press(60, "Z");  // つづきから, slot 1
  // Left over the rock's cell, which only a kept clear lets him pass; up is grass.
  keys.Press(140, "LEFT").Press(150, "UP").Press(160, "RIGHT").Press(170, "RIGHT");
  return keys.Text();
}

std::vector<std::string> MapLines(const std::vector<std::string>& trace) {
  std::vector<std::string> lines;
  for (const std::string& line : trace)
    if (line.starts_with("map ") || line.starts_with("scene switch ")) lines.push_back(line);
  return lines;
}

std::uint32_t PixelAt(const std::string& png, int x, int y) {
  std::vector<std::uint32_t> pixels;
  std::int32_t w = 0, h = 0;
  if (!ReadXrgbPng(png, &pixels, &w, &h) || x >= w || y >= h) return 0;
  return pixels[static_cast<std::size_t>(y * w + x)];
}

void KeepPicture(const fs::path& shot, const std::string& name) {
  fs::create_directories(s_OutputFolder);
  std::error_code ec;
  fs::copy_file(shot, s_OutputFolder / name, fs::copy_options::overwrite_existing, ec);
}

TEST_F(StoryRunTest, ANewStoryIsPlayedSavedAndContinuedFromItsSlot) {
  UseSampleGame();
  const fs::path input = m_Folder / "input1.txt";
  std::ofstream(input) << FirstRunKeys();
  const fs::path mapShot = m_Folder / "map.png", promptShot = m_Folder / "prompt.png";
  const fs::path menuShot = m_Folder / "menu.png", saveShot = m_Folder / "save.png";
  const fs::path clearedShot = m_Folder / "cleared.png", rankingShot = m_Folder / "ranking.png";
  const fs::path hiddenShot = m_Folder / "hidden.png";
  const int menu = kBackOnMap + 90;
  ASSERT_EQ(Run({"--headless", "--seed", "7", "--frames", std::to_string(menu + 400), "--input", input.string(),
                 "--trace", Trace("trace1.txt"), "--trace-state", "--shot", "115:" + mapShot.string(), "--shot",
                 "145:" + promptShot.string(), "--shot", "225:" + menuShot.string(), "--shot",
                 "255:" + saveShot.string(), "--shot", std::to_string(kBackOnMap + 26) + ":" + rankingShot.string(), "--shot",
                 std::to_string(kBackOnMap + 36) + ":" + hiddenShot.string(), "--shot",
                 std::to_string(kBackOnMap + 75) + ":" + clearedShot.string()},
                120),
            0);
  const std::vector<std::string> trace = Lines(Trace("trace1.txt"));
  const std::vector<std::string> map = MapLines(trace);
  const std::vector<std::string> expected = {
      "scene switch 0 -> 0", "scene switch 0 -> 1", "map enter 12 19",
      // Grass and sand turn him but keep him; the meadow opens its prompt, and no steps him back.
      "map blocked 13 19", "map blocked 12 20", "map step 12 18", "map prompt 12 18",
      "scene switch 1 -> 2", "scene switch 2 -> 1", "map enter 12 19", "map step 12 18", "map prompt 12 18",
      "scene switch 1 -> 4",
      // The meadow's second half is played in the same play scene; then the map, saved at once.
      "scene switch 4 -> 1", "map auto-save slot 1", "map enter 12 18", "map step 13 18", "map step 14 18",
      "map step 15 18", "scene switch 1 -> 2", "scene switch 2 -> 0"};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(Count(trace, "frames "), 0) << "closed by the title's last item, not by the frame count";

  // The stage: both halves played to their clears.
  EXPECT_EQ(Count(trace, "play state 4 result"), 2);
  // The auto-save came before the first frame of the map.
  const int back = Find(trace, "scene switch 4 -> 1");
  const int saved = Find(trace, "map auto-save slot 1", back);
  ASSERT_GE(saved, 0);
  for (int i = back; i < saved; ++i) EXPECT_FALSE(trace[static_cast<std::size_t>(i)].starts_with("frame=")) << i;
  // The ranking shown and hidden on the cleared meadow: the switch sound twice, the window over
  // the map at (367, 64) only while shown.
  EXPECT_EQ(Count(trace, "sound play 6 "), 2);
  EXPECT_NE(PixelAt(rankingShot.string(), 500, 300), PixelAt(hiddenShot.string(), 500, 300));
  EXPECT_EQ(PixelAt(rankingShot.string(), 100, 300), PixelAt(hiddenShot.string(), 100, 300));
  // Saves heard as saves: slot 1 twice from the menu.
  EXPECT_EQ(Count(trace, "sound play 5 "), 2);
  ExpectStopOrder(trace);
  ASSERT_TRUE(fs::exists(Game() / "user_data" / "story" / "Story01.dat"));

  // Pictures: the map with the hero on the start, the prompt, the menu and its slot list, and the
  // map after the clear.
  for (const auto& [shot, name] : {std::pair{mapShot, "story_world_map.png"}, std::pair{promptShot, "story_prompt.png"},
                                   std::pair{menuShot, "story_map_menu.png"}, std::pair{saveShot, "story_save_page.png"},
                                   std::pair{rankingShot, "story_map_ranking.png"},
                                   std::pair{clearedShot, "story_map_cleared.png"}}) {
    ASSERT_TRUE(fs::exists(shot)) << name;
    KeepPicture(shot, name);
  }
  EXPECT_NE(PixelAt(mapShot.string(), 300, 236), PixelAt(menuShot.string(), 300, 236));
  // The meadow's marker: before the clear one cell above the hero, after it three cells left of
  // him and in its cleared colour.
  EXPECT_NE(PixelAt(mapShot.string(), 9 * 32 + 16, 6 * 32 + 16), PixelAt(clearedShot.string(), 6 * 32 + 16, 7 * 32 + 16));
  // The rock at (14, 18): before the clear it lies on the road, whose middle it covers (the road
  // at (13, 18) beside it shows); after the clear its cell, now one left of the hero, is road as
  // the cell beside it is.
  const auto cellMiddle = [](const fs::path& shot, int column, int row) {
    return PixelAt(shot.string(), column * 32 + 16, row * 32 + 16);
  };
  EXPECT_NE(cellMiddle(mapShot, 11, 6), cellMiddle(mapShot, 10, 6)) << "the rock before the clear";
  EXPECT_EQ(cellMiddle(clearedShot, 8, 7), cellMiddle(clearedShot, 7, 7)) << "plain road after it";

  // The second start continues from slot 1: the hero where he was saved, the rock's cell open.
  const fs::path input2 = m_Folder / "input2.txt";
  std::ofstream(input2) << SecondRunKeys();
  ASSERT_EQ(Run({"--headless", "--seed", "7", "--frames", "200", "--input", input2.string(), "--trace",
                 Trace("trace2.txt")}),
            0);
  const std::vector<std::string> expected2 = {"scene switch 0 -> 0", "scene switch 0 -> 1", "map enter 15 18",
                                              "map step 14 18",       "map blocked 14 17",    "map step 15 18",
                                              "map step 16 18"};
  EXPECT_EQ(MapLines(Lines(Trace("trace2.txt"))), expected2);
}

// The window picture's two colours (a dark blue striped with navy) and THE END's yellow frame.
constexpr std::uint32_t kWindowBlue = 0x102878, kWindowNavy = 0x101840, kEndFrame = 0xFFE040;
bool WindowColour(std::uint32_t pixel) { return pixel == kWindowBlue || pixel == kWindowNavy; }

// The castle ends the story. Slot 1 holds a story with the meadow and the hills cleared, auto-save
// on and the hero on the castle's node, which a continue therefore starts at once. The hero runs and
// jumps through the castle to the king against its far wall; the king's thanks hold the game under
// THE END until the first button; the clear goes back to the map, which saves the slot before its
// first frame; the castle's caption then tells of the peace, and the slot holds the castle's clear.
TEST_F(StoryRunTest, TheCastleShowsTheEndingAndItsClearIsSaved) {
  UseSampleGame();
  constexpr int kCastleClear = 3;
  // Play begins about frame 180 (the hero stands at the start, where nothing reaches him, until
  // kPlay); the king is reached about frame 570.
  constexpr int kPlay = 300, kAtTheKing = 600, kThanked = 640, kLeaveResult = 740, kMapShown = 820;
  const fs::path before = fs::current_path();
  fs::current_path(Game());
  const cWorldMap savedMap = g_WorldMap;
  // A record keeps its map position only inside the map it is written against.
  ASSERT_EQ(g_WorldMap.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  {
    fs::create_directories("user_data/story");
    cSaveData story;
    story.m_RoundFlags.At(1) = 1;
    story.m_RoundFlags.At(2) = 1;
    story.m_MapX = 24;  // the castle's node
    story.m_MapY = 10;
    story.m_StartLives = story.m_Lives = 3;
    story.m_Slot = 0;
    story.m_AutoSave = 1;
    EXPECT_TRUE(story.SaveToSlot(0));
  }
  g_WorldMap = savedMap;
  fs::current_path(before);

  cKeyScript keys;
  keys.Press(40, "DOWN").Press(50, "Z").Press(60, "Z");  // つづきから, slot 1
  keys.Line(kPlay, "RIGHT X");
  for (int f = kPlay + 10; f < kAtTheKing; f += 52) keys.Line(f, "RIGHT X Z").Line(f + 24, "RIGHT X");
  keys.Line(kAtTheKing, "");  // a message takes its key only once every key was let go
  keys.Press(kThanked, "Z");
  keys.Press(kLeaveResult, "Z");
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << keys.Text();
  const fs::path ending = m_Folder / "ending.png", map = m_Folder / "map.png";
  ASSERT_EQ(Run({"--headless", "--seed", "7", "--frames", std::to_string(kMapShown + 20), "--input", input.string(),
                 "--trace", Trace(), "--trace-state", "--shot", std::to_string(kThanked - 10) + ":" + ending.string(),
                 "--shot", std::to_string(kMapShown) + ":" + map.string()},
                120),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  const std::vector<std::string> expected = {"scene switch 0 -> 0", "scene switch 0 -> 1", "map enter 24 10",
                                             "scene switch 1 -> 4", "scene switch 4 -> 1", "map auto-save slot 1",
                                             "map enter 24 10"};
  EXPECT_EQ(MapLines(trace), expected) << "back on the map after the castle, saved at once";
  EXPECT_EQ(Count(trace, "sound play 8 "), 0) << "no life lost on the way";
  // The thanks open their window and hold the game until the first button; then the result.
  const int opened = Find(trace, "sound play 11 buffer 0");
  const int held = Find(trace, "pause 1", opened);
  const int released = Find(trace, "pause end", held);
  ASSERT_GE(opened, 0);
  ASSERT_GT(held, opened);
  ASSERT_GT(released, held);
  EXPECT_EQ(Find(trace, "play state 4 result"), released + 1);
  const std::vector<StateLine> lines =
      StateLines(std::vector<std::string>(trace.begin() + held, trace.begin() + released));
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.back().frame, static_cast<unsigned>(kThanked - 1)) << "held until the key";

  // THE END over the castle (its navy plate and yellow frame) and the thanks in a window whose top
  // line is left empty; the castle's caption on the map, a cell of the window before its words.
  EXPECT_EQ(PixelAt(ending.string(), 170, 70) & 0xFFFFFFu, kWindowNavy);
  EXPECT_EQ(PixelAt(ending.string(), 168, 68) & 0xFFFFFFu, kEndFrame);
  EXPECT_TRUE(WindowColour(PixelAt(ending.string(), 320, 252) & 0xFFFFFFu));
  EXPECT_TRUE(WindowColour(PixelAt(map.string(), 120, 206) & 0xFFFFFFu));
  KeepPicture(ending, "story_ending.png");
  KeepPicture(map, "story_ending_map.png");

  // The slot holds the castle's clear and its score, beside the two clears it had.
  fs::current_path(Game());
  cSaveData saved;
  const bool read = saved.LoadFromSlot(0) == 1;
  fs::current_path(before);
  ASSERT_TRUE(read);
  for (int clear : {1, 2, kCastleClear}) EXPECT_EQ(saved.m_RoundFlags.At(clear), 1u) << clear;
  bool scored = false;
  for (int i = 0; i < saved.m_StageResults.Size(); ++i)
    scored |= saved.m_StageResults.At(i).m_Name == "data\\stg4\\w03.";
  EXPECT_TRUE(scored) << "the castle's score recorded";
}

}  // namespace
