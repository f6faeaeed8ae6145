#pragma once
// The sweeps of hostile numbers through stage play: the program started once in this process on the
// sample game, headless, up to its play scene with the stage pictures loaded; then the cases in runs
// of many, each run a child process of its own that starts the run's stage as the program starts a
// stage named on its command line (the play scene entered again, as after a stage played to its
// end), plays a few frames through the game thread and the window loop, and closes in order. A run
// that a sanitizer stops, that a signal ends, that does not end within the time bound (a hang) or
// whose stage never ran the markers its flows start with has failed; its cases are played again in
// halves until the failing ones are found, each written with what stopped it, and the sweep goes on.
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/message_queue.h"
#include "platform/host/clock.h"
#include "platform/host/screen.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "platform/services/log.h"
#include "platform/services/record.h"
#include "play/map_cells.h"
#include "play/play_scene.h"
#include "project/command_vocabulary.h"
#include "project/common_palette.h"
#include "project/flow.h"
#include "project/flow_command.h"
#include "project/load_context.h"
#include "project/stage_data.h"
#include "script/event_scripts.h"
#include "shell/app_state.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/main_window.h"
#include "shell/run_options.h"
#include "shell/scene_manager.h"
#include "shell/startup.h"
#include "shell/startup_steps.h"
#include "shell/system_ini.h"
#include "shell/window_loop.h"
#include "tests/shell/stall_report.h"
#include "tests/support/child_process.h"
#include "tests/support/game_folder.h"
#include "tools/sample_game.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

