// Stage play from outside: the real player, headless on the sample game, plays a stage named on the
// command line or chosen with フリープレイ, and its trace shows the play scene's states and one state
// line per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/screen.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/stage_attempts.h"

namespace {

using namespace headless_run;

using PlayRunTest = HeadlessRunTest;

// The sample's stages stand on row 11; a resting hero's feet are in the row of dots above it.
constexpr double kFloorTop = (11 + 10) * 32.0;

// The file of the shot of frame f of attempt r.
std::string ShotName(std::size_t r, unsigned f) { return "shot_" + std::to_string(r) + "_" + std::to_string(f) + ".png"; }

TEST_F(PlayRunTest, AStageNamedOnTheCommandLinePlaysFromItsFadeInToAnOrderlyEnd) {
  UseSampleGame();
  const std::string shot = (m_Folder / "play.png").string();
  ASSERT_EQ(Run({"--headless", "--frames", "600", "data\\stg4\\showcase.stg4", "--trace", Trace(), "--trace-state",
                 "--shot", "400:" + shot}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  EXPECT_GE(Find(trace, "scene switch 0 -> 4"), 0);
  EXPECT_EQ(PlayStates(trace), (std::vector<std::string>{"0 fade-in", "1 ready", "2 play"}));
  const int done = Find(trace, "frames 600 done");
  ASSERT_GE(done, 0);
  ExpectStopOrder(trace);

  const std::vector<StateLine> lines = StateLines(trace);
  ASSERT_EQ(lines.size(), 600u) << "one state line per frame";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const StateLine& l = lines[i];
    ASSERT_EQ(l.frame, i + 1);
    ASSERT_EQ(l.scene, 4);
    // The hero stands on the floor from its set-up to the end: its feet sink by gravity within the
    // row of dots above the floor and are set back on it (two decimals round 671.996 up to 672.00).
    ASSERT_GE(l.y2, kFloorTop - 1) << "frame " << l.frame;
    ASSERT_LE(l.y2, kFloorTop) << "frame " << l.frame;
    ASSERT_EQ(l.y2 - l.y1, 23.0) << "frame " << l.frame;
    // A walker paces into the standing hero and hurts it, once a protection time has passed.
    ASSERT_GE(l.hp, 1) << "frame " << l.frame;
    ASSERT_LE(l.hp, i == 0 ? 3 : lines[i - 1].hp) << "frame " << l.frame;
    ASSERT_EQ(l.lives, 999999) << "a stage named on the command line is a test play";
    ASSERT_EQ(l.time, 999) << "no time limit";
  }
  EXPECT_LT(lines.back().hp, 3) << "the walker's touch hurts";

  std::vector<std::uint32_t> pixels;
  std::int32_t w = 0, h = 0;
  ASSERT_TRUE(ReadXrgbPng(shot, &pixels, &w, &h));
  ASSERT_EQ(w * h, static_cast<std::int32_t>(pixels.size()));
  EXPECT_GT(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(), 16u) << "the stage is drawn, not blank";
  // The status bar's window along the top differs from the sky under it.
  EXPECT_NE(pixels[static_cast<std::size_t>(5 * w + 8)], pixels[static_cast<std::size_t>(100 * w + 8)]);
  // Kept for a person to look at: a frame of play, with the map, the hero and the status bar.
  const fs::path kept = s_OutputFolder / "play_showcase_headless.png";
  fs::create_directories(kept.parent_path());
  fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
}

TEST_F(PlayRunTest, FreePlayOfAGapCostsALifeAndRetries) {
  UseSampleGame();
  // フリープレイ is the fourth entry of the title menu; the stage comes from the file dialog.
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << "40 DOWN\n42\n44 DOWN\n46\n48 DOWN\n50\n52 Z\n54\n";
  ASSERT_EQ(Run({"--headless", "--frames", "700", "--input", input.string(), "--answer",
                 "open-stage=data\\stg4\\fall.stg4", "--trace", Trace(), "--trace-state"}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  ASSERT_GE(Find(trace, "dialog open ステージファイルの選択: data\\stg4\\fall.stg4"), 0);
  const std::vector<std::string> states = PlayStates(trace);
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 5),
            (std::vector<std::string>{"0 fade-in", "1 ready", "2 play", "1 ready", "2 play"}))
      << "the death is followed by a retry";
  EXPECT_GE(Count(trace, "sound play 8 "), 1) << "the hero's death sound";
  ExpectStopOrder(trace);

  // Lives: three to start, one of them in play; one fewer after the fall.
  bool sawTwo = false, sawOne = false;
  double deepest = 0;
  for (const StateLine& l : StateLines(trace)) {
    if (l.scene != 4) continue;
    sawTwo |= l.lives == 2;
    sawOne |= l.lives == 1;
    EXPECT_FALSE(l.lives == 2 && sawOne) << "lives never come back";
    if (l.lives == 2) deepest = std::max(deepest, l.y2);
  }
  EXPECT_TRUE(sawTwo);
  EXPECT_TRUE(sawOne);
  EXPECT_GT(deepest, kFloorTop + 64) << "it fell into the gap";
}

TEST_F(PlayRunTest, SpikesAndARunningOutTimeLimitKillTheHero) {
  UseSampleGame();
  struct Case {
    const char* stage;
    bool timeRunsOut;
  };
  for (const Case& c : {Case{"data\\stg4\\spikes.stg4", false}, Case{"data\\stg4\\clock.stg4", true}}) {
    SCOPED_TRACE(c.stage);
    const std::string name = std::string("trace_") + (c.timeRunsOut ? "clock" : "spikes") + ".txt";
    ASSERT_EQ(Run({"--headless", "--frames", "600", c.stage, "--trace", Trace(name.c_str()), "--trace-state"}), 0);
    const std::vector<std::string> trace = Lines(Trace(name.c_str()));
    const std::vector<std::string> states = PlayStates(trace);
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[3], "1 ready") << "the death is followed by a retry";
    EXPECT_GE(Count(trace, "sound play 8 "), 1);
    int zero = 0, full = 0;
    for (const StateLine& l : StateLines(trace)) {
      zero += l.scene == 4 && l.time == 0;
      full += l.scene == 4 && l.time == 3;
    }
    if (c.timeRunsOut) {
      EXPECT_GT(zero, 0) << "the time ran out";
      EXPECT_GT(full, 0);
    }
    ExpectStopOrder(trace);
  }
}

// A newcomer on the first stage stops to read its welcome sign as soon as its window shows, or a
// step or two later, and reads it for twenty seconds: he keeps every HP, wherever his pace brought
// him (a hop just past the sign carries him over the stone beyond it). A first run shows in which
// frame of each pace the window first shows (each frame's shot against the one as he sets out); a
// second reads from there, each stop an attempt of its own.
TEST_F(PlayRunTest, TheFirstStageLetsTheHeroReadItsSignInPeace) {
  UseSampleGame();
  const cRhythm* rhythms[] = {&kWalking, &kRunning, &kWalkHop30};
  // Frames enough to reach the sign at any of them; the window covers more of the screen than
  // anything that moves in that while.
  constexpr unsigned kApproachFrames = 80;
  constexpr std::size_t kWindowDots = 10000;
  constexpr unsigned kReadingFrames = 1200;
  cAttemptKeys approach(kPlayBegunBy);
  for (std::size_t r = 0; r < std::size(rhythms); ++r) {
    for (unsigned f = 0; f < kApproachFrames; ++f) approach.Shot(f, (m_Folder / ShotName(r, f)).string());
    GoRight(approach, *rhythms[r], 0, kApproachFrames);
    approach.Restart(kApproachFrames);
  }
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << approach.Text();
  std::vector<std::string> args = {"--headless", "--frames", std::to_string(approach.Frames()), "--input",
                                   input.string(), "data\\stg4\\w01-1.stg4", "--trace", Trace(), "--trace-state"};
  args.insert(args.end(), approach.ShotArguments().begin(), approach.ShotArguments().end());
  ASSERT_EQ(Run(args), 0);
  const std::vector<std::string> trace = Lines(Trace());
  const cAttemptTiming timing = approach.Timing(PlayStartFrames(trace));
  ASSERT_GT(timing.firstPlay, 0u) << "the stage never began again";
  const std::vector<StateLine> lines = StateLines(trace);
  const auto xAt = [&](unsigned frame) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const StateLine& l) { return l.frame == frame; });
    return at == lines.end() ? 0.0 : at->x1;
  };

  // Where each pace first shows the window, and how many frames it takes him across a cell there.
  struct Read {
    std::size_t rhythm;
    unsigned stop;
  };
  std::vector<Read> reads;
  for (std::size_t r = 0; r < std::size(rhythms); ++r) {
    SCOPED_TRACE(rhythms[r]->name);
    std::vector<std::uint32_t> before;
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadXrgbPng((m_Folder / ShotName(r, 0)).string(), &before, &w, &h));
    unsigned shown = 0;
    for (unsigned f = 1; f < kApproachFrames && shown == 0; ++f) {
      std::vector<std::uint32_t> pixels;
      ASSERT_TRUE(ReadXrgbPng((m_Folder / ShotName(r, f)).string(), &pixels, &w, &h));
      ASSERT_EQ(pixels.size(), before.size());
      std::size_t changed = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != before[i];
      if (changed > kWindowDots) shown = f;
    }
    ASSERT_GT(shown, 0u) << "the sign's window never showed";
    const unsigned frame = approach.PlayStarts()[r] + shown;
    const double speed = xAt(frame) - xAt(frame - 1);
    ASSERT_GT(speed, 1.0) << "not on his way when the window showed, frame " << frame;
    const unsigned cellFrames = static_cast<unsigned>(std::ceil(32 / speed));
    for (unsigned cells = 0; cells <= 2; ++cells) reads.push_back({r, shown + cells * cellFrames});
  }

  cAttemptKeys reading(timing);
  for (const Read& read : reads) {
    GoRight(reading, *rhythms[read.rhythm], 0, read.stop);
    reading.Restart(read.stop + kReadingFrames);
  }
  std::ofstream(input) << reading.Text();
  ASSERT_EQ(Run({"--headless", "--frames", std::to_string(reading.Frames()), "--input", input.string(),
                 "data\\stg4\\w01-1.stg4", "--trace", Trace(), "--trace-state"}),
            0);
  const std::vector<std::string> readTrace = Lines(Trace());
  std::vector<unsigned> began = PlayStartFrames(readTrace);
  began.resize(std::min(began.size(), reading.PlayStarts().size()));
  ASSERT_EQ(began, reading.PlayStarts()) << "the attempts did not begin where the keys expect them";
  std::size_t k = 0;
  for (const StateLine& l : StateLines(readTrace)) {
    while (k < reads.size() && l.frame > reading.Ends()[k]) ++k;
    if (k == reads.size()) break;
    if (l.frame < reading.PlayStarts()[k]) continue;
    ASSERT_EQ(l.hp, 3) << rhythms[reads[k].rhythm]->name << ", stopping " << reads[k].stop
                       << " frames into his way: frame " << l.frame << ", at x " << l.x1;
  }
}