namespace sweep {

namespace fs = std::filesystem;

// The values every number is tried at, by the width it has in its record: the smallest, -1 and the
// largest it holds, and for 32-bit numbers 10^9 too (large, yet far from overflowing by itself).
inline std::vector<std::int64_t> ValuesOfWidth(int bytes) {
  if (bytes == 1) return {INT8_MIN, -1, INT8_MAX};
  if (bytes == 2) return {INT16_MIN, -1, INT16_MAX};
  return {INT_MIN, -1, INT_MAX, 1000000000};
}

// A floating-point member (a move's braking factor) is tried at these.
inline std::vector<double> FloatValues() {
  return {std::numeric_limits<double>::lowest(), -1.0, std::numeric_limits<double>::max(), 1e9,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
}

// value written into an integer of bytes bytes at at, as the file would hold it (low bytes kept).
inline void PokeInteger(void* at, int bytes, std::int64_t value) {
  auto* out = static_cast<unsigned char*>(at);
  const auto bits = static_cast<std::uint64_t>(value);
  for (int b = 0; b < bytes; ++b) out[b] = static_cast<unsigned char>(bits >> (8 * b));
}

// One number of a registered record: its position in the record's field list and its width.
struct sNumber {
  int field;
  std::uint32_t element;
  int bytes;
};

// Every registered number of record (each element of an array field), in registration order.
inline std::vector<sNumber> NumbersOf(cDataRecord& record) {
  std::vector<sNumber> numbers;
  for (int f = 0; f < record.Fields().Size(); ++f) {
    const FieldDesc& desc = record.Fields().At(f);
    for (std::uint32_t e = 0; e < desc.count; ++e) numbers.push_back({f, e, desc.elemSize});
  }
  return numbers;
}

inline void* NumberAddress(cDataRecord& record, const sNumber& number) {
  const FieldDesc& desc = record.Fields().At(number.field);
  return static_cast<unsigned char*>(desc.data) + static_cast<std::size_t>(number.element) * static_cast<std::size_t>(number.bytes);
}

// The sounds the stage's markers play (database sounds, as the trace names them: after the 16 of
// the system), so that the trace shows which flows reached the command under test.
constexpr std::int32_t kActorMarkerSound = kSoundOneUp;
constexpr std::int32_t kHeroMarkerSound = kSoundGoal;
constexpr std::int32_t kItemMarkerSound = kSoundStomp;
constexpr std::int32_t kSystemSounds = 16;

// The command set of characters.
constexpr std::uint8_t kChara = kCharaCommandSet;

// A command of the set and number with its first parameters, the others 0.
inline cFlowCommand ParamCommand(std::uint8_t set, std::uint8_t number, std::initializer_list<std::int32_t> params) {
  cFlowCommand command;
  command.m_CommandSet = set;
  command.m_CommandNumber = number;
  command.m_Params.assign(CommandParamCount(set, number), 0);
  int i = 0;
  for (std::int32_t v : params) command.m_Params.At(i++) = v;
  return command;
}

// 効果音の再生 of sound, played wherever the object is: the marker a flow starts with.
inline cFlowCommand MarkerSound(std::uint8_t set, std::int32_t sound) {
  cFlowCommand command =
      ParamCommand(set, set == kCharaCommandSet ? std::uint8_t{kCharaSound} : std::uint8_t{kFlowSound}, {sound});
  command.m_SoundOnScreenOnly = 0;
  return command;
}

// One case: what its actor runs (the hero runs it too) and what the item it puts in the stage's
// palette does to the hero, each after a marker; what changes the project for it and undoes that
// again, in this process, around the run that plays it.
//
// The cases of a run must not hide each other's faults:
// - A case that may end the play (the stage's end, a death) starts a tenth of a second late, after
//   every other case has played that long. Only its actor runs its character commands, aiming at
//   the bystander: the hero's death would end the step before the actors after it ran. The hero
//   takes its item, and gets its HP back before it takes the next. A stage's end takes effect on
//   the next step only.
// - A case that holds the game (a wait that its value makes long) holds it to the end of its run,
//   and the close that ends the run makes every later wait return at once, before it looks at its
//   numbers. It starts late as well, is the only one of its kind in its run and the last, and only
//   its actor runs it (the hero's flows run before the actors'), its item taken after every other.
// - Cases that set the same record (a table's entry, or what the stage has only one of, like the
//   screen's effect or the hero's life) never share a run.
struct sCase {
  std::string name;
  std::vector<cFlowCommand> charaCommands;
  std::vector<cFlowCommand> itemCommands;
  std::function<void()> apply;
  std::function<void()> undo;
  bool endsThePlay = false;
  bool holdsTheGame = false;
  std::string record;
};

// What every run of a series shares: the stage's own content (its flows are those of an extra
// case, marked like the others), what the parent does once a run's changes are applied, what the
// child does before the stage starts, and the frames a run plays (the fade-in, the ready state and
// play).
struct sRunSetup {
  sCase content;
  std::function<void(cStageData&)> alter;
  std::function<void()> commit;
  std::function<void()> beforeStart;
  int frames = 14;
};

// The stage of a run: 20 x 15 cells (one screen), a floor on rows 13 and 14; the hero on it at
// column 1, running every case's commands side by side; one flying actor per case in a grid above
// the floor, facing the hero; a bystander with character ID 7 at column 18; per case with item
// commands an entry of the stage's palette, which the hero's flow takes, and the same item lying on
// the hero's cell. No banners; a time limit; one plain background layer.
constexpr int kStageWidth = 20;
constexpr int kStageHeight = 15;
constexpr int kFloorRow = 13;
constexpr int kHeroColumn = 1;
constexpr int kBystanderColumn = 18;
constexpr std::uint8_t kBystanderId = 7;
// The actors' grid: kActorColumns a row, two cells apart, two rows apart.
constexpr int kActorColumns = 8;
// Cases played by one run (one actor each).
constexpr int kBatch = 48;
// ステータスの操作's row of HP, and a value that fills it.
constexpr std::int32_t kStatusHp = 1;
constexpr std::int32_t kFullHp = 999999;
// Each actor's second flow, run only by フローの操作 (ID "B").
constexpr std::uint8_t kSpareFlowId = 2;

// In a folder of their own: the start of a stage by name looks through its folder for numbered
// copies.
inline const char* const kSweepStage = "data\\sweep\\sweep.stg4";
inline const char* const kBaseStage = "data\\sweep\\base.stg4";

// A character of the sample's palette with its own values and no inheritance, at (x, y).
inline cCharaDef OwnChara(SampleChara chara, int x, int y) {
  cCharaDef def = SampleCharaDef(chara);
  def.m_PosX = static_cast<std::int16_t>(x);
  def.m_PosY = static_cast<std::int16_t>(y);
  def.m_StoredWord = 0xFFFFFFFFu;
  def.m_Flows.clear();
  return def;
}

inline cFlow AlwaysFlow(std::vector<cFlowCommand> commands) {
  cFlow flow;
  flow.m_Trigger = kTriggerAlways;
  flow.m_Commands.assign(commands.begin(), commands.end());
  return flow;
}

// A flow's commands run side by side, so that all of them start on the same step: one after
// another, each would start a step after the one before it ended.
inline void SideBySide(std::vector<cFlowCommand>& commands) {
  for (cFlowCommand& command : commands)
    if (command.m_Parallel == 0) command.m_Parallel = 1;
}

// A wait longer than any run: what a flow started plays on, and nothing starts again every step
// (a picture or a window made anew on every step of 48 cases costs more than all the rest).
inline cFlowCommand Rest() {
  cFlowCommand rest = ParamCommand(kCharaCommandSet, kCharaWait, {});
  rest.m_UseTime = 100;
  return rest;
}

// An actor's and the hero's flow: 効果音の再生 (the marker), ターゲットの設定 (so that the commands
// that need a target have one: the hero, or with spareTheHero the bystander), the commands, a rest.
inline cFlow CaseFlow(std::int32_t marker, const std::vector<cFlowCommand>& commands, bool spareTheHero = false) {
  const cFlowCommand target =
      spareTheHero ? ParamCommand(kCharaCommandSet, kCharaSetTarget, {3, 0, 1, 0, 1, 0, 0, 0, 1, kBystanderId})
                   : ParamCommand(kCharaCommandSet, kCharaSetTarget, {});
  std::vector<cFlowCommand> all = {MarkerSound(kCharaCommandSet, marker), target};
  SideBySide(all);
  all.insert(all.end(), commands.begin(), commands.end());
  all.push_back(Rest());
  return AlwaysFlow(all);
}

inline void BuildSweepStage(cStageData& stage, const std::vector<const sCase*>& cases, const sRunSetup& setup) {
  stage.Reset();
  stage.m_Name = "sweep";
  SetSampleStageSize(stage, kStageWidth, kStageHeight);
  stage.SetField(static_cast<StageField>(31), 0);  // no stage-number banner
  stage.SetField(kStartBanner, 0);
  stage.SetField(kStatusBarShown, 1);
  stage.SetField(static_cast<StageField>(13), 1);  // a time limit
  stage.SetField(static_cast<StageField>(14), 300);
  stage.m_PlacedBlocks.clear();
  stage.m_PlacedCharas.clear();
  stage.m_PlacedItems.clear();
  stage.m_PaletteItems.resize(1);
  for (int x = 0; x < kStageWidth; ++x) {
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGroundTop, x, kFloorRow));
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGround, x, kFloorRow + 1));
  }

  std::vector<const sCase*> all = {&setup.content};
  all.insert(all.end(), cases.begin(), cases.end());
  // The hero's flows: the prompt cases' commands, and those of the delayed ones after a wait.
  std::vector<cFlowCommand> heroCommands, lateCommands;
  cFlowCommand wait = ParamCommand(kCharaCommandSet, kCharaWait, {});
  wait.m_UseTime = 1;
  cFlow spare = AlwaysFlow({wait});
  spare.m_Trigger = kTriggerNone;
  spare.m_FlowId = kSpareFlowId;
  int actors = 0;
  for (const sCase* c : all) {
    const bool late = c->endsThePlay || c->holdsTheGame;
    std::vector<cFlowCommand>& hero = late ? lateCommands : heroCommands;
    std::vector<cFlowCommand> commands = c->charaCommands;
    SideBySide(commands);
    if (!late) hero.insert(hero.end(), commands.begin(), commands.end());
    if (!commands.empty()) {
      cCharaDef actor = OwnChara(kCharaFlyerDef, 3 + actors % kActorColumns * 2, 1 + actors / kActorColumns * 2);
      ++actors;
      actor.m_Facing = 0;
      actor.m_FixedFacing = 1;
      actor.m_MaxSp = 10;
      if (late) commands.insert(commands.begin(), wait);
      actor.m_Flows.push_back(CaseFlow(kActorMarkerSound, commands, c->endsThePlay));
      actor.m_Flows.push_back(spare);
      stage.m_PlacedCharas.push_back(actor);
    }
    if (!c->itemCommands.empty()) {
      cItemDef item = SampleItemDef(kItemCoin);
      item.m_Sound = 0;
      item.m_Obtainability = kItemAnyTimes;
      item.m_Commands.clear();
      item.m_Commands.push_back(MarkerSound(kFlowCommandSet, kItemMarkerSound));
      for (const cFlowCommand& command : c->itemCommands) item.m_Commands.push_back(command);
      hero.push_back(ParamCommand(kCharaCommandSet, kCharaGetItem, {1, stage.m_PaletteItems.Size()}));
      // A late item may take the hero's life; the lists after it would stop at their first command.
      if (late) hero.push_back(ParamCommand(kCharaCommandSet, kCharaStatus, {0, 0, 0, 0, kStatusHp, 0, 0, kFullHp}));
      stage.m_PaletteItems.push_back(item);
      // Taken on contact as well, from the first step: only when nothing waits for it.
      if (late) continue;
      item.m_PosX = kHeroColumn;
      item.m_PosY = kFloorRow - 1;
      stage.m_PlacedItems.push_back(item);
    }
  }
  cCharaDef hero = OwnChara(kCharaHeroDef, kHeroColumn, kFloorRow - 1);
  SideBySide(heroCommands);
  hero.m_Flows.push_back(CaseFlow(kHeroMarkerSound, heroCommands));
  if (!lateCommands.empty()) {
    SideBySide(lateCommands);
    lateCommands.insert(lateCommands.begin(), wait);
    lateCommands.push_back(Rest());
    hero.m_Flows.push_back(AlwaysFlow(lateCommands));
  }
  // The hero first: the stage's hero is its first player-operated character.
  stage.m_PlacedCharas.insert(stage.m_PlacedCharas.begin(), hero);

  cCharaDef bystander = OwnChara(kCharaSignDef, kBystanderColumn, kFloorRow - 1);
  bystander.m_CharaId = kBystanderId;
  stage.m_PlacedCharas.push_back(bystander);

  cBgLayer layer;
  layer.SetDefaults();
  stage.m_BgLayers.clear();
  stage.m_BgLayers.push_back(layer);
  if (setup.alter) setup.alter(stage);
}