// A newcomer who stands at a stage's start without a key keeps every HP, and stays where the stage
// put him: on the meadow's second half, which the chain starts at once after the first half's
// tally, and for twenty seconds on the castle, the story's last stage. Play begins about frame 90;
// the first walker used to reach him three to four seconds later and kill him, every retry.
TEST_F(PlayRunTest, TheStoryLetsTheHeroStandAtItsStartsInPeace) {
  UseSampleGame();
  struct Case {
    const char* stage;
    unsigned frames;
  };
  for (const Case& c : {Case{"data\\stg4\\w01-2.stg4", 900}, Case{"data\\stg4\\w03.stg4", 1300}}) {
    SCOPED_TRACE(c.stage);
    ASSERT_EQ(Run({"--headless", "--frames", std::to_string(c.frames), c.stage, "--trace", Trace(), "--trace-state"}),
              0);
    const std::vector<StateLine> lines = StateLines(Lines(Trace()));
    ASSERT_EQ(lines.size(), c.frames);
    for (const StateLine& l : lines) {
      ASSERT_EQ(l.hp, 3) << "frame " << l.frame;
      ASSERT_EQ(l.x1, lines.front().x1) << "frame " << l.frame;
    }
  }
}

// The goals of the story and of the challenges: a hero who runs right and jumps every 40 frames
// reaches each of them in the air, higher than the goal on some of them (over the first stage's
// goal he used to land in the pit beyond it, over the hills' goal in the hole at the stage's end,
// over the second challenge's at the stage's end, out of its reach). The wall behind the goal
// stops him: he never gets past the goal's cell, drops onto it and clears the stage.
TEST_F(PlayRunTest, AHeroRunningAndJumpingOverAGoalStillClearsTheStage) {
  UseSampleGame();
  std::ostringstream keys;
  keys << "180 RIGHT X\n";
  for (int f = 190; f < 600; f += 40) keys << f << " RIGHT X Z\n" << f + 24 << " RIGHT X\n";
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << keys.str();
  struct Case {
    const char* stage;
    int wallColumn;  // the column of the goal's wall, the goal in the one before it
  };
  const Case cases[] = {{"w01-1", 24}, {"w01-2", 47}, {"w02", 38}, {"c01-1", 18}, {"c02-1", 29}, {"c03-1", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    ASSERT_EQ(Run({"--headless", "--frames", "600", "--input", input.string(),
                   std::string("data\\stg4\\") + c.stage + ".stg4", "--trace", Trace(), "--trace-state"}),
              0);
    const std::vector<std::string> trace = Lines(Trace());
    const int cleared = Find(trace, "play state 4 result");
    ASSERT_GE(cleared, 0) << "the goal was reached";
    EXPECT_EQ(Count(trace, "sound play 8 "), 0) << "no life lost on the way";
    const double wallLeft = (c.wallColumn + 10) * 32.0;
    for (const StateLine& l : StateLines(std::vector<std::string>(trace.begin(), trace.begin() + cleared)))
      ASSERT_LT(l.x2, wallLeft + 1) << "past the goal, frame " << l.frame;
  }
}

TEST_F(PlayRunTest, TheHeroDropsThroughACoinOntoTheLiftAndStaysThere) {
  UseSampleGame();
  ASSERT_EQ(Run({"--headless", "--frames", "300", "data\\stg4\\stomp.stg4", "--trace", Trace(), "--trace-state"}), 0);
  const std::vector<std::string> trace = Lines(Trace());
  // The coin's sound (project sound 2, after the 16 of the system) once: taken once, it is gone.
  EXPECT_EQ(Count(trace, "sound play 18 "), 1);
  EXPECT_EQ(Count(trace, "sound play 8 "), 0) << "the lift caught the hero over the spike pit";
  const std::vector<StateLine> lines = StateLines(trace);
  ASSERT_EQ(lines.size(), 300u);
  const double rest = lines.back().y2;
  EXPECT_LE(rest, kFloorTop + 32) << "on the lift, not in the pit";
  // Play begins after the fade-in and the ready wait; the fall takes well under a second.
  for (std::size_t i = 250; i < lines.size(); ++i) ASSERT_NEAR(lines[i].y2, rest, 0.01) << "frame " << lines[i].frame;
  ExpectStopOrder(trace);
}

TEST_F(PlayRunTest, TheHeroWalksAndJumpsByItsKeyFlows) {
  UseSampleGame();
  // Play begins after the fade-in and the ready wait (about frame 170): right is held for 60 frames,
  // then the jump button is pressed and held.
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << "200 RIGHT\n260\n300 Z\n340\n";
  ASSERT_EQ(Run({"--headless", "--frames", "420", "--input", input.string(), "data\\stg4\\walk.stg4", "--trace",
                 Trace(), "--trace-state"}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  const std::vector<StateLine> lines = StateLines(trace);
  ASSERT_EQ(lines.size(), 420u);
  auto at = [&](unsigned frame) { return lines[frame - 1]; };
  // Standing still until the key; then the walk reaches its top speed (2.5 dots a frame) within a
  // third of a second and keeps it; no key, no walk.
  EXPECT_EQ(at(200).x1, at(1).x1);
  unsigned first = 201;
  while (first < 260 && at(first).x1 == at(200).x1) ++first;
  ASSERT_LE(first, 202u) << "the walk starts with the key";
  for (unsigned f = first + 20; f <= 260; ++f)
    ASSERT_NEAR(at(f).x1 - at(f - 1).x1, 2.5, 1e-9) << "top speed within 20 frames, frame " << f;
  EXPECT_EQ(at(300).x1, at(290).x1) << "no key, no walk";
  // The jump leaves the floor within two frames of the press: up, a top, down again onto the floor,
  // where the hero then stays.
  EXPECT_LT(at(301).y2, kFloorTop - 1) << "off the floor at once";
  double top = kFloorTop;
  unsigned topFrame = 0;
  for (unsigned f = 300; f <= 420; ++f)
    if (at(f).y2 < top) {
      top = at(f).y2;
      topFrame = f;
    }
  EXPECT_LT(top, kFloorTop - 100) << "a jump of several cells";
  for (unsigned f = topFrame; f < 420 && at(f).y2 < kFloorTop - 1; ++f)
    EXPECT_GE(at(f + 1).y2, at(f).y2) << "falling from the top, frame " << f;
  for (unsigned f = 380; f <= 420; ++f) {
    ASSERT_GE(at(f).y2, kFloorTop - 1) << "landed, frame " << f;
    ASSERT_LT(at(f).y2, kFloorTop) << "landed, frame " << f;
  }
  EXPECT_GE(Count(trace, "sound play "), 1) << "the jump's sound";
  ExpectStopOrder(trace);
}

TEST_F(PlayRunTest, TheSecondButtonWithAnArrowRunsFasterThanTheWalk) {
  UseSampleGame();
  // Dots a frame: the walk's top speed and the run's.
  constexpr double kWalk = 2.5;
  constexpr double kRun = 4.5;
  struct Case {
    const char* name;
    const char* keys;
    double top;  // the fastest frame
    double end;  // the speed the last frames keep
  };
  const Case cases[] = {
      {"walk", "200 RIGHT\n", kWalk, kWalk},
      {"run", "200 RIGHT X\n", kRun, kRun},
      {"run, then walk", "200 RIGHT X\n240 RIGHT\n", kRun, kWalk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path input = m_Folder / "input.txt";
    std::ofstream(input) << c.keys;
    ASSERT_EQ(Run({"--headless", "--frames", "280", "--input", input.string(), "data\\stg4\\walk.stg4", "--trace",
                   Trace(), "--trace-state"}),
              0);
    const std::vector<StateLine> lines = StateLines(Lines(Trace()));
    ASSERT_EQ(lines.size(), 280u);
    double top = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) top = std::max(top, lines[i].x1 - lines[i - 1].x1);
    EXPECT_NEAR(top, c.top, 1e-9);
    for (std::size_t i = lines.size() - 15; i < lines.size(); ++i)
      ASSERT_NEAR(lines[i].x1 - lines[i - 1].x1, c.end, 1e-9) << "frame " << lines[i].frame;
  }
}

TEST_F(PlayRunTest, TheHeroShootsATurretDownAndTheTurretsShotsHurtIt) {
  UseSampleGame();
  // Play begins about frame 150; the first button is held from then on: a star every 0.3 s.
  const fs::path input = m_Folder / "input.txt";
  std::ofstream(input) << "160 Z\n";
  ASSERT_EQ(Run({"--headless", "--frames", "500", "--input", input.string(), "data\\stg4\\firing.stg4", "--trace",
                 Trace(), "--trace-state"}),
            0);
  const std::vector<std::string> trace = Lines(Trace());
  const std::vector<StateLine> lines = StateLines(trace);
  ASSERT_EQ(lines.size(), 500u);
  // The turret ahead (score 100) falls to the hero's stars; nothing else scores on this stage.
  unsigned scored = 0;
  for (const StateLine& l : lines)
    if (scored == 0 && l.score >= 100) scored = l.frame;
  EXPECT_GT(scored, 160u) << "the turret falls after the first star is fired";
  EXPECT_EQ(lines[159].score, 0);
  // The turrets' volleys reach the hero standing still: its HP goes down.
  int lowest = lines.front().hp;
  for (const StateLine& l : lines) lowest = std::min(lowest, l.hp);
  EXPECT_LT(lowest, lines.front().hp) << "an enemy shot struck the hero";
  ExpectStopOrder(trace);
}

// The scrolling stage with no key held: the view moves right by itself and carries the hero along
// the floor, a dot a frame. The first cannon on screen stands on a ledge and fires ahead at the
// ledge's height, far above the hero's head: only a shot that turns toward the hero can hurt it.
TEST_F(PlayRunTest, TheScrollCarriesTheHeroAndTheCannonsShotTurnsTowardIt) {
  UseSampleGame();
  ASSERT_EQ(Run({"--headless", "--frames", "480", "data\\stg4\\scroll.stg4", "--trace", Trace(), "--trace-state"}), 0);
  const std::vector<std::string> trace = Lines(Trace());
  EXPECT_EQ(PlayStates(trace), (std::vector<std::string>{"0 fade-in", "1 ready", "2 play"}));
  const std::vector<StateLine> lines = StateLines(trace);
  ASSERT_EQ(lines.size(), 480u);
  std::size_t carried = 1;
  while (carried < lines.size() && lines[carried].x1 == lines[0].x1) ++carried;
  ASSERT_LT(carried, 200u) << "carried from the start of play";
  std::size_t hit = carried;
  while (hit < lines.size() && lines[hit].hp == lines[0].hp) ++hit;
  ASSERT_LT(hit, lines.size()) << "a cannon's shot struck the hero";
  EXPECT_GT(hit, carried + 120) << "the cannon fires once it has been on screen a while";
  for (std::size_t i = carried + 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].x1 - lines[i - 1].x1, 1.0) << "frame " << lines[i].frame;
    ASSERT_GE(lines[i].y2, kFloorTop - 1) << "on the floor, frame " << lines[i].frame;
    ASSERT_LE(lines[i].y2, kFloorTop) << "on the floor, frame " << lines[i].frame;
  }
  ExpectStopOrder(trace);
}

// The switch stage: two switches on the way and a third over the last cell before a door that stands
// in a wall until a stage variable, counted up by the switches' status operations, reaches three.
TEST_F(PlayRunTest, SwitchesCountAStageVariableThatOpensTheDoor) {
  UseSampleGame();
  constexpr double kDoorLeft = (8 + 10) * 32.0;
  // Right is held from the start of play; jump is the frame of a jump on the way, or 0 for none.
  auto play = [this](unsigned jump) {
    const fs::path input = m_Folder / "input.txt";
    std::ofstream keys(input);
    keys << "160 RIGHT\n";
    if (jump != 0) keys << jump << " RIGHT Z\n" << jump + 15 << " RIGHT\n";
    keys.close();
    EXPECT_EQ(Run({"--headless", "--frames", "600", "--input", input.string(), "data\\stg4\\switch.stg4", "--trace",
                   Trace(), "--trace-state"}),
              0);
    return StateLines(Lines(Trace()));
  };
  // Without the jump the third switch is out of reach: the door holds the hero, who has the score
  // of two switches.
  const std::vector<StateLine> held = play(0);
  ASSERT_EQ(held.size(), 600u);
  for (const StateLine& l : held) ASSERT_LT(l.x2, kDoorLeft + 1) << "frame " << l.frame;
  EXPECT_GT(held.back().x2, kDoorLeft - 2) << "pressed against the door";
  EXPECT_EQ(held.back().score, 20);

  // The jump takes the third switch on the way: the door goes and the hero walks on through.
  const std::vector<StateLine> through = play(400);
  ASSERT_EQ(through.size(), 600u);
  EXPECT_EQ(through[398].score, 20);
  EXPECT_EQ(through.back().score, 30);
  EXPECT_GT(through.back().x1, kDoorLeft + 16) << "beyond the door";
  ExpectStopOrder(Lines(Trace()));
}

}  // namespace