// The exit code of a child whose stage did not start.
constexpr int kStageDidNotStart = 90;

// The bound on a run's work (its processor time; real time may take kRealTimePerWork times that):
// five times what one takes (up to 7.7 s under the sanitizers on a machine crowded six times over,
// whatever its count of cases) and far below what a hang would take. It shrinks with the run, so that
// the halving of a run that hangs stays well within the test's own time limit.
inline int RunMilliseconds(std::size_t cases) { return 40000 + 100 * static_cast<int>(cases); }
// The fades of the sweep take a frame each: they only change what is shown.
constexpr std::int32_t kQuickFade = 255;

class SweepTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ASSERT_TRUE(WriteSampleGame(m_Folder));
    InitRecordSettings();
    PrepareGame();
    ASSERT_EQ(ReportLogOpen((m_Folder / "Report_Game.txt").string()), 1);
    ASSERT_TRUE(Options({}));
    InstallEventScripts();
    BindWindowThread();
    // Nobody looks at the frames: a screen of one pixel takes them without copying each whole.
    g_MainWindow.Create(std::make_unique<cHeadlessScreen>(1, 1));
    // The stage started here only brings the play scene up: every run replaces it.
    fs::create_directories(m_Folder / "data" / "sweep");
    WriteStage(kBaseStage, {}, sRunSetup{});
    ASSERT_TRUE(InitGame(kBaseStage, SW_SHOWNORMAL));
    g_Initialised = 1;
    g_SceneManager.m_FadeSpeed = kQuickFade;
    ASSERT_EQ(g_SceneManager.Frame(), 1);
    ASSERT_NE(g_PlayScene, nullptr);
    ASSERT_FALSE(g_PlayScene->Failed());
    // Each run builds the map of its own stage: the base stage's map goes now, once, so that no run
    // copies the pages it lies on only to free it, and its memory goes back to the system.
    g_MapCells.clear();
    g_MapCells.shrink_to_fit();
    malloc_trim(0);
    // What the start posted to the window (its activation among it) waits for the runs' window
    // loops.
  }

  void TearDown() override {
    UnInitGame();
    g_Initialised = 0;
    g_MainWindow.ReleaseScreen();
    g_hMainWnd.store(nullptr);
    UnbindWindowThread();
    UninstallEventScripts();
    ResetHeadless();
    UseSteadyClock();
    g_RunOptions = RunOptions{};
    while (MainWindowQueue().TryTake()) {
    }
    GameFolderTest::TearDown();
  }

  // Changes of the sample game before the program starts on it.
  virtual void PrepareGame() {}

  // The cases in runs of kBatch: in the order given, but at most one case that holds the game a
  // run, last, and no two that change the same record. A run that fails is halved until the cases
  // that fail are found, each named with its reason; cases that fail only together are named
  // together.
  //
  // SWEEP_CASES in the environment, a regular expression, plays only the cases whose names contain
  // a match: a failure found here can be played again alone.
  void PlayCases(const std::vector<sCase>& cases, const sRunSetup& setup = {}) {
    const char* only = std::getenv("SWEEP_CASES");
    const std::regex chosen(only ? only : "");
    std::vector<const sCase*> pending;
    for (const sCase& c : cases)
      if (!only || std::regex_search(c.name, chosen)) pending.push_back(&c);
    while (!pending.empty()) {
      std::vector<const sCase*> run, later;
      const sCase* holding = nullptr;
      std::set<std::string> records;
      for (const sCase* c : pending) {
        const bool full = run.size() + (holding ? 1 : 0) >= static_cast<std::size_t>(kBatch);
        const bool shared = !c->record.empty() && records.contains(c->record);
        if (full || shared || (c->holdsTheGame && holding)) {
          later.push_back(c);
          continue;
        }
        if (!c->record.empty()) records.insert(c->record);
        if (c->holdsTheGame)
          holding = c;
        else
          run.push_back(c);
      }
      if (holding) run.push_back(holding);
      pending = std::move(later);
      m_Cases += static_cast<int>(run.size());
      Narrow(run, PlayRun(run, setup), setup);
    }
  }

  // What the sweep found, one case a paragraph.
  std::string Findings() const {
    std::string text;
    for (const std::string& f : m_Failures) text += f + "\n";
    return text;
  }

  int m_Cases = 0;
  std::vector<std::string> m_Failures;

 private:
  // A run that failed for why: its halves are played, and the halves of those that fail again; a
  // run whose halves both pass is named whole. The last case stays last in its half.
  void Narrow(const std::vector<const sCase*>& run, const std::string& why, const sRunSetup& setup) {
    if (why.empty()) return;
    if (run.size() > 1) {
      const auto middle = run.begin() + static_cast<std::ptrdiff_t>(run.size() / 2);
      const std::vector<const sCase*> first(run.begin(), middle), second(middle, run.end());
      const std::string whyFirst = PlayRun(first, setup), whySecond = PlayRun(second, setup);
      Narrow(first, whyFirst, setup);
      Narrow(second, whySecond, setup);
      if (!whyFirst.empty() || !whySecond.empty()) return;
    }
    std::string names;
    for (const sCase* c : run) names += (run.size() > 1 ? "\n  " : "") + c->name;
    m_Failures.push_back((run.size() > 1 ? "these cases together:" : "") + names + ": " + why);
  }

  // The run's options as the command line gives them to the program.
  static bool Options(std::vector<std::string> more) {
    std::vector<std::string> args = {"player", "--headless"};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string error;
    g_RunOptions = RunOptions{};
    if (!ParseRunOptions(static_cast<int>(argv.size()), argv.data(), &g_RunOptions, &error)) return false;
    return StartHeadless(g_RunOptions, &error);
  }

  // The run's stage written with the program's own writer, its references checked against the
  // project as this process holds it.
  static void WriteStage(const char* path, const std::vector<const sCase*>& cases, const sRunSetup& setup) {
    cStageData stage;
    BuildSweepStage(stage, cases, setup);
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.SaveFile(path), 1) << path;
  }

  // One run in a child; empty when it ran clean, else why not.
  std::string PlayRun(const std::vector<const sCase*>& cases, const sRunSetup& setup) {
    for (const sCase* c : cases)
      if (c->apply) c->apply();
    if (setup.commit) setup.commit();
    WriteStage(kSweepStage, cases, setup);
    const fs::path errors = m_Folder / "run_errors.txt";
    const fs::path trace = m_Folder / "run_trace.txt";
    std::string why;
    {
      cChildProcess child([&] { return PlayInChild(setup, trace); }, errors);
      const int bound = RunMilliseconds(cases.size());
      const std::optional<ChildEnd> end = child.WaitWithin(bound);
      if (!end)
        why = "no end within " + std::to_string(bound / 1000) + " s of its work (a hang); where its threads stood:\n" +
              StackTops(ThreadStacks(child.Pid()));
      else if (end->signal != 0)
        why = "ended by signal " + std::to_string(end->signal) + "\n" + Excerpt(errors);
      else if (end->code == kStageDidNotStart)
        why = "its stage did not start\n" + Excerpt(errors);
      else if (end->code != 0)
        why = "exit code " + std::to_string(end->code) + "\n" + Excerpt(errors);
      else
        why = MissingMarkers(cases, setup, trace);
    }
    for (auto c = cases.rbegin(); c != cases.rend(); ++c)
      if ((*c)->undo) (*c)->undo();
    return why;
  }

  // The child: the run's own start (the database read again, say), the frame count, the stage
  // started as a stage named on the command line, then the program's game and window threads until
  // the close that the frame count brings.
  static int PlayInChild(const sRunSetup& setup, const fs::path& trace) {
    if (setup.beforeStart) setup.beforeStart();
    if (!OpenTrace(trace.string())) return kStageDidNotStart;
    if (!Options({"--frames", std::to_string(setup.frames)})) return kStageDidNotStart;
    g_SystemIni.FreeStage = kSweepStage;
    if (!StartDirectStage() || g_SystemIni.FreeStage.empty()) return kStageDidNotStart;
    if (cScene* play = g_SceneManager.Scene(kScenePlay)) {
      // As after a stage played to its end: the scene enters again, its pictures kept.
      g_SceneManager.m_Previous = kScenePlay;
      play->m_State = cScene::kNotEntered;
    }
    // The stage is set up before the program's threads run, as the first frame of the start-up
    // does; a page this process shares with the sweep's is copied more cheaply while it has one
    // thread.
    if (g_SceneManager.Frame() == 0) return kStageDidNotStart;
    const std::intptr_t code = RunStartedGame();
    std::fflush(nullptr);
    return code == 0 ? 0 : 1;
  }

  // The marker sounds that the run's flows must have played: its stage ran them.
  static std::string MissingMarkers(const std::vector<const sCase*>& cases, const sRunSetup& setup,
                                    const fs::path& trace) {
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    auto played = [&](std::int32_t sound) {
      return all.find("sound play " + std::to_string(kSystemSounds + sound) + " ") != std::string::npos;
    };
    bool actors = !setup.content.charaCommands.empty(), items = !setup.content.itemCommands.empty();
    for (const sCase* c : cases) {
      actors |= !c->charaCommands.empty();
      items |= !c->itemCommands.empty();
    }
    std::string missing;
    if (actors && !played(kActorMarkerSound)) missing += " no actor's flow ran;";
    if (!played(kHeroMarkerSound)) missing += " the hero's flow never ran;";
    if (items && !played(kItemMarkerSound)) missing += " no item's commands ran;";
    return missing;
  }

  // The lines of text that keep takes, and of each listing of stack frames (lines that start
  // with frame) its first eight, each cut to a line's width.
  template <class Keep>
  static std::string KeptLines(std::istream& text, const char* frame, Keep keep) {
    std::string kept, line;
    int frames = 0;
    while (std::getline(text, line)) {
      const bool isFrame = line.starts_with(frame);
      if (!isFrame) frames = 0;
      if ((isFrame && ++frames <= 8) || (!isFrame && keep(line))) kept += "    " + line.substr(0, 160) + "\n";
    }
    return kept;
  }

  // Each thread's name and the top of its stack, from a listing of the stacks of a process.
  static std::string StackTops(const std::string& stacks) {
    std::istringstream in(stacks);
    return KeptLines(in, "#", [](const std::string& line) { return line.starts_with("Thread "); });
  }

  // The lines of a sanitizer's report that say what stopped the child; without one, the last lines
  // the child wrote.
  static std::string Excerpt(const fs::path& errors) {
    std::ifstream in(errors);
    const std::string report = KeptLines(in, "    #", [](const std::string& line) {
      return line.find("runtime error") != std::string::npos || line.find("ERROR:") != std::string::npos ||
             line.find("SUMMARY:") != std::string::npos;
    });
    if (!report.empty()) return report;
    std::ifstream again(errors);
    std::vector<std::string> lines;
    for (std::string line; std::getline(again, line);) lines.push_back("    " + line.substr(0, 160) + "\n");
    std::string tail;
    for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) tail += lines[i];
    return tail;
  }
};

}  // namespace sweep
